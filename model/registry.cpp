// The nine creatable classes of the model and their class identifiers.
#include "registry.h"

#include "ycollections.h"
#include "yparser.h"

namespace yflparser {

namespace {
// Registering a class builds nothing: the returned closure captures no state and runs T::create()
// anew on each call, so two calls never share an object through it.
template <class T>
ClassFactory factory() {
    return [] { return automation::ObjectRef(T::create()); };
}
}  // namespace

// `add` runs before this returns and is not kept. If it throws, the classes after that one stay
// unregistered while the earlier ones remain with the host.
void registerClasses(const std::function<void(const QString& progId, ClassFactory factory)>& add) {
    add(QStringLiteral("YFLParser.yParser"), factory<yParser>());
    add(QStringLiteral("YFLParser.yControl"), factory<yControl>());
    add(QStringLiteral("YFLParser.yProperty"), factory<yProperty>());
    add(QStringLiteral("YFLParser.yScript"), factory<yScript>());
    add(QStringLiteral("YFLParser.yPage"), factory<yPage>());
    add(QStringLiteral("YFLParser.yControls"), factory<yControls>());
    add(QStringLiteral("YFLParser.yProperties"), factory<yProperties>());
    add(QStringLiteral("YFLParser.yScripts"), factory<yScripts>());
    add(QStringLiteral("YFLParser.yPages"), factory<yPages>());
}

}  // namespace yflparser
