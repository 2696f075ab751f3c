// Placeholders until the conversions and dates land; deleted by their owner.
#include "conversions.h"
#include "datetime.h"
#include "error.h"
namespace automation {
// Being [[noreturn]], this can be the whole body of a function with a return type: control never
// reaches the missing return. It is static because other source files define a pending() in this
// same namespace, and with external linkage the definitions would clash at link time.
[[noreturn]] static void pending() { throw Error(errc::NotSupported, QStringLiteral("not implemented yet")); }
// Leaves by exception, not with an empty optional, so a caller's test for std::nullopt is not
// reached.
std::optional<Variant> parseNumber(QStringView, const Locale&) { pending(); }
std::optional<Decimal> parseDecimal(QStringView, const Locale&) { pending(); }
std::optional<double> parseDate(QStringView, const Locale&) { pending(); }
QString toText(const Variant&, const Locale&) { pending(); }
QString numberToText(double, const Locale&) { pending(); }
QString singleToText(float, const Locale&) { pending(); }
QString dateToText(double, const Locale&) { pending(); }
bool toBool(const Variant&) { pending(); }
uint8_t toByte(const Variant&) { pending(); }
int16_t toInteger(const Variant&) { pending(); }
// The type is tested before longValue() is read. A Variant holding the Long 7 gives 7; one of
// another type, even a whole number, falls through to the throw.
int32_t toLong(const Variant& v) { if (v.type() == VarType::Long) return v.longValue(); pending(); }
float toSingle(const Variant&) { pending(); }
double toDouble(const Variant&) { pending(); }
Currency toCurrency(const Variant&) { pending(); }
Decimal toDecimal(const Variant&) { pending(); }
double toDate(const Variant&) { pending(); }
Variant valueOf(const Variant&) { pending(); }
Variant changeType(const Variant&, VarType) { pending(); }
double roundHalfEven(double) { pending(); }
std::optional<double> dateFromParts(int, int, int) { pending(); }
double timeFromParts(int, int, int) { pending(); }
std::optional<double> dateTimeFromParts(int, int, int, int, int, int) { pending(); }
DateParts splitDate(double) { pending(); }
double combineDateTime(double, double) { pending(); }
}  // namespace automation
