// The conversion and inspection functions of the runtime library: CBool ... CStr, Int, Fix,
// Round, Abs, Sgn, Hex, Oct, Asc/AscB/AscW, Chr/ChrB/ChrW, the Is* tests, TypeName, VarType,
// and Array, LBound, UBound.
#include <cmath>
#include <limits>

#include "automation/conversions.h"
#include "automation/operations.h"
#include "automation/text_codec.h"
#include "library.h"

namespace script::lib {

using namespace Qt::StringLiterals;
using automation::Args;
using automation::Currency;
using automation::Decimal;
using automation::Variant;
using automation::VarType;
namespace errc = automation::errc;

namespace {

// ---- Int and Fix -----------------------------------------------------------------------
// Both keep the subtype of a number (Int(2.7) is a Double, Int(CCur(2.7)) a Currency); a
// Boolean or Empty becomes an Integer and a text the Double it reads as.

int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Int, Fix and Round keep Null, give 0 for Empty, -1 or 0 for a Boolean and whole numbers as
// they are; the kinds that hold fractions go through the operation given for each.
template <class OnDouble, class OnCurrency, class OnDecimal>
Variant roundedBy(const Variant& in, OnDouble onDouble, OnCurrency onCurrency,
                  OnDecimal onDecimal) {
    const Variant v = in.isObject() ? automation::valueOf(in) : in;
    switch (v.type()) {
        case VarType::Null:
            return v;
        case VarType::Empty:
            return Variant(int16_t(0));
        case VarType::Boolean:
            return Variant(int16_t(v.boolValue() ? -1 : 0));
        case VarType::Byte:
        case VarType::Integer:
        case VarType::Long:
            return v;
        case VarType::Single:
            return Variant(static_cast<float>(onDouble(v.singleValue())));
        case VarType::Double:
            return Variant(onDouble(v.doubleValue()));
        case VarType::Date:
            return Variant::date(onDouble(v.dateValue()));
        case VarType::Currency:
            return Variant(onCurrency(v.currencyValue()));
        case VarType::Decimal:
            return Variant(onDecimal(v.decimalValue()));
        case VarType::String:
            return Variant(onDouble(automation::toDouble(v)));
        default:
            fail(errc::TypeMismatch);
    }
}

Variant wholePart(const Variant& in, bool towardsMinusInfinity) {
    return roundedBy(
        in, [&](double d) { return towardsMinusInfinity ? std::floor(d) : std::trunc(d); },
        [&](Currency c) {
            const int64_t whole =
                towardsMinusInfinity ? floorDiv(c.raw, Currency::kScale) : c.raw / Currency::kScale;
            return Currency::fromRaw(whole * Currency::kScale);
        },
        [&](const Decimal& d) { return towardsMinusInfinity ? d.floor() : d.truncate(); });
}

// ---- Round ----------------------------------------------------------------------------
// Half to even, on the decimal digits that the value shows: Round(2.5) is 2, Round(0.125, 2)
// is 0.12, and Round(2.675, 2) is 2.68 because 2.675 is what the script wrote, not the
// binary neighbour just below it.

double roundDouble(double d, int decimals) {
    if (!std::isfinite(d)) return d;
    try {
        return Decimal::fromDouble(d).round(std::min(decimals, Decimal::kMaxScale)).toDouble();
    } catch (const automation::Error&) {
        return d;  // past the range of a Decimal a double holds no fraction to round
    }
}

Variant roundValue(const Variant& in, int decimals) {
    // A Boolean is already whole and keeps its subtype.
    if (in.type() == VarType::Boolean) return in;
    return roundedBy(
        in, [&](double d) { return roundDouble(d, decimals); },
        [&](Currency c) {
            return decimals >= 4 ? c : Currency::fromDecimal(c.toDecimal().round(decimals));
        },
        [&](const Decimal& d) { return d.round(std::min(decimals, Decimal::kMaxScale)); });
}

// ---- CDate ----------------------------------------------------------------------------
// A text that is no date but a number is that number as a serial: CDate("1") is 1899/12/31.
double cdate(const Variant& in) {
    const Variant v = in.isObject() ? automation::valueOf(in) : in;
    if (v.isString() && !automation::parseDate(v.stringValue())) {
        const std::optional<Variant> n = automation::parseNumber(v.stringValue());
        if (n) return automation::toDate(*n);
    }
    return automation::toDate(v);
}

// ---- Abs and Sgn ----------------------------------------------------------------------

Variant absValue(const Variant& in) {
    const Variant v = in.isObject() ? automation::valueOf(in) : in;
    switch (v.type()) {
        case VarType::Null:
            return v;
        case VarType::Empty:
            return Variant(int16_t(0));
        case VarType::Boolean:
            return Variant(int16_t(v.boolValue() ? 1 : 0));
        case VarType::Byte:
            return v;
        case VarType::Integer: {
            const int32_t i = v.integerValue();
            // The one Integer without a positive twin moves up to a Long, as "-" does.
            if (i == std::numeric_limits<int16_t>::min()) return Variant(-i);
            return Variant(int16_t(i < 0 ? -i : i));
        }
        case VarType::Long: {
            const int64_t i = v.longValue();
            if (i == std::numeric_limits<int32_t>::min()) return Variant(double(-i));
            return Variant(int32_t(i < 0 ? -i : i));
        }
        case VarType::Single:
            return Variant(std::fabs(v.singleValue()));
        case VarType::Double:
            return Variant(std::fabs(v.doubleValue()));
        case VarType::Date:
            return Variant::date(std::fabs(v.dateValue()));
        case VarType::Currency: {
            const int64_t raw = v.currencyValue().raw;
            if (raw == std::numeric_limits<int64_t>::min()) fail(errc::Overflow);
            return Variant(Currency::fromRaw(raw < 0 ? -raw : raw));
        }
        case VarType::Decimal: {
            const Decimal& d = v.decimalValue();
            return Variant(d.isNegative() ? -d : d);
        }
        case VarType::String:
            return Variant(std::fabs(automation::toDouble(v)));
        default:
            fail(errc::TypeMismatch);
    }
}

Variant signOf(const Variant& in) {
    const Variant v = in.isObject() ? automation::valueOf(in) : in;
    rejectNull(v);
    if (v.isArray() || v.type() == VarType::Error) fail(errc::TypeMismatch);
    // A text counts by the number it reads as (error 13 when it is none).
    const Variant number = v.isString() ? Variant(automation::toDouble(v)) : v;
    switch (automation::compare(number, Variant(int16_t(0)))) {
        case automation::Ordering::Less:
            return Variant(int16_t(-1));
        case automation::Ordering::Greater:
            return Variant(int16_t(1));
        default:
            return Variant(int16_t(0));
    }
}

// ---- Hex and Oct ----------------------------------------------------------------------
// A negative number shows its two's complement in the width of its subtype: Hex(-1) is
// "FFFF" for the Integer -1 and "FFFFFFFF" for a Long or any other number.

Variant radixText(const Variant& in, int base) {
    const Variant v = in.isObject() ? automation::valueOf(in) : in;
    if (v.isNull()) return v;
    uint32_t bits;
    switch (v.type()) {
        case VarType::Empty:
            bits = 0;
            break;
        case VarType::Byte:
            bits = v.byteValue();
            break;
        case VarType::Integer:
            bits = uint16_t(v.integerValue());
            break;
        case VarType::Boolean:
            bits = v.boolValue() ? 0xFFFFu : 0u;
            break;
        default:
            bits = uint32_t(automation::toLong(v));
            break;
    }
    return Variant(QString::number(bits, base).toUpper());
}

// ---- Characters -------------------------------------------------------------------------
// Asc and Chr speak the local code page, CP932: a double-byte character has the code
// lead * 256 + trail, which Asc hands out as a negative Integer (Asc("あ") = -32096). Chr of a
// byte without a character of its own never fails (see cp932::decodeBytewise).

QChar firstChar(Args a) {
    const QString s = textArg(a, 0);
    if (s.isEmpty()) fail(errc::InvalidProcedureCall);
    return s.front();
}

Variant ascOf(Args a) {
    const QChar c = firstChar(a);
    if (c.unicode() < 0x80) return Variant(int16_t(c.unicode()));
    if (const int b = automation::cp932::byteOf(c); b >= 0) return Variant(int16_t(b));
    QByteArray bytes;
    try {
        bytes = automation::cp932::encode(QStringView(&c, 1));
    } catch (const automation::Error&) {
        return Variant(int16_t('?'));  // no form in the code page: the platform's "?"
    }
    if (bytes.size() == 1) return Variant(int16_t(uint8_t(bytes[0])));
    return Variant(int16_t(uint16_t((uint8_t(bytes[0]) << 8) | uint8_t(bytes[1]))));
}

}  // namespace

QString characterOf(int32_t code) {
    if (code < -32768 || code > 65535) fail(errc::InvalidProcedureCall);
    if (code < 0) code += 65536;
    if (code < 0x80) return QString(QChar(char16_t(code)));
    QByteArray bytes;
    if (code > 0xFF) bytes.append(char(code >> 8));
    bytes.append(char(code & 0xFF));
    // A byte that begins no character (a lead byte alone, 0xFF) is the character that stands
    // for it, which Asc gives back; two bytes that are no character are two such characters.
    return automation::cp932::decodeBytewise(bytes);
}

namespace {

Variant chrWOf(Args a) {
    int32_t code = longArg(a, 0);
    if (code < -32768 || code > 65535) fail(errc::InvalidProcedureCall);
    return Variant(QString(QChar(char16_t(code & 0xFFFF))));
}

// ---- Tests ------------------------------------------------------------------------------

bool isNumeric(const Variant& in) {
    Variant v = in;
    if (v.isObject()) {
        try {
            v = automation::valueOf(v);
        } catch (const automation::Error&) {
            return false;
        }
    }
    switch (v.type()) {
        case VarType::Empty:
        case VarType::Boolean:
            return true;
        case VarType::String:
            try {
                return automation::parseNumber(v.stringValue()).has_value();
            } catch (const automation::Error&) {
                return false;  // too large for a Double still reads as no number
            }
        default:
            return v.isNumber();
    }
}

bool isDate(const Variant& in) {
    Variant v = in;
    if (v.isObject()) {
        try {
            v = automation::valueOf(v);
        } catch (const automation::Error&) {
            return false;
        }
    }
    if (v.type() == VarType::Date) return true;
    if (v.isString()) return automation::parseDate(v.stringValue()).has_value();
    return false;
}

// VarType of an object is the subtype of its default value when it has one that needs no
// arguments; an object without one (or Nothing) is vbObject.
int varTypeOf(const Variant& v) {
    if (v.isObject() && v.objectValue()) {
        try {
            const Variant inner = automation::valueOf(v);
            return inner.varType();
        } catch (const automation::Error&) {
            return int(VarType::Object);
        }
    }
    return v.varType();
}

const automation::SafeArray& arrayArg(Args a) {
    const Variant& v = a[0];
    if (!v.isArray() || !v.arrayValue()) fail(errc::TypeMismatch);
    return *v.arrayValue();
}

int dimensionArg(Args a, const automation::SafeArray& array) {
    const int32_t dim = longArg(a, 1, 1);
    if (dim < 1 || dim > array.dimensions()) fail(errc::SubscriptOutOfRange);
    return dim;
}

}  // namespace

void registerConversionFunctions(Runtime& rt) {
    // The C* functions: one argument, the coercions of the value layer. They give a value and
    // nothing else, so one written as a statement (Call CInt(1)) is refused with error 458, as
    // the platform does.
    const auto conversion = [&rt](const QString& name, Variant (*convert)(const Variant&)) {
        rt.addFunction(name, 1, 1, [convert](CallContext& ctx, Args a) {
            if (ctx.isStatement()) fail(errc::VariableUsesUnsupportedType);
            return convert(a[0]);
        });
    };
    conversion(u"CBool"_s, [](const Variant& v) { return Variant(automation::toBool(v)); });
    conversion(u"CByte"_s, [](const Variant& v) { return Variant(automation::toByte(v)); });
    conversion(u"CCur"_s, [](const Variant& v) { return Variant(automation::toCurrency(v)); });
    conversion(u"CDate"_s, [](const Variant& v) { return Variant::date(cdate(v)); });
    conversion(u"CDbl"_s, [](const Variant& v) { return Variant(automation::toDouble(v)); });
    conversion(u"CInt"_s, [](const Variant& v) { return Variant(automation::toInteger(v)); });
    conversion(u"CLng"_s, [](const Variant& v) { return Variant(automation::toLong(v)); });
    conversion(u"CSng"_s, [](const Variant& v) { return Variant(automation::toSingle(v)); });
    conversion(u"CStr"_s, [](const Variant& v) { return Variant(automation::toText(v)); });

    rt.addFunction(u"Int"_s, 1, 1, [](CallContext&, Args a) { return wholePart(a[0], true); });
    rt.addFunction(u"Fix"_s, 1, 1, [](CallContext&, Args a) { return wholePart(a[0], false); });
    rt.addFunction(u"Round"_s, 1, 2, [](CallContext&, Args a) {
        const int32_t decimals = longArg(a, 1, 0);
        if (decimals < 0) fail(errc::InvalidProcedureCall);
        return roundValue(a[0], decimals);
    });
    rt.addFunction(u"Abs"_s, 1, 1, [](CallContext&, Args a) { return absValue(a[0]); });
    rt.addFunction(u"Sgn"_s, 1, 1, [](CallContext&, Args a) { return signOf(a[0]); });
    rt.addFunction(u"Hex"_s, 1, 1, [](CallContext&, Args a) { return radixText(a[0], 16); });
    rt.addFunction(u"Oct"_s, 1, 1, [](CallContext&, Args a) { return radixText(a[0], 8); });

    rt.addFunction(u"Asc"_s, 1, 1, [](CallContext&, Args a) { return ascOf(a); });
    // Text is UTF-16 here, so the "bytes" of AscB are those of the first code unit.
    rt.addFunction(u"AscB"_s, 1, 1, [](CallContext&, Args a) {
        return Variant(int16_t(firstChar(a).unicode() & 0xFF));
    });
    rt.addFunction(u"AscW"_s, 1, 1,
                   [](CallContext&, Args a) { return Variant(int16_t(firstChar(a).unicode())); });
    rt.addFunction(u"Chr"_s, 1, 1,
                   [](CallContext&, Args a) { return Variant(characterOf(longArg(a, 0))); });
    rt.addFunction(u"ChrB"_s, 1, 1, [](CallContext&, Args a) {
        const int32_t code = longArg(a, 0);
        if (code < 0 || code > 255) fail(errc::InvalidProcedureCall);
        return Variant(QString(QChar(char16_t(code))));
    });
    rt.addFunction(u"ChrW"_s, 1, 1, [](CallContext&, Args a) { return chrWOf(a); });

    rt.addFunction(u"IsArray"_s, 1, 1,
                   [](CallContext&, Args a) { return Variant(a[0].isArray()); });
    rt.addFunction(u"IsDate"_s, 1, 1, [](CallContext&, Args a) { return Variant(isDate(a[0])); });
    rt.addFunction(u"IsEmpty"_s, 1, 1,
                   [](CallContext&, Args a) { return Variant(a[0].isEmpty()); });
    rt.addFunction(u"IsNull"_s, 1, 1, [](CallContext&, Args a) { return Variant(a[0].isNull()); });
    rt.addFunction(u"IsNumeric"_s, 1, 1,
                   [](CallContext&, Args a) { return Variant(isNumeric(a[0])); });
    rt.addFunction(u"IsObject"_s, 1, 1,
                   [](CallContext&, Args a) { return Variant(a[0].isObject()); });
    rt.addFunction(u"TypeName"_s, 1, 1,
                   [](CallContext&, Args a) { return Variant(automation::typeName(a[0])); });
    rt.addFunction(u"VarType"_s, 1, 1,
                   [](CallContext&, Args a) { return Variant(int16_t(varTypeOf(a[0]))); });

    rt.addFunction(u"Array"_s, 0, -1, [](CallContext&, Args a) {
        std::vector<Variant> items(a.begin(), a.end());
        for (Variant& item : items)
            if (item.isMissing()) item.clear();  // Array(1, , 3): the hole is Empty
        return Variant(automation::SafeArray::fromVector(std::move(items)));
    });
    rt.addFunction(u"LBound"_s, 1, 2, [](CallContext&, Args a) {
        const automation::SafeArray& array = arrayArg(a);
        return Variant(array.lbound(dimensionArg(a, array)));
    });
    rt.addFunction(u"UBound"_s, 1, 2, [](CallContext&, Args a) {
        const automation::SafeArray& array = arrayArg(a);
        return Variant(array.ubound(dimensionArg(a, array)));
    });
}

}  // namespace script::lib
