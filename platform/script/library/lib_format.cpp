// The formatting functions of the runtime library: FormatNumber, FormatCurrency, FormatPercent
// and FormatDateTime under the locale, and Format, the full display-format language, which
// scripts get as an addition (a script's own procedure named Format still wins, as every
// script name does over a built-in one).
#include "automation/format.h"
#include "automation/operations.h"
#include "library.h"

namespace script::lib {

using namespace Qt::StringLiterals;
using automation::Args;
using automation::Locale;
using automation::Variant;
using automation::VarType;
namespace errc = automation::errc;

namespace {

// The value of FormatNumber and its kin as a number: Empty is 0, a text the number it reads
// as (error 13 when none), a Boolean -1 or 0, a date its serial. Null has no number to show:
// error 13, as the platform reports it.
Variant numberArg(Args a) {
    const Variant v = value(a, 0);
    if (v.isNull()) fail(errc::TypeMismatch);
    switch (v.type()) {
        case VarType::Empty:
            return Variant(int16_t(0));
        case VarType::Boolean:
            return Variant(int16_t(v.boolValue() ? -1 : 0));
        case VarType::Date:
            return Variant(v.dateValue());
        case VarType::String: {
            const std::optional<Variant> n = automation::parseNumber(v.stringValue());
            if (!n) fail(errc::TypeMismatch);
            return *n;
        }
        default:
            if (!v.isNumber()) fail(errc::TypeMismatch);
            return v;
    }
}

// A tristate argument (vbTrue -1, vbFalse 0, vbUseDefault -2): `fallback` when left out or -2.
bool tristateArg(Args a, size_t i, bool fallback) {
    const int32_t v = longArg(a, i, -2);
    if (v == -2) return fallback;
    return v != 0;
}

// Digits after the decimal point: -1 (and an omitted argument) is the locale's number.
int digitsArg(Args a, size_t i, int localeDigits) {
    const int32_t v = longArg(a, i, -1);
    if (v == -1) return localeDigits;
    // More digits than a Double holds would only pad zeros; a bound keeps the text sane.
    if (v < -1 || v > 99) fail(errc::InvalidProcedureCall);
    return v;
}

QString literal(const QString& text) {
    QString out;
    for (QChar c : text) out += u'\\' + QString(c);
    return out;
}

struct NumberStyle {
    int digits;
    bool leadingDigit;
    bool parens;
    bool grouping;
};

// The display pattern of one magnitude: "#,##0.00", "0.0", "#,###.00" ...
QString magnitudePattern(const NumberStyle& style) {
    QString whole = style.grouping ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (!style.leadingDigit && style.digits > 0)
        whole = style.grouping ? QStringLiteral("#,###") : QStringLiteral("#");
    if (style.digits > 0) whole += u'.' + QString(style.digits, u'0');
    return whole;
}

// The number shown without its sign through `pattern`; a negative value that does not round to
// zero then gets its minus sign or its parentheses.
QString formatSigned(const Variant& number, const QString& pattern, bool parens) {
    const bool negative =
        automation::compare(number, Variant(int16_t(0))) == automation::Ordering::Less;
    const Variant magnitude = negative ? automation::opNeg(number) : number;
    const QString shown = automation::formatValue(magnitude, pattern);
    bool nonZero = false;
    for (QChar c : shown)
        if (c >= u'1' && c <= u'9') nonZero = true;
    if (!negative || !nonZero) return shown;
    return parens ? u'(' + shown + u')' : u'-' + shown;
}

NumberStyle styleArgs(Args a, int localeDigits) {
    NumberStyle style;
    style.digits = digitsArg(a, 1, localeDigits);
    style.leadingDigit = tristateArg(a, 2, true);
    style.parens = tristateArg(a, 3, false);
    style.grouping = tristateArg(a, 4, true);
    return style;
}

Variant formatNumber(Args a) {
    const Variant number = numberArg(a);
    const NumberStyle style = styleArgs(a, 2);
    return Variant(formatSigned(number, magnitudePattern(style), style.parens));
}

Variant formatCurrency(Args a) {
    const Locale& locale = Locale::current();
    const Variant number = numberArg(a);
    const NumberStyle style = styleArgs(a, locale.currencyDigits);
    const QString symbol = literal(locale.currencySymbol);
    const QString pattern = locale.currencySymbolFirst ? symbol + magnitudePattern(style)
                                                       : magnitudePattern(style) + symbol;
    return Variant(formatSigned(number, pattern, style.parens));
}

Variant formatPercent(Args a) {
    const Variant number = numberArg(a);
    const NumberStyle style = styleArgs(a, 2);
    return Variant(formatSigned(number, magnitudePattern(style) + u'%', style.parens));
}

Variant formatDateTime(Args a) {
    const Variant v = value(a, 0);
    if (v.isNull()) fail(errc::TypeMismatch);
    const Variant date = Variant::date(automation::toDate(v));
    static const char16_t* const kNamed[] = {u"General Date", u"Long Date", u"Short Date",
                                             u"Long Time", u"Short Time"};
    const int32_t named = longArg(a, 1, 0);
    if (named < 0 || named > 4) fail(errc::InvalidProcedureCall);
    return Variant(automation::formatValue(date, QStringView(kNamed[named])));
}

Variant format(Args a) {
    const QString pattern = textArg(a, 1, QString());
    const int firstDay = int(longArg(a, 2, 1));
    const int firstWeek = int(longArg(a, 3, 1));
    return Variant(automation::formatValue(a[0], pattern, Locale::current(), firstDay, firstWeek));
}

}  // namespace

void registerFormatFunctions(Runtime& rt) {
    rt.addFunction(u"FormatNumber"_s, 1, 5, [](CallContext&, Args a) { return formatNumber(a); });
    rt.addFunction(u"FormatCurrency"_s, 1, 5,
                   [](CallContext&, Args a) { return formatCurrency(a); });
    rt.addFunction(u"FormatPercent"_s, 1, 5, [](CallContext&, Args a) { return formatPercent(a); });
    rt.addFunction(u"FormatDateTime"_s, 1, 2,
                   [](CallContext&, Args a) { return formatDateTime(a); });
    rt.addFunction(u"Format"_s, 1, 4, [](CallContext&, Args a) { return format(a); });
}

}  // namespace script::lib
