// Property values from variants: the few coercions that the host's own properties need
// (positions, flags, names), done here so that the host works on numbers and Booleans directly;
// other subtypes go through the general conversions.
#pragma once

#include <QString>

#include "automation/variant.h"

namespace ui {

// A number property: every numeric subtype, Boolean (-1/0), Empty (0); text through the
// general conversion. Error 13 for what is not a number.
double numberFromVariant(const automation::Variant& v);
// A whole-number property, rounded half to even as the platform does; error 6 outside 32 bits.
int32_t longFromVariant(const automation::Variant& v);
// A flag property: Boolean, numbers (non-zero is true), Empty (false), text "True"/"False".
bool boolFromVariant(const automation::Variant& v);
// A text property: text itself, Empty as ""; other subtypes through the general conversion.
QString textFromVariant(const automation::Variant& v);
// The exact value of a decimal as a double, without the general arithmetic.
double decimalToDouble(const automation::Decimal& d);

}  // namespace ui
