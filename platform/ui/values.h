// Property values from variants: the coercions that the host's own properties need (positions,
// flags, names, whole numbers), so that the host works on numbers and Booleans directly. They
// follow the general conversions, apart from the one rule noted below.
#pragma once

#include <QString>

#include "automation/conversions.h"
#include "automation/variant.h"

namespace ui {

// A number property: as automation::toDouble, except that text holding a plain number written
// with "." is read the same under every locale (settings and layouts store numbers that way);
// other text goes through the locale's reading. Error 13 for what is not a number.
double numberFromVariant(const automation::Variant& v);
// A whole-number property: as automation::toLong (half to even, error 6 outside 32 bits), with
// text read as numberFromVariant reads it.
int32_t longFromVariant(const automation::Variant& v);
// A flag property: as automation::toBool ("True"/"False", numbers non-zero is true, Empty
// false), with number text read as numberFromVariant reads it.
bool boolFromVariant(const automation::Variant& v);
// A text property: the general text form (Empty as "").
inline QString textFromVariant(const automation::Variant& v) {
    return automation::toText(v);
}
// Refuses a text that no control can show (longer than automation::limits::kMaxShownText):
// error 380 that names the property and gives both lengths. Checked before anything changes,
// so a refused text leaves the control as it was.
void checkShownText(const QString& text, const QString& property);
// The same for a text of `length` UTF-16 units that is yet to be made.
void checkShownLength(int64_t length, const QString& property);

}  // namespace ui
