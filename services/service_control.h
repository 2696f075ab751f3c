// ServiceControl: what the two service controls share. Each is a user control that shows only
// its design-time icon (the child img) and always has exactly the icon's size; each works on
// the engine's yParser, handed to it by Init. Also the argument helpers of their member tables.
#pragma once

#include <QPixmap>
#include <memory>

#include "automation/object.h"
#include "ui/user_control.h"

class QLabel;

namespace yflparser {
class yParser;
}

namespace yflObjects {

class ServiceControl : public ui::UserControl {
public:
    // `iconWidth` and `iconHeight` are the image control's size in twips.
    ServiceControl(const QPixmap& icon, double iconWidth, double iconHeight);

    // The image control holding the icon.
    QLabel* img() const { return img_; }

    // The icon at the top-left corner, and the control sized to it.
    void Resize() override;

private:
    QLabel* img_;
    double iconWidth_;
    double iconHeight_;
};

namespace args {

// Argument `i` of a call; the wrong-number-of-arguments error when it was not passed.
const automation::Variant& at(automation::Args a, size_t i);
// A yParser argument: Nothing gives none, an object of another class is a type mismatch, a
// value that is not an object needs one.
std::shared_ptr<yflparser::yParser> parser(const automation::Variant& v);

}  // namespace args

}  // namespace yflObjects
