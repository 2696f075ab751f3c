// yFunction: the model's small value helpers (NullToDefault and the escaping of values written
// into data documents).
#pragma once

#include <QString>

#include "automation/variant.h"

namespace yflparser {

// Null and Empty become `Default` (a zero-length text when it is not passed); every other
// value comes back unchanged, so "" stays "" and 0 stays 0.
automation::Variant NullToDefault(
    const automation::Variant& Value,
    const automation::Variant& Default = automation::Variant::missing());

// Text for XML character data ("&", "<", ">"); with `attribute` also the quotation mark, for a
// value written between quotation marks.
QString escapeXml(const QString& text, bool attribute = false);

}  // namespace yflparser
