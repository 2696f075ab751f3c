// ClassRegistry: control classes by class identifier ("yflControls.yField"), so that a
// document creates controls by name at run time. Libraries register their classes at start-up;
// the toolkit's own picture box and line shape are always there.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "user_control.h"

namespace ui {

// Class identifiers of the toolkit's own controls.
inline const QString kPictureBoxClass = QStringLiteral("ui.PictureBox");
inline const QString kLineClass = QStringLiteral("ui.Line");

using ControlFactory = std::function<std::shared_ptr<UserControl>()>;

class ClassRegistry {
public:
    // Registers (or replaces) the class; identifiers compare without regard to letter case.
    static void registerClass(const QString& classId, ControlFactory factory);
    static bool isRegistered(const QString& classId);
    // A new control of the class; error 429 naming the identifier when it is not registered.
    static std::shared_ptr<UserControl> create(const QString& classId);
    static QStringList classIds();
};

}  // namespace ui
