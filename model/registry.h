// The creatable classes of the model under their class identifiers ("YFLParser.yParser", ...),
// for a host that offers CreateObject.
#pragma once

#include <QString>
#include <functional>

#include "automation/variant.h"

namespace yflparser {

using ClassFactory = std::function<automation::ObjectRef()>;

// Calls `add` once per class: identifier and a factory that makes a new, empty object.
void registerClasses(const std::function<void(const QString& progId, ClassFactory factory)>& add);

}  // namespace yflparser
