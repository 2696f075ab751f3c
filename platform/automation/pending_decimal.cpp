// Placeholders until the decimal arithmetic lands; deleted by its owner.
#include "decimal.h"
#include "error.h"
namespace automation {
[[noreturn]] static void pending() { throw Error(errc::NotSupported, QStringLiteral("not implemented yet")); }
// Stores the parts exactly as given, with no reduction to a common form: lo 10 with scale 1 and lo
// 1 with scale 0 stay different fields. The cast keeps only the low eight bits of scale, so
// callers must pass 0 to 255; 28 is kept as 28.
Decimal::Decimal(uint32_t hi, uint32_t mid, uint32_t lo, int scale, bool negative) : hi_(hi), mid_(mid), lo_(lo), scale_(uint8_t(scale)), negative_(negative) {}
Decimal Decimal::fromInt64(int64_t) { pending(); }
Decimal Decimal::fromDouble(double) { pending(); }
std::optional<Decimal> Decimal::parse(QStringView) { pending(); }
double Decimal::toDouble() const { pending(); }
int64_t Decimal::toInt64() const { pending(); }
QString Decimal::toString() const { pending(); }
Decimal Decimal::operator-() const { pending(); }
Decimal operator+(const Decimal&, const Decimal&) { pending(); }
Decimal operator-(const Decimal&, const Decimal&) { pending(); }
Decimal operator*(const Decimal&, const Decimal&) { pending(); }
Decimal operator/(const Decimal&, const Decimal&) { pending(); }
// The compiler rewrites <, <=, > and >= on two Decimals into calls of this operator, so they throw
// as well. Equality is not derived from a <=> that is written out like this.
std::strong_ordering operator<=>(const Decimal&, const Decimal&) { pending(); }
Decimal Decimal::round(int) const { pending(); }
Decimal Decimal::truncate() const { pending(); }
Decimal Decimal::floor() const { pending(); }
Currency Currency::fromDouble(double) { pending(); }
Currency Currency::fromDecimal(const Decimal&) { pending(); }
Decimal Currency::toDecimal() const { pending(); }
QString Currency::toString() const { pending(); }
}  // namespace automation
