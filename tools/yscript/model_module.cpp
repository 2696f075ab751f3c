// The layout model's classes ("YFLParser.yParser", ...) as a module that yscript loads when a
// script first creates one, so that scripts that never read a layout do not load the XML
// library.
#include <QHash>

#include "model/registry.h"
#include "objects/module_loader.h"

namespace {

automation::ObjectRef createModelObject(QStringView progId) {
    static const QHash<QString, yflparser::ClassFactory> classes = [] {
        QHash<QString, yflparser::ClassFactory> table;
        yflparser::registerClasses([&table](const QString& id, yflparser::ClassFactory f) {
            table.insert(id.toLower(), std::move(f));
        });
        return table;
    }();
    auto it = classes.constFind(progId.toString().toLower());
    return it == classes.constEnd() ? nullptr : it.value()();
}

}  // namespace

YFL_MODULE_ENTRY(createModelObject)
