// The registry of control classes.
#include "class_registry.h"

#include <QHash>

#include "automation/error.h"
#include "line_shape.h"
#include "picture_box.h"

namespace ui {

namespace {

struct Registry {
    QHash<QString, std::pair<QString, ControlFactory>> classes;  // folded id -> (id, factory)

    Registry() {
        classes.insert(kPictureBoxClass.toCaseFolded(),
                       {kPictureBoxClass, [] { return std::make_shared<PictureBox>(); }});
        classes.insert(kLineClass.toCaseFolded(),
                       {kLineClass, [] { return std::make_shared<LineShape>(); }});
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

void ClassRegistry::registerClass(const QString& classId, ControlFactory factory) {
    if (classId.trimmed().isEmpty() || !factory)
        throw automation::Error(automation::errc::InvalidProcedureCall);
    registry().classes.insert(classId.trimmed().toCaseFolded(),
                              {classId.trimmed(), std::move(factory)});
}

bool ClassRegistry::isRegistered(const QString& classId) {
    return registry().classes.contains(classId.trimmed().toCaseFolded());
}

std::shared_ptr<UserControl> ClassRegistry::create(const QString& classId) {
    auto it = registry().classes.constFind(classId.trimmed().toCaseFolded());
    if (it == registry().classes.constEnd())
        throw automation::Error(automation::errc::CannotCreateObject,
                                QStringLiteral("No control class '%1' is registered").arg(classId));
    auto control = it->second();
    if (!control) throw automation::Error(automation::errc::CannotCreateObject);
    return control;
}

QStringList ClassRegistry::classIds() {
    QStringList ids;
    for (const auto& entry : registry().classes) ids << entry.first;
    ids.sort(Qt::CaseInsensitive);
    return ids;
}

}  // namespace ui
