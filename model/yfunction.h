// yFunction: the model's small value helpers (NullToDefault).
#pragma once

#include <QString>

#include "automation/variant.h"

namespace yflparser {

// Null and Empty become `Default` (a zero-length text when it is not passed); every other
// value comes back unchanged, so "" stays "" and 0 stays 0.
automation::Variant NullToDefault(
    const automation::Variant& Value,
    const automation::Variant& Default = automation::Variant::missing());

}  // namespace yflparser
