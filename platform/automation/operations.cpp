// The operators on variants. Every operator takes the same first steps: an object stands for its
// default member's value, an array or an error value is a type mismatch, Null propagates (with
// the exceptions of "&" and the three-valued logic), and text is read as a number. Then the
// result subtype is chosen from the operands' subtypes, and an integer result that outgrows it
// moves to the next wider subtype; where there is none, the result is an overflow (6).
#include "operations.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "conversions.h"
#include "datetime.h"
#include "error.h"
#include "object.h"

namespace automation {

namespace {

[[noreturn]] void fail(int number) {
    throw Error(number);
}

// An operand with its object resolved to the default member's value. Plain values are only
// referred to, never copied: the operators sit on the script host's hottest path.
class Operand {
public:
    explicit Operand(const Variant& v) : p_(&v) {
        if (v.isObject()) {
            held_ = valueOf(v);
            p_ = &held_;
        }
        if (p_->isArray() || p_->type() == VarType::Error) fail(errc::TypeMismatch);
    }
    Operand(const Operand&) = delete;
    Operand& operator=(const Operand&) = delete;

    const Variant& operator*() const { return *p_; }
    const Variant* operator->() const { return p_; }
    // Replaces the operand by a value computed from it (text read as a number).
    void replace(Variant v) {
        held_ = std::move(v);
        p_ = &held_;
    }

private:
    const Variant* p_;
    Variant held_;
};

bool isIntegral(VarType t) {
    return t == VarType::Empty || t == VarType::Boolean || t == VarType::Byte ||
           t == VarType::Integer || t == VarType::Long;
}

bool isFloating(VarType t) {
    return t == VarType::Single || t == VarType::Double || t == VarType::Date;
}

// ---- Numeric values of operands that are numbers (or Empty, Boolean, Date) ------------------

int64_t integralValue(const Variant& v) {
    switch (v.type()) {
        case VarType::Boolean:
            return v.boolValue() ? -1 : 0;
        case VarType::Byte:
            return v.byteValue();
        case VarType::Integer:
            return v.integerValue();
        case VarType::Long:
            return v.longValue();
        default:
            return 0;  // Empty
    }
}

double doubleValue(const Variant& v) {
    switch (v.type()) {
        case VarType::Single:
            return v.singleValue();
        case VarType::Double:
            return v.doubleValue();
        case VarType::Date:
            return v.dateValue();
        case VarType::Currency:
            return v.currencyValue().toDouble();
        case VarType::Decimal:
            return v.decimalValue().toDouble();
        default:
            return static_cast<double>(integralValue(v));
    }
}

Currency currencyValue(const Variant& v) {
    switch (v.type()) {
        case VarType::Currency:
            return v.currencyValue();
        case VarType::Decimal:
            return Currency::fromDecimal(v.decimalValue());
        case VarType::Single:
        case VarType::Double:
        case VarType::Date:
            return Currency::fromDouble(doubleValue(v));
        default:
            return Currency::fromRaw(integralValue(v) * Currency::kScale);
    }
}

Decimal decimalValue(const Variant& v) {
    switch (v.type()) {
        case VarType::Decimal:
            return v.decimalValue();
        case VarType::Currency:
            return v.currencyValue().toDecimal();
        case VarType::Single:
        case VarType::Double:
        case VarType::Date:
            return Decimal::fromDouble(doubleValue(v));
        default:
            return Decimal::fromInt64(integralValue(v));
    }
}

// Text taking part in arithmetic is read as a number under the locale. It becomes a Double (the
// "&H" forms too), except beside a Decimal, where it is read exactly.
void textToNumber(Operand& op, VarType other) {
    if (!op->isString()) return;
    if (other == VarType::Decimal) {
        auto d = parseDecimal(op->stringValue());
        if (!d) fail(errc::TypeMismatch);
        op.replace(Variant(*d));
        return;
    }
    auto n = parseNumber(op->stringValue());
    if (!n) fail(errc::TypeMismatch);
    op.replace(Variant(doubleValue(*n)));
}

// ---- Results ---------------------------------------------------------------------------

// A whole-number result in the subtype `t` (Byte, Integer or Long), moving up to Integer, Long
// and Double as it outgrows each.
Variant integralResult(int64_t r, VarType t) {
    if (t == VarType::Byte && r >= 0 && r <= 255) return Variant(static_cast<uint8_t>(r));
    if (t != VarType::Long && r >= INT16_MIN && r <= INT16_MAX)
        return Variant(static_cast<int16_t>(r));
    if (r >= INT32_MIN && r <= INT32_MAX) return Variant(static_cast<int32_t>(r));
    return Variant(static_cast<double>(r));
}

Variant doubleResult(double r) {
    if (!std::isfinite(r)) fail(errc::Overflow);
    return Variant(r);
}

// A Single that overflows becomes a Double.
Variant singleResult(double r) {
    if (std::fabs(r) > static_cast<double>(FLT_MAX)) return doubleResult(r);
    return Variant(static_cast<float>(r));
}

// A date outside the calendar's range becomes a Double.
Variant dateResult(double r) {
    if (r < kMinDate || r > kMaxDate) return doubleResult(r);
    return Variant::date(r);
}

// ---- The result subtype of + - * ------------------------------------------------------

enum class Arith { Add, Sub, Mul };

// Rank of a subtype in the order of precision. Addition and subtraction put Currency above
// Double; multiplication puts it below.
int precision(VarType t, Arith op) {
    switch (t) {
        case VarType::Byte:
            return 0;
        case VarType::Integer:
            return 1;
        case VarType::Long:
            return 2;
        case VarType::Single:
            return 3;
        case VarType::Double:
            return op == Arith::Mul ? 5 : 4;
        case VarType::Currency:
            return op == Arith::Mul ? 4 : 5;
        case VarType::Decimal:
            return 6;
        default:
            return 1;
    }
}

VarType arithResultType(VarType l, VarType r, Arith op) {
    // Booleans count as Integers.
    if (l == VarType::Boolean) l = VarType::Integer;
    if (r == VarType::Boolean) r = VarType::Integer;
    if (l == VarType::Empty && r == VarType::Empty) return VarType::Integer;
    if (l == VarType::Date || r == VarType::Date) {
        // A date moved by a number is a date; the distance between two dates is a number.
        // Multiplying a date takes it as the number it is.
        if (op == Arith::Add) return VarType::Date;
        if (op == Arith::Sub) return l == r ? VarType::Double : VarType::Date;
        if (l == VarType::Date) l = VarType::Double;
        if (r == VarType::Date) r = VarType::Double;
    }
    // Empty takes the other operand's subtype.
    if (l == VarType::Empty) return r;
    if (r == VarType::Empty) return l;
    // A Single cannot hold every Long exactly; the product of a Single and a Currency is a
    // Double (their sum a Currency).
    auto pair = [&](VarType x, VarType y) { return (l == x && r == y) || (l == y && r == x); };
    if (pair(VarType::Single, VarType::Long)) return VarType::Double;
    if (op == Arith::Mul && pair(VarType::Single, VarType::Currency)) return VarType::Double;
    return precision(l, op) >= precision(r, op) ? l : r;
}

// n / d (d > 0) rounded half to even, the rounding of Currency.
__int128 divideHalfEven(__int128 n, int64_t d) {
    __int128 q = n / d, rem = n % d;
    const __int128 twice = (rem < 0 ? -rem : rem) * 2;
    if (twice > d || (twice == d && (q & 1) != 0)) q += n < 0 ? -1 : 1;
    return q;
}

int64_t currencyMultiply(int64_t a, int64_t b) {
    // Both are scaled by 10^4: the product is scaled by 10^8 and comes back to 10^4.
    const __int128 q = divideHalfEven(static_cast<__int128>(a) * b, Currency::kScale);
    if (q > INT64_MAX || q < INT64_MIN) fail(errc::Overflow);
    return static_cast<int64_t>(q);
}

Variant arith(const Variant& a, const Variant& b, Arith op) {
    Operand l(a), r(b);
    if (l->isNull() || r->isNull()) return Variant::null();
    if (op == Arith::Add) {
        // "+" joins two texts; beside Empty a text is returned as it is.
        if (l->isString() && (r->isString() || r->isEmpty()))
            return r->isString() ? Variant(l->stringValue() + r->stringValue()) : *l;
        if (r->isString() && l->isEmpty()) return *r;
    }
    textToNumber(l, r->type());
    textToNumber(r, l->type());

    const VarType t = arithResultType(l->type(), r->type(), op);
    switch (t) {
        case VarType::Byte:
        case VarType::Integer:
        case VarType::Long: {
            const int64_t x = integralValue(*l), y = integralValue(*r);
            return integralResult(op == Arith::Add ? x + y : op == Arith::Sub ? x - y : x * y, t);
        }
        case VarType::Single:
        case VarType::Double:
        case VarType::Date: {
            const double x = doubleValue(*l), y = doubleValue(*r);
            const double v = op == Arith::Add ? x + y : op == Arith::Sub ? x - y : x * y;
            if (t == VarType::Single) return singleResult(v);
            if (t == VarType::Date) return dateResult(v);
            return doubleResult(v);
        }
        case VarType::Currency: {
            const int64_t x = currencyValue(*l).raw, y = currencyValue(*r).raw;
            int64_t v = 0;
            if (op == Arith::Mul) return Variant(Currency::fromRaw(currencyMultiply(x, y)));
            if (op == Arith::Add ? __builtin_add_overflow(x, y, &v)
                                 : __builtin_sub_overflow(x, y, &v))
                fail(errc::Overflow);
            return Variant(Currency::fromRaw(v));
        }
        case VarType::Decimal: {
            const Decimal x = decimalValue(*l), y = decimalValue(*r);
            return Variant(op == Arith::Add ? x + y : op == Arith::Sub ? x - y : x * y);
        }
        default:
            fail(errc::TypeMismatch);
    }
}

// ---- Whole-number operands of "\", "Mod" and the logical operators ----------------------

struct Whole {
    int64_t value;
    VarType type;  // Boolean, Byte, Integer or Long
};

// A number rounded half to even to a Long; error 6 outside its range.
int64_t roundToLong(const Variant& v) {
    if (v.type() == VarType::Decimal) {
        const int64_t i = v.decimalValue().toInt64();
        if (i < INT32_MIN || i > INT32_MAX) fail(errc::Overflow);
        return i;
    }
    if (v.type() == VarType::Currency) {
        const __int128 q = divideHalfEven(v.currencyValue().raw, Currency::kScale);
        if (q < INT32_MIN || q > INT32_MAX) fail(errc::Overflow);
        return static_cast<int64_t>(q);
    }
    const double d = roundHalfEven(doubleValue(v));
    if (!(d >= INT32_MIN && d <= INT32_MAX)) fail(errc::Overflow);
    return static_cast<int64_t>(d);
}

// Empty is an Integer 0; Booleans keep their type (the logical operators answer Booleans for
// Booleans); every fractional or exact subtype is rounded to a Long.
Whole wholeOf(const Variant& v) {
    switch (v.type()) {
        case VarType::Empty:
            return {0, VarType::Integer};
        case VarType::Boolean:
            return {v.boolValue() ? -1 : 0, VarType::Boolean};
        case VarType::Byte:
            return {v.byteValue(), VarType::Byte};
        case VarType::Integer:
            return {v.integerValue(), VarType::Integer};
        case VarType::Long:
            return {v.longValue(), VarType::Long};
        default:
            return {roundToLong(v), VarType::Long};
    }
}

// The subtype of a whole-number result: Byte with Bytes, Integer while both fit 16 bits, else
// Long. `keepBoolean` for the logical operators, which answer a Boolean for two Booleans.
VarType wholeResultType(VarType l, VarType r, bool keepBoolean) {
    if (keepBoolean && l == VarType::Boolean && r == VarType::Boolean) return VarType::Boolean;
    if (l == VarType::Byte && r == VarType::Byte) return VarType::Byte;
    if (l == VarType::Long || r == VarType::Long) return VarType::Long;
    return VarType::Integer;
}

Variant integerDivision(const Variant& a, const Variant& b, bool remainder) {
    Operand l(a), r(b);
    if (l->isNull() || r->isNull()) return Variant::null();
    textToNumber(l, VarType::Double);
    textToNumber(r, VarType::Double);
    const Whole x = wholeOf(*l), y = wholeOf(*r);
    if (y.value == 0) fail(errc::DivisionByZero);
    const VarType t = wholeResultType(x.type, y.type, false);
    // Both fit 32 bits, so the 64-bit quotient is exact; only -2^31 \ -1 outgrows a Long.
    const int64_t v = remainder ? x.value % y.value : x.value / y.value;
    if (v > INT32_MAX) fail(errc::Overflow);
    return integralResult(v, t);
}

// ---- The logical operators -------------------------------------------------------------

// A logical operand: text is read as a number, or as "True"/"False".
Whole logicalOperand(const Variant& v) {
    if (v.isString()) {
        if (auto n = parseNumber(v.stringValue())) return wholeOf(*n);
        return {toBool(v) ? -1 : 0, VarType::Boolean};
    }
    return wholeOf(v);
}

// All bits of the subtype set: True, 255 for a Byte, -1 otherwise.
bool allBits(const Whole& w) {
    return w.type == VarType::Byte ? w.value == 0xFF : w.value == -1;
}

Variant wholeResult(int64_t v, VarType t) {
    switch (t) {
        case VarType::Boolean:
            return Variant(v != 0);
        case VarType::Byte:
            return Variant(static_cast<uint8_t>(v & 0xFF));
        case VarType::Integer:
            return Variant(static_cast<int16_t>(v));
        default:
            return Variant(static_cast<int32_t>(v));
    }
}

enum class Logic { And, Or, Xor, Eqv, Imp };

int64_t applyLogic(Logic op, int64_t x, int64_t y) {
    switch (op) {
        case Logic::And:
            return x & y;
        case Logic::Or:
            return x | y;
        case Logic::Xor:
            return x ^ y;
        case Logic::Eqv:
            return ~(x ^ y);
        case Logic::Imp:
            return ~x | y;
    }
    return 0;
}

// Null is an unknown value: the result is known only where the other operand decides it on its
// own (Null And False is False, Null Or True is True, False Imp Null is True). Or takes any
// operand other than zero as deciding, as the platform does: Null Or CByte(200) is 200.
Variant logicWithNull(Logic op, const Whole* left, const Whole* right) {
    const Whole* known = left ? left : right;
    if (!known) return Variant::null();
    switch (op) {
        case Logic::And:
            if (known->value == 0) return wholeResult(0, known->type);
            break;
        case Logic::Or:
            if (known->value != 0) return wholeResult(known->value, known->type);
            break;
        case Logic::Imp:
            // Null Imp x is decided by x being all ones; x Imp Null by x being zero.
            if (right && allBits(*right)) return wholeResult(right->value, right->type);
            if (left && left->value == 0) return wholeResult(-1, left->type);
            break;
        default:
            break;
    }
    return Variant::null();
}

Variant logic(const Variant& a, const Variant& b, Logic op) {
    Operand l(a), r(b);
    std::optional<Whole> x, y;
    if (!l->isNull()) x = logicalOperand(*l);
    if (!r->isNull()) y = logicalOperand(*r);
    if (!x || !y) return logicWithNull(op, x ? &*x : nullptr, y ? &*y : nullptr);
    // Empty And Empty answers a Long (Or and the others an Integer).
    const VarType t = op == Logic::And && l->isEmpty() && r->isEmpty()
                          ? VarType::Long
                          : wholeResultType(x->type, y->type, true);
    return wholeResult(applyLogic(op, x->value, y->value), t);
}

// ---- Comparison ------------------------------------------------------------------------

Ordering order(auto x, auto y) {
    return x < y ? Ordering::Less : y < x ? Ordering::Greater : Ordering::Equal;
}

// Currency and a Single or Double as two Currency values; nullopt when the floating value is
// outside Currency's range (it is then compared as a Double).
std::optional<Ordering> comparedAsCurrency(const Variant& a, const Variant& b) {
    const double limit = 922337203685477.5807;
    const double x = doubleValue(a.type() == VarType::Currency ? b : a);
    if (!(std::fabs(x) < limit)) return std::nullopt;
    return order(currencyValue(a).raw, currencyValue(b).raw);
}

// Two numbers (Empty as 0, Booleans as -1 and 0, dates as their serials). Exact subtypes are
// compared exactly; a fractional subtype on either side makes it a comparison of Doubles.
Ordering compareNumbers(const Variant& a, const Variant& b) {
    const VarType ta = a.type(), tb = b.type();
    if (isIntegral(ta) && isIntegral(tb)) return order(integralValue(a), integralValue(b));
    // A Currency beside a Single or Double is compared as Currency, the other side rounded to
    // ten-thousandths (CCur(0.12345) = 0.12345); a value past Currency's range cannot be equal.
    if ((ta == VarType::Currency) != (tb == VarType::Currency) &&
        (ta == VarType::Single || ta == VarType::Double || tb == VarType::Single ||
         tb == VarType::Double)) {
        if (const auto c = comparedAsCurrency(a, b)) return *c;
    }
    // A Single beside a Double is compared at the Single's precision: CSng(0.1) = 0.1.
    if ((ta == VarType::Single && tb == VarType::Double) ||
        (ta == VarType::Double && tb == VarType::Single))
        return order(static_cast<float>(doubleValue(a)), static_cast<float>(doubleValue(b)));
    if (isFloating(ta) || isFloating(tb)) return order(doubleValue(a), doubleValue(b));
    if (ta == VarType::Decimal || tb == VarType::Decimal) {
        const auto c = decimalValue(a) <=> decimalValue(b);
        return c < 0 ? Ordering::Less : c > 0 ? Ordering::Greater : Ordering::Equal;
    }
    return order(currencyValue(a).raw, currencyValue(b).raw);
}

Ordering compareTexts(const QString& a, const QString& b, bool textCompare) {
    // Binary order is the order of UTF-16 code units, so "B" < "a".
    const int c = QString::compare(a, b, textCompare ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? Ordering::Less : c > 0 ? Ordering::Greater : Ordering::Equal;
}

// ---- Quick paths ----------------------------------------------------------------------
// Scripts count and sum mostly in Integers, Longs and Doubles; those pairs skip the general
// steps. The results are the ones the general steps give, overflow included.

bool isShortOrLong(VarType t) {
    return t == VarType::Integer || t == VarType::Long;
}

bool bothWhole(const Variant& a, const Variant& b) {
    return isShortOrLong(a.type()) && isShortOrLong(b.type());
}

// A Double with a Double, an Integer or a Long.
bool bothReal(const Variant& a, const Variant& b) {
    const VarType ta = a.type(), tb = b.type();
    return (ta == VarType::Double && (tb == VarType::Double || isShortOrLong(tb))) ||
           (tb == VarType::Double && isShortOrLong(ta));
}

VarType widerWhole(const Variant& a, const Variant& b) {
    return a.type() == VarType::Long || b.type() == VarType::Long ? VarType::Long
                                                                  : VarType::Integer;
}

}  // namespace

Variant opAdd(const Variant& a, const Variant& b) {
    if (bothWhole(a, b))
        return integralResult(integralValue(a) + integralValue(b), widerWhole(a, b));
    if (bothReal(a, b)) return doubleResult(doubleValue(a) + doubleValue(b));
    return arith(a, b, Arith::Add);
}
Variant opSub(const Variant& a, const Variant& b) {
    if (bothWhole(a, b))
        return integralResult(integralValue(a) - integralValue(b), widerWhole(a, b));
    if (bothReal(a, b)) return doubleResult(doubleValue(a) - doubleValue(b));
    return arith(a, b, Arith::Sub);
}
Variant opMul(const Variant& a, const Variant& b) {
    if (bothWhole(a, b))
        return integralResult(integralValue(a) * integralValue(b), widerWhole(a, b));
    if (bothReal(a, b)) return doubleResult(doubleValue(a) * doubleValue(b));
    return arith(a, b, Arith::Mul);
}

Variant opDiv(const Variant& a, const Variant& b) {
    Operand l(a), r(b);
    if (l->isNull() || r->isNull()) return Variant::null();
    textToNumber(l, r->type());
    textToNumber(r, l->type());
    const VarType tl = l->type(), tr = r->type();
    if (tl == VarType::Decimal || tr == VarType::Decimal) {
        const Decimal y = decimalValue(*r);
        if (y.isZero()) fail(errc::DivisionByZero);
        return Variant(decimalValue(*l) / y);
    }
    const double x = doubleValue(*l), y = doubleValue(*r);
    // 0 / 0 has no value at all and is an overflow; any other number over 0 is a division by
    // zero.
    if (y == 0) fail(x == 0 ? errc::Overflow : errc::DivisionByZero);
    const double v = x / y;
    // Singles stay Singles with each other and with the small integer subtypes, and Empty and
    // Boolean alone divide into a Single (Empty / True).
    auto small = [](VarType t) {
        return t == VarType::Single || t == VarType::Byte || t == VarType::Integer ||
               t == VarType::Boolean || t == VarType::Empty;
    };
    auto emptyOrBoolean = [](VarType t) { return t == VarType::Empty || t == VarType::Boolean; };
    if ((tl == VarType::Single || tr == VarType::Single) && small(tl) && small(tr))
        return singleResult(v);
    if (emptyOrBoolean(tl) && emptyOrBoolean(tr)) return singleResult(v);
    return doubleResult(v);
}

Variant opIntDiv(const Variant& a, const Variant& b) {
    if (bothWhole(a, b) && integralValue(b) != 0) {
        // -2^31 \ -1 alone outgrows a Long; the general steps report it.
        const int64_t q = integralValue(a) / integralValue(b);
        if (q <= INT32_MAX) return integralResult(q, widerWhole(a, b));
    }
    return integerDivision(a, b, false);
}
Variant opMod(const Variant& a, const Variant& b) {
    if (bothWhole(a, b) && integralValue(b) != 0)
        return integralResult(integralValue(a) % integralValue(b), widerWhole(a, b));
    return integerDivision(a, b, true);
}

Variant opPow(const Variant& a, const Variant& b) {
    Operand l(a), r(b);
    if (l->isNull() || r->isNull()) return Variant::null();
    textToNumber(l, VarType::Double);
    textToNumber(r, VarType::Double);
    const double x = doubleValue(*l), y = doubleValue(*r);
    // A negative number has no real power of a fraction, and 0 none of a negative exponent.
    if ((x < 0 && y != std::trunc(y)) || (x == 0 && y < 0)) fail(errc::InvalidProcedureCall);
    return doubleResult(std::pow(x, y));
}

Variant opNeg(const Variant& a) {
    Operand v(a);
    switch (v->type()) {
        case VarType::Null:
            return Variant::null();
        case VarType::Empty:
            return Variant(int16_t(0));
        case VarType::Boolean:
        case VarType::Byte:
        case VarType::Integer:
            return integralResult(-integralValue(*v), VarType::Integer);
        case VarType::Long:
            return integralResult(-integralValue(*v), VarType::Long);
        case VarType::Single:
            return Variant(-v->singleValue());
        case VarType::Double:
            return Variant(-v->doubleValue());
        case VarType::Date:
            return dateResult(-v->dateValue());
        case VarType::Currency: {
            const int64_t raw = v->currencyValue().raw;
            if (raw == INT64_MIN) fail(errc::Overflow);
            return Variant(Currency::fromRaw(-raw));
        }
        case VarType::Decimal:
            return Variant(-v->decimalValue());
        case VarType::String: {
            auto n = parseNumber(v->stringValue());
            if (!n) fail(errc::TypeMismatch);
            return Variant(-doubleValue(*n));
        }
        default:
            fail(errc::TypeMismatch);
    }
}

Variant opConcat(const Variant& a, const Variant& b) {
    Operand l(a), r(b);
    if (l->isString() && r->isString()) return Variant(l->stringValue() + r->stringValue());
    if (l->isNull() && r->isNull()) return Variant::null();
    // Null alone joins as "", like Empty.
    QString x = l->isNull() ? QString() : l->isString() ? l->stringValue() : toText(*l);
    QString y = r->isNull() ? QString() : r->isString() ? r->stringValue() : toText(*r);
    return Variant(x + y);
}

Variant opNot(const Variant& a) {
    Operand v(a);
    if (v->isNull()) return Variant::null();
    const Whole w = logicalOperand(*v);
    return wholeResult(~w.value, w.type);
}

Variant opAnd(const Variant& a, const Variant& b) {
    return logic(a, b, Logic::And);
}
Variant opOr(const Variant& a, const Variant& b) {
    return logic(a, b, Logic::Or);
}
Variant opXor(const Variant& a, const Variant& b) {
    return logic(a, b, Logic::Xor);
}
Variant opEqv(const Variant& a, const Variant& b) {
    return logic(a, b, Logic::Eqv);
}
Variant opImp(const Variant& a, const Variant& b) {
    return logic(a, b, Logic::Imp);
}

Ordering compare(const Variant& a, const Variant& b, bool textCompare) {
    if (bothWhole(a, b)) return order(integralValue(a), integralValue(b));
    Operand l(a), r(b);
    if (l->isNull() || r->isNull()) return Ordering::Null;
    const bool ls = l->isString(), rs = r->isString();
    if (ls && rs) return compareTexts(l->stringValue(), r->stringValue(), textCompare);
    // Empty is "" beside a text and 0 beside a number.
    if (ls && r->isEmpty()) return compareTexts(l->stringValue(), QString(), textCompare);
    if (rs && l->isEmpty()) return compareTexts(QString(), r->stringValue(), textCompare);
    // A number (Booleans and dates included) is less than any text.
    if (ls) return Ordering::Greater;
    if (rs) return Ordering::Less;
    return compareNumbers(*l, *r);
}

bool sameObject(const Variant& a, const Variant& b) {
    if (!a.isObject() || !b.isObject()) fail(errc::ObjectRequired);
    return a.objectValue() == b.objectValue();
}

}  // namespace automation
