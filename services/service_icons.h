// The design-time icons of the service controls, drawn in code: a printer for yPrinter and a
// data sheet over a drum for yDataControl. The sizes are the icons' image controls in pixels
// (360 x 345 and 480 x 480 twips).
#pragma once

#include <QPixmap>

namespace yflObjects::icons {

QPixmap printerIcon();      // 24 x 23
QPixmap dataControlIcon();  // 32 x 32

}  // namespace yflObjects::icons
