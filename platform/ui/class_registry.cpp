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
    // Each class also under its identifier as registered: a page asks for the same few
    // identifiers thousands of times, spelled as registered, and is answered without the
    // identifier being trimmed and folded each time.
    QHash<QString, const ControlFactory*> asRegistered;

    Registry() {
        add(kPictureBoxClass, [] { return std::make_shared<PictureBox>(); });
        add(kLineClass, [] { return std::make_shared<LineShape>(); });
    }

    void add(const QString& classId, ControlFactory factory) {
        classes.insert(classId.toCaseFolded(), {classId, std::move(factory)});
        // Inserting may move the factories: the index is built again (registering is rare).
        asRegistered.clear();
        for (const auto& entry : classes) asRegistered.insert(entry.first, &entry.second);
    }

    const ControlFactory* find(const QString& classId) const {
        if (const ControlFactory* f = asRegistered.value(classId)) return f;
        auto it = classes.constFind(classId.trimmed().toCaseFolded());
        return it == classes.constEnd() ? nullptr : &it->second;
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
    registry().add(classId.trimmed(), std::move(factory));
}

bool ClassRegistry::isRegistered(const QString& classId) {
    return registry().find(classId) != nullptr;
}

std::shared_ptr<UserControl> ClassRegistry::create(const QString& classId) {
    const ControlFactory* factory = registry().find(classId);
    if (!factory)
        throw automation::Error(automation::errc::CannotCreateObject,
                                QStringLiteral("No control class '%1' is registered").arg(classId));
    // A copy: a factory may register classes, which rebuilds the table it lives in.
    const ControlFactory make = *factory;
    auto control = make();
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
