// Format(value, format): choosing how a value is shown. The named formats, the sections of a
// user-defined format and which one applies, how each kind of value meets each kind of
// section, and the text sections (@ & < > !). Numbers and dates are drawn by
// format_number.cpp and format_date.cpp.
#include "format.h"

#include <optional>

#include "conversions.h"
#include "error.h"
#include "format_internal.h"

namespace automation {

using namespace format_detail;

namespace format_detail {

std::vector<QStringView> splitSections(QStringView format) {
    std::vector<QStringView> sections;
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == u'\\') {
            ++i;
        } else if (c == u';') {
            sections.push_back(format.mid(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(format.mid(start));
    return sections;
}

SectionKind classify(QStringView s) {
    bool digits = false, placeholders = false, dates = false, textFlags = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"') {
            const qsizetype end = s.indexOf(u'"', i + 1);
            i = end < 0 ? s.size() : end;
        } else if (c == u'\\') {
            ++i;
        } else if (c == u'0' || c == u'#') {
            digits = true;
        } else if (c == u'@' || c == u'&') {
            placeholders = true;
        } else if (c == u'<' || c == u'>' || c == u'!') {
            textFlags = true;
        } else if (const int n = dateTokenLength(s, i); n > 0) {
            dates = true;
            i += n - 1;
        }
    }
    if (digits) return SectionKind::Number;
    if (placeholders) return SectionKind::Text;
    if (dates) return SectionKind::Date;
    if (textFlags) return SectionKind::Text;
    return SectionKind::Literal;
}

QString renderLiteral(QStringView s) {
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'"') {
            const qsizetype end = s.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? s.size() : end;
            out += s.mid(i + 1, stop - i - 1);
            i = stop;
        } else if (s[i] == u'\\') {
            if (i + 1 < s.size()) out += s[++i];
        } else {
            out += s[i];
        }
    }
    return out;
}

QString renderText(QStringView s, const QString& text) {
    struct Piece {
        QChar placeholder;  // '@' or '&'; null for a literal
        QString literal;
    };
    std::vector<Piece> pieces;
    int placeholders = 0;
    bool leftToRight = false;
    enum { Keep, Lower, Upper } letterCase = Keep;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'@' || c == u'&') {
            pieces.push_back({c, {}});
            ++placeholders;
        } else if (c == u'<') {
            letterCase = Lower;
        } else if (c == u'>') {
            letterCase = Upper;
        } else if (c == u'!') {
            leftToRight = true;
        } else {
            QString literal;
            if (c == u'"') {
                const qsizetype end = s.indexOf(u'"', i + 1);
                const qsizetype stop = end < 0 ? s.size() : end;
                literal = s.mid(i + 1, stop - i - 1).toString();
                i = stop;
            } else if (c == u'\\') {
                if (i + 1 < s.size()) literal = s[++i];
            } else {
                literal = c;
            }
            pieces.push_back({QChar(), literal});
        }
    }
    const QString value = letterCase == Lower   ? text.toLower()
                          : letterCase == Upper ? text.toUpper()
                                                : text;
    const qsizetype length = value.size();
    QString out;
    if (placeholders == 0) {
        // Only a change of case: the literals, then the whole text.
        for (const Piece& p : pieces) out += p.literal;
        return out + value;
    }
    // Placeholders take the text from the right unless "!" asks for the left; the characters
    // that find no placeholder stay with the outermost one, so no character is ever lost.
    int j = 0;
    for (const Piece& p : pieces) {
        if (p.placeholder.isNull()) {
            out += p.literal;
            continue;
        }
        const qsizetype index = leftToRight ? j : length - placeholders + j;
        if (!leftToRight && j == 0 && index > 0) out += value.left(index);
        if (index >= 0 && index < length)
            out += value[index];
        else if (p.placeholder == u'@')
            out += u' ';
        if (leftToRight && j == placeholders - 1 && length > placeholders)
            out += value.mid(placeholders);
        ++j;
    }
    return out;
}

}  // namespace format_detail

namespace {

struct Context {
    const Locale& locale;
    int firstDayOfWeek;
    int firstWeekOfYear;
};

// The text a value shows without a format: Empty and Null show nothing.
QString plainText(const Variant& v, const Locale& locale) {
    if (v.isEmpty() || v.isNull()) return {};
    if (v.isString()) return v.stringValue();
    return toText(v, locale);
}

// A number (or date serial) through the sections: the first for positive values (and for
// every value when it is alone), the second for negative ones shown without their sign, the
// third for zero. A missing or empty section falls back to the first, and a negative value
// shown by the first section keeps its minus sign in front.
QString formatNumberLike(const Variant& v, const std::vector<QStringView>& sections,
                         const Context& ctx) {
    const SignedDigits number = digitsOf(v);
    const size_t n = sections.size();
    QStringView section = sections[0];
    bool signInFront = false;
    if (number.negative) {
        if (n >= 2 && !sections[1].isEmpty())
            section = sections[1];
        else
            signInFront = true;
    } else if (number.magnitude.isZero() && n >= 3 && !sections[2].isEmpty()) {
        section = sections[2];
    }
    QString out;
    bool showsZero = false;
    switch (classify(section)) {
        case SectionKind::Date: {
            // A date keeps its own sign: a negative serial is a day before 1899-12-30.
            const double serial = v.type() == VarType::Date
                                      ? v.dateValue()
                                      : (number.negative ? -1 : 1) * number.magnitude.toDouble();
            return renderDate(section, serial, ctx.locale, ctx.firstDayOfWeek, ctx.firstWeekOfYear);
        }
        case SectionKind::Text:
            return renderText(section, plainText(v, ctx.locale));
        case SectionKind::Number:
            out = renderNumber(section, number.magnitude, ctx.locale, &showsZero);
            break;
        case SectionKind::Literal:
            out = renderLiteral(section);
            break;
    }
    // A negative number that rounds to zero shows no sign: -0.4 under "0" is "0".
    return signInFront && !showsZero ? QString(u'-') + out : out;
}

// Text sections: the first for a text, the second (when written) for a zero-length text and
// Null. Without a second section those show nothing, so that "@" gives every text unchanged.
QString formatAsText(const Variant& v, const std::vector<QStringView>& sections,
                     const Context& ctx) {
    const QString text = plainText(v, ctx.locale);
    if (text.isEmpty()) return sections.size() >= 2 ? renderText(sections[1], text) : QString();
    return renderText(sections[0], text);
}

QString formatUserDefined(const Variant& v, QStringView format, const Context& ctx) {
    std::vector<QStringView> sections = splitSections(format);
    if (sections.size() > 4) sections.resize(4);
    const SectionKind first = classify(sections[0]);
    if (first == SectionKind::Text) return formatAsText(v, sections, ctx);

    switch (v.type()) {
        case VarType::Null:
            return sections.size() >= 4 ? renderLiteral(sections[3]) : QString();
        case VarType::Empty:
            // No value shows no date; a number format shows Empty as 0.
            if (first == SectionKind::Date) return {};
            return formatNumberLike(Variant(int16_t(0)), sections, ctx);
        case VarType::String: {
            // A text is formatted as the number or date it reads as; any other text stays as it is.
            const QString& text = v.stringValue();
            if (first == SectionKind::Date)
                if (const std::optional<double> d = parseDate(text, ctx.locale))
                    return formatNumberLike(Variant::date(*d), sections, ctx);
            if (const std::optional<Variant> number = parseNumber(text, ctx.locale))
                return formatNumberLike(*number, sections, ctx);
            return text;
        }
        default:
            return formatNumberLike(v, sections, ctx);
    }
}

// ---- Named formats -------------------------------------------------------------------------

enum class Named {
    GeneralNumber,
    Currency,
    Fixed,
    Standard,
    Percent,
    Scientific,
    YesNo,
    TrueFalse,
    OnOff,
    GeneralDate,
    LongDate,
    MediumDate,
    ShortDate,
    LongTime,
    MediumTime,
    ShortTime,
};

std::optional<Named> namedFormat(QStringView format) {
    static constexpr struct {
        const char16_t* name;
        Named named;
    } names[] = {
        {u"General Number", Named::GeneralNumber},
        {u"Currency", Named::Currency},
        {u"Fixed", Named::Fixed},
        {u"Standard", Named::Standard},
        {u"Percent", Named::Percent},
        {u"Scientific", Named::Scientific},
        {u"Yes/No", Named::YesNo},
        {u"True/False", Named::TrueFalse},
        {u"On/Off", Named::OnOff},
        {u"General Date", Named::GeneralDate},
        {u"Long Date", Named::LongDate},
        {u"Medium Date", Named::MediumDate},
        {u"Short Date", Named::ShortDate},
        {u"Long Time", Named::LongTime},
        {u"Medium Time", Named::MediumTime},
        {u"Short Time", Named::ShortTime},
    };
    for (const auto& n : names)
        if (format.compare(QStringView(n.name), Qt::CaseInsensitive) == 0) return n.named;
    return std::nullopt;
}

QString currencyPattern(const Locale& locale) {
    QString symbol;
    for (QChar c : locale.currencySymbol) symbol += u'\\' + QString(c);
    QString number = u"#,##0"_qs;
    if (locale.currencyDigits > 0) number += u'.' + QString(locale.currencyDigits, u'0');
    return locale.currencySymbolFirst ? symbol + number : number + symbol;
}

QString formatNamed(const Variant& v, Named named, const Context& ctx) {
    const Locale& locale = ctx.locale;
    switch (named) {
        case Named::GeneralDate:
            return formatUserDefined(v, u"c", ctx);
        case Named::LongDate:
            return formatUserDefined(v, locale.longDateFormat, ctx);
        case Named::MediumDate:
            // Year-first locales write the medium date with digits; others with the month's name.
            return formatUserDefined(
                v, locale.dateOrder == DateOrder::YMD ? u"yy-mm-dd" : u"dd-mmm-yy", ctx);
        case Named::ShortDate:
            return formatUserDefined(v, locale.shortDateFormat, ctx);
        case Named::LongTime:
            return formatUserDefined(v, locale.timeFormat, ctx);
        case Named::MediumTime:
            return formatUserDefined(v, u"hh:nn AMPM", ctx);
        case Named::ShortTime:
            return formatUserDefined(v, u"hh:nn", ctx);
        default:
            break;
    }

    // The number formats: Empty counts as 0, a text as the number it reads as.
    Variant number = v;
    if (v.isNull()) return {};
    if (v.isEmpty()) number = Variant(int16_t(0));
    if (v.isString()) {
        std::optional<Variant> parsed = parseNumber(v.stringValue(), locale);
        if (!parsed) return v.stringValue();
        number = *parsed;
    }
    if (number.type() == VarType::Date) number = Variant(number.dateValue());
    if (number.type() == VarType::Boolean) number = Variant(int16_t(number.boolValue() ? -1 : 0));
    const auto choose = [&](const char16_t* nonZero, const char16_t* zero) {
        return QString::fromUtf16(digitsOf(number).magnitude.isZero() ? zero : nonZero);
    };
    switch (named) {
        case Named::GeneralNumber:
            return toText(number, locale);
        case Named::Currency:
            return formatUserDefined(number, currencyPattern(locale), ctx);
        case Named::Fixed:
            return formatUserDefined(number, u"0.00", ctx);
        case Named::Standard:
            return formatUserDefined(number, u"#,##0.00", ctx);
        case Named::Percent:
            return formatUserDefined(number, u"0.00%", ctx);
        case Named::Scientific:
            return formatUserDefined(number, u"0.00E+00", ctx);
        case Named::YesNo:
            return choose(u"Yes", u"No");
        case Named::TrueFalse:
            return choose(u"True", u"False");
        case Named::OnOff:
            return choose(u"On", u"Off");
        default:
            return {};
    }
}

}  // namespace

QString formatValue(const Variant& value, QStringView format, const Locale& locale,
                    int firstDayOfWeek, int firstWeekOfYear) {
    // 0 asks for the locale's first day of the week and for the week of January 1.
    if (firstDayOfWeek < 0 || firstDayOfWeek > 7 || firstWeekOfYear < 0 || firstWeekOfYear > 3)
        throw Error(errc::InvalidProcedureCall);
    const Context ctx{locale, firstDayOfWeek == 0 ? locale.firstDayOfWeek : firstDayOfWeek,
                      firstWeekOfYear == 0 ? 1 : firstWeekOfYear};

    const Variant v = value.isObject() ? valueOf(value) : value;
    if (v.isArray()) throw Error(errc::TypeMismatch);
    if (v.type() == VarType::Error) return u"Error "_qs + QString::number(v.errorValue());
    if (format.isEmpty()) return plainText(v, locale);
    // The format of every text field, written for each value shown: "@" gives the text as it
    // is (see formatAsText), without the sections being parsed.
    if (format == u"@") {
        QString text = plainText(v, locale);
        return text.isEmpty() ? QString() : text;
    }
    if (const std::optional<Named> named = namedFormat(format)) return formatNamed(v, *named, ctx);
    return formatUserDefined(v, format, ctx);
}

}  // namespace automation
