// yFunction: NullToDefault and XML escaping.
#include "yfunction.h"

namespace yflparser {

using automation::Variant;

Variant NullToDefault(const Variant& Value, const Variant& Default) {
    if (Value.isNull() || Value.isEmpty())
        return Default.isMissing() ? Variant(QString()) : Default;
    return Value;
}

}  // namespace yflparser
