// Number sections of the display-format language: digit placeholders 0 and #, the decimal
// point, thousands grouping and scaling by ",", percent, and the exponent forms E+ E- e+ e-.
// Numbers are handled as decimal digit strings so that what is shown rounds as written.
#include <charconv>
#include <cmath>
#include <cstdint>

#include "error.h"
#include "format_internal.h"

namespace automation::format_detail {

// ---- Digits ------------------------------------------------------------------------------

void Digits::normalize() {
    // Dropping a leading zero lowers the point by one so the value stays the same: "0050" with
    // point 2 becomes "5" with point 0, both 0.5. Dropping trailing zeros leaves the point alone.
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        digits.clear();
        point = 0;
        return;
    }
    digits.erase(0, first);
    point -= int(first);
    digits.erase(digits.find_last_not_of('0') + 1);
}

void Digits::roundTo(int decimals) {
    if (isZero()) return;
    // Digits kept are those before the place being rounded away; the first dropped digit
    // alone decides, which is half away from zero on the decimal representation.
    const long keep = long(point) + decimals;
    if (keep >= long(digits.size())) return;
    // Here even the first dropped place lies before the first digit, so it is a zero and nothing
    // rounds up: 0.04 (digits "4", point -1) to 0 decimals gives keep -1 and becomes zero. With
    // keep 0 the first digit still decides, so 0.5 becomes 1.
    if (keep < 0) {
        digits.clear();
        point = 0;
        return;
    }
    const bool up = digits[size_t(keep)] >= '5';
    digits.resize(size_t(keep));
    if (up) {
        // The carry turns trailing nines into zeros, and when it runs off the front the number
        // gains a digit. 9.96 to 1 decimal keeps "99", which becomes "00", then "100" with point
        // 2, which is 10.
        long i = keep - 1;
        while (i >= 0 && digits[size_t(i)] == '9') digits[size_t(i--)] = '0';
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            ++point;
        } else {
            ++digits[size_t(i)];
        }
    }
    // The cut or the carry can leave zeros at the end, and isZero and the size test above rely on
    // normalized digits.
    normalize();
}

double Digits::toDouble() const {
    if (isZero()) return 0.0;
    const std::string text = "0." + digits + "e" + std::to_string(point);
    double d = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return d;
}

// Gives v divided by 10^scale without any floating-point step: 12345 with scale 4 has digits
// "12345" and point 1, so 1.2345. Zero ends up with no digits.
static Digits digitsOfUnsigned(uint64_t v, int scale) {
    Digits d;
    d.digits = std::to_string(v);
    d.point = int(d.digits.size()) - scale;
    d.normalize();
    return d;
}

SignedDigits digitsOfDouble(double v, int significant) {
    if (!std::isfinite(v)) throw Error(errc::Overflow);
    SignedDigits r;
    // Leaves before the sign is read, so a negative zero comes out as plain zero.
    if (v == 0.0) return r;
    r.negative = v < 0;
    char buf[64];
    // Scientific form with significant - 1 decimals yields exactly `significant` digits, already
    // rounded. At 15 digits the sum 0.1 + 0.2 reads as 0.3.
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v),
                                   std::chars_format::scientific, significant - 1);
    const std::string_view text(buf, size_t(res.ptr - buf));
    const size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.') r.magnitude.digits += text[i];
    int exponent = 0;
    // from_chars does not accept a leading plus, so a "+" after the "e" is stepped over; a minus
    // is left for it to read.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(),
                    exponent);
    // Scientific form has one digit before its point while Digits has none, hence the 1: 150 is
    // written 1.50...e+02 and becomes "15" with point 3.
    r.magnitude.point = exponent + 1;
    r.magnitude.normalize();
    return r;
}

SignedDigits digitsOf(const Variant& v) {
    const auto fromInteger = [](int64_t i) {
        SignedDigits r;
        r.negative = i < 0;
        // Negating as unsigned keeps the lowest int64_t valid, whose magnitude does not fit the
        // signed type. The Currency case does the same.
        r.magnitude = digitsOfUnsigned(i < 0 ? uint64_t(0) - uint64_t(i) : uint64_t(i), 0);
        return r;
    };
    switch (v.type()) {
        case VarType::Byte:
            return fromInteger(v.byteValue());
        case VarType::Integer:
            return fromInteger(v.integerValue());
        case VarType::Long:
            return fromInteger(v.longValue());
        case VarType::Boolean:
            return fromInteger(v.boolValue() ? -1 : 0);
        case VarType::Single:
            // Widening to double is exact and so exposes the noise: a Single 0.1 becomes
            // 0.100000001490116..., which 7 digits bring back to 0.1.
            return digitsOfDouble(double(v.singleValue()), 7);
        case VarType::Double:
            return digitsOfDouble(v.doubleValue(), 15);
        case VarType::Date:
            return digitsOfDouble(v.dateValue(), 15);
        case VarType::Currency: {
            const int64_t raw = v.currencyValue().raw;
            SignedDigits r;
            r.negative = raw < 0;
            r.magnitude =
                digitsOfUnsigned(raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw), 4);
            return r;
        }
        case VarType::Decimal: {
            // The exact digits of the decimal, "-ddd.ddd".
            const std::string text = v.decimalValue().toString().toStdString();
            SignedDigits r;
            size_t i = 0;
            if (i < text.size() && text[i] == '-') {
                r.negative = true;
                ++i;
            }
            // Stays -1 until a "." is met; without one, every digit belongs to the integer part.
            // "-12.50" collects "1250" with point 2, normalized to "125".
            int point = -1;
            for (; i < text.size(); ++i) {
                if (text[i] == '.')
                    point = int(r.magnitude.digits.size());
                else
                    r.magnitude.digits += text[i];
            }
            r.magnitude.point = point < 0 ? int(r.magnitude.digits.size()) : point;
            r.magnitude.normalize();
            if (r.magnitude.isZero()) r.negative = false;
            return r;
        }
        default:
            throw Error(errc::TypeMismatch);
    }
}

// ---- Reading a number section --------------------------------------------------------------

namespace {

// The part only moves forward while a section is read: "." leads from Integer to Fraction, and an
// exponent mark leads from either to Exponent. The same placeholder character means something
// different in each.
enum class Part { Integer, Fraction, Exponent };

struct Token {
    enum Kind { Literal, Zero, Hash, Point, Percent, Comma, Exponent } kind;
    Part part = Part::Integer;
    QString text;             // Literal: its characters; Exponent: "E" or "e" as written
    bool alwaysSign = false;  // Exponent written with "+"
};

// What rendering must know before it emits its first token: scaling, rounding and the alignment of
// digits depend on counts that are complete only once the whole section has been read.
struct Layout {
    std::vector<Token> tokens;
    int integerPlaceholders = 0;
    std::vector<bool> fractionZeros;  // per fraction placeholder: true for "0"
    int exponentPlaceholders = 0;
    int exponentZeros = 0;
    int percents = 0;
    int scaleCommas = 0;  // commas after the last integer placeholder divide by 1000 each
    bool grouping = false;
    bool hasPoint = false;
    bool hasExponent = false;
};

Layout readLayout(QStringView s) {
    Layout l;
    Part part = Part::Integer;
    const auto literal = [&](QString text) {
        if (!l.tokens.empty() && l.tokens.back().kind == Token::Literal)
            l.tokens.back().text += text;
        else
            l.tokens.push_back({Token::Literal, part, std::move(text)});
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"') {
            const qsizetype end = s.indexOf(u'"', i + 1);
            // A quote that is never closed takes the rest of the section as literal text.
            const qsizetype stop = end < 0 ? s.size() : end;
            literal(s.mid(i + 1, stop - i - 1).toString());
            i = stop;
        } else if (c == u'\\') {
            // A backslash at the very end has nothing to escape and shows nothing.
            if (i + 1 < s.size()) literal(QString(s[++i]));
        } else if (c == u'0' || c == u'#') {
            l.tokens.push_back({c == u'0' ? Token::Zero : Token::Hash, part, {}});
            if (part == Part::Integer) {
                ++l.integerPlaceholders;
            } else if (part == Part::Fraction) {
                l.fractionZeros.push_back(c == u'0');
            } else {
                ++l.exponentPlaceholders;
                if (c == u'0') ++l.exponentZeros;
            }
        } else if (c == u'.' && part == Part::Integer) {
            // Only the first "." is the decimal point. Later ones, and commas after it, fall
            // through to the literal branch.
            l.tokens.push_back({Token::Point, part, {}});
            l.hasPoint = true;
            part = Part::Fraction;
        } else if (c == u',' && part == Part::Integer) {
            l.tokens.push_back({Token::Comma, part, {}});
        } else if (c == u'%') {
            l.tokens.push_back({Token::Percent, part, {}});
            ++l.percents;
        } else if ((c == u'E' || c == u'e') && part != Part::Exponent && i + 1 < s.size() &&
                   (s[i + 1] == u'+' || s[i + 1] == u'-')) {
            // "E" or "e" counts as an exponent only with a sign right after it, and only once;
            // otherwise it is an ordinary letter.
            l.tokens.push_back({Token::Exponent, part, QString(c), s[i + 1] == u'+'});
            l.hasExponent = true;
            part = Part::Exponent;
            ++i;
        } else {
            literal(QString(c));
        }
    }
    // A comma with an integer placeholder after it asks for grouping; one after the last
    // integer placeholder scales the number down by a thousand.
    int placeholdersAfter = l.integerPlaceholders;
    // In "#,##0," the first comma still has three placeholders after it and turns grouping on,
    // while the last has none and divides by 1000.
    for (const Token& t : l.tokens) {
        if (t.part != Part::Integer) break;
        if (t.kind == Token::Zero || t.kind == Token::Hash) {
            --placeholdersAfter;
        } else if (t.kind == Token::Comma) {
            if (placeholdersAfter > 0)
                l.grouping = true;
            else
                ++l.scaleCommas;
        }
    }
    if (l.hasExponent) l.grouping = false;
    return l;
}

}  // namespace

// ---- Rendering -----------------------------------------------------------------------------

QString renderNumber(QStringView section, Digits value, const Locale& locale, bool* showsZero) {
    const Layout l = readLayout(section);
    const int fractionPlaces = int(l.fractionZeros.size());

    // Scaling only moves the point: 0.256 under "0%" becomes 25.6 and shows 26%, and 1500 under
    // "0," becomes 1.5 and shows 2. It must come before rounding. Zero keeps point 0, or it would
    // gain integer digits below.
    if (!value.isZero()) value.point += 2 * l.percents - 3 * l.scaleCommas;
    long exponent = 0;
    if (l.hasExponent && !value.isZero()) {
        // The mantissa gets as many integer digits as there are integer placeholders; a
        // rounding that carries into a new digit moves the exponent instead.
        const int k = l.integerPlaceholders;
        // Under "0.00E+00", 12345 gets exponent 4 and mantissa 1.23. 9.999 rounds up to 10, so its
        // point passes k and it shows as 1.00E+01.
        exponent = long(value.point) - k;
        value.point = k;
        value.roundTo(fractionPlaces);
        if (value.point > k) {
            exponent += value.point - k;
            value.point = k;
        }
    } else {
        value.roundTo(fractionPlaces);
    }
    if (showsZero) *showsZero = value.isZero();

    std::string integer;
    if (value.point > 0) {
        // The digits may end before the point, so the rest is filled with zeros: "15" with point 4
        // gives "1500". Below 1 the string stays empty, which is why "#.0" shows 0.5 as ".5".
        integer = value.digits.substr(0, size_t(value.point));
        integer.resize(size_t(value.point), '0');
    }
    const auto fractionDigit = [&](int i) -> char {
        // Places outside the stored digits read as zero on both sides: 0.05 is "5" with point -1,
        // so place 0 is '0' and place 1 is '5'.
        const long index = long(value.point) + i;
        return index >= 0 && index < long(value.digits.size()) ? value.digits[size_t(index)] : '0';
    };
    // "#" after the point shows its digit while a later digit or a later "0" still shows.
    int lastFractionShown = -1;
    // Under "0.0##", 1.5 stops after its first place, while 1.205 shows all three, including the
    // zero in the middle.
    for (int i = 0; i < fractionPlaces; ++i)
        if (l.fractionZeros[size_t(i)] || fractionDigit(i) != '0') lastFractionShown = i;

    QString out;
    const long length = long(integer.size());
    const auto emitDigit = [&](char d, long position) {
        // `position` is the number of integer digits still to come, so separators fall correctly
        // whichever placeholder emits the digit.
        out += QChar(d);
        if (l.grouping && position > 0 && position % 3 == 0) out += locale.thousandsSeparator;
    };
    const auto emitExponent = [&] {
        QString digits = QString::number(exponent < 0 ? -exponent : exponent);
        // Only the "0" placeholders of the exponent set its minimum width; a longer exponent is
        // never cut.
        if (digits.size() < l.exponentZeros)
            digits.prepend(QString(l.exponentZeros - digits.size(), u'0'));
        out += digits;
    };

    // A "0" among the integer placeholders makes every position from it to the point show a
    // digit, "#" ones too: "000###" shows 1 as "000001".
    int firstZero = l.integerPlaceholders;
    {
        int index = 0;
        for (const Token& t : l.tokens) {
            if (t.part != Part::Integer) break;
            if (t.kind == Token::Zero || t.kind == Token::Hash) {
                if (t.kind == Token::Zero) {
                    // When there is no "0", firstZero stays past the last placeholder and no
                    // padding appears.
                    firstZero = index;
                    break;
                }
                ++index;
            }
        }
    }

    int integerIndex = 0, fractionIndex = 0;
    bool exponentShown = false;
    for (const Token& t : l.tokens) {
        switch (t.kind) {
            case Token::Literal:
                out += t.text;
                break;
            case Token::Percent:
                out += u'%';
                break;
            case Token::Comma:
                break;
            case Token::Point:
                // Without integer placeholders the integer digits still show, before the point.
                if (l.integerPlaceholders == 0)
                    for (long j = 0; j < length; ++j) emitDigit(integer[size_t(j)], length - 1 - j);
                // The separator shows even when no fraction digit follows: 3 under "#.#" gives
                // "3.".
                out += locale.decimalSeparator;
                break;
            case Token::Exponent:
                out += t.text;
                if (exponent < 0)
                    out += u'-';
                else if (t.alwaysSign)
                    out += u'+';
                if (l.exponentPlaceholders == 0) emitExponent();
                break;
            case Token::Zero:
            case Token::Hash:
                if (t.part == Part::Integer) {
                    // Digits are matched to placeholders from the right. For 12345 under "#,##0"
                    // the first placeholder has position 3, so the loop emits "1" and the
                    // placeholder then emits "2" and the separator, giving "12,345" in the end.
                    const long position = l.integerPlaceholders - 1 - integerIndex;
                    // Digits beyond the placeholders all go to the first one.
                    if (integerIndex == 0)
                        for (long j = 0; j < length - 1 - position; ++j)
                            emitDigit(integer[size_t(j)], length - 1 - j);
                    // A position beyond the number's length shows a padding zero from the first
                    // "0" on, and nothing before it. Padding is grouped too: 5 under "0,000" shows
                    // "0,005".
                    if (position < length)
                        emitDigit(integer[size_t(length - 1 - position)], position);
                    else if (integerIndex >= firstZero)
                        emitDigit('0', position);
                    ++integerIndex;
                } else if (t.part == Part::Fraction) {
                    const int i = fractionIndex++;
                    if (i <= lastFractionShown) out += QChar(fractionDigit(i));
                } else if (!exponentShown) {
                    // The first exponent placeholder emits the whole exponent and the later ones
                    // add nothing, since padding has already counted them.
                    emitExponent();
                    exponentShown = true;
                }
                break;
        }
    }
    return out;
}

}  // namespace automation::format_detail
