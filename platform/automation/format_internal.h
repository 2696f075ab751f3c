// The pieces of the display-format language shared by its files: the sections of a format,
// what kind of value a section formats, numbers as decimal digit strings, and the renderers
// for numbers, dates and texts. Private to format*.cpp.
#pragma once

#include <QString>
#include <QStringView>
#include <string>
#include <vector>

#include "locale.h"
#include "variant.h"

namespace automation::format_detail {

// A section is read by the first placeholders it holds: digit placeholders make it a number
// section, "@" or "&" a text section, date tokens a date section, "<", ">" or "!" alone a text
// section; anything else only shows its literal characters.
enum class SectionKind { Literal, Number, Date, Text };

// The sections separated by ";" outside quotes and after-backslash characters.
std::vector<QStringView> splitSections(QStringView format);
SectionKind classify(QStringView section);
// The length of the date token starting at section[i], 0 when there is none.
int dateTokenLength(QStringView section, qsizetype i);

// A non-negative magnitude as decimal digits: value = 0.d1 d2 d3 ... x 10^point, the digits
// without leading or trailing zeros; zero has no digits.
struct Digits {
    std::string digits;
    int point = 0;

    bool isZero() const { return digits.empty(); }
    // Rounded half away from zero to `decimals` places after the decimal point (negative:
    // to tens, hundreds, ...), as the format language rounds what it shows.
    void roundTo(int decimals);
    void normalize();
    double toDouble() const;
};

// A number split into sign and digits, as the format language sees the value.
struct SignedDigits {
    bool negative = false;
    Digits magnitude;
};

// The digits of a numeric variant (Byte, Integer, Long, Single, Double, Currency, Decimal,
// Boolean as -1/0, Date as its serial). Doubles and dates count 15 significant digits and
// Singles 7, so that the binary noise of a value never decides how it rounds. A NaN or an
// infinity raises error 6.
SignedDigits digitsOf(const Variant& v);
SignedDigits digitsOfDouble(double v, int significant);

// The section rendered for a magnitude; the caller decides on a minus sign. `showsZero` tells
// whether the number shown, once scaled and rounded, is zero.
QString renderNumber(QStringView section, Digits value, const Locale& locale,
                     bool* showsZero = nullptr);
// The section rendered for a date serial; raises error 6 outside the calendar.
QString renderDate(QStringView section, double serial, const Locale& locale, int firstDayOfWeek,
                   int firstWeekOfYear);
// The section rendered for a text (@ & < > !).
QString renderText(QStringView section, const QString& text);
// Only the literal characters of a section (quotes and backslashes resolved).
QString renderLiteral(QStringView section);

}  // namespace automation::format_detail
