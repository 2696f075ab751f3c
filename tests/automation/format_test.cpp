// Display formats: the formats the fields set themselves, numbers, sections, literals, texts,
// dates and times under both locales, the named formats, and the values each kind meets.
#include "automation/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "automation/datetime.h"
#include "automation/error.h"
#include "automation/object.h"

using namespace automation;

// Failures show the texts, not their UTF-16 units.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// The two texts are pointers to string literals, which live as long as the program, so copying a
// row is cheap and leaves nothing dangling. UTF-16 literals let Japanese text stand in the tables
// as it is.
struct Case {
    Variant value;
    const char16_t* format;
    const char16_t* expected;
};

// Formats each row and compares the texts. A mismatch does not stop the loop, and the trace adds
// the format string to the failure message. The locale is passed explicitly, so the tables do not
// depend on which one is current.
void expectAll(const std::vector<Case>& cases, const Locale& locale = Locale::japanese()) {
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.format).toStdString());
        EXPECT_EQ(formatValue(c.value, QString::fromUtf16(c.format), locale),
                  QString::fromUtf16(c.expected));
    }
}

// Builds a date value from its parts. They must form a real date, since the result is dereferenced
// at once. Without a time the value is midnight, which the general date format shows as a date
// alone.
Variant at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return Variant::date(*dateTimeFromParts(y, mo, d, h, mi, s));
}

// Wednesday 30 June 2004, 14:05:09.
const Variant kWed = at(2004, 6, 30, 14, 5, 9);

// An object whose default member holds a value, as a field hands out its Value.
class Holder : public Object {
public:
    // Public so that a test can change what the object yields between two calls.
    Variant value;
    const ClassInfo& classInfo() const override {
        using M = Members<Holder>;
        // Built once, on the first call, and shared by all Holder objects. The getter captures
        // nothing and receives the object as its argument, so it reads the current value of
        // whichever object is asked.
        static const ClassInfo info(
            QStringLiteral("Holder"),
            {M::property(
                QStringLiteral("Value"), [](Holder& h) { return h.value; }, {}, true)});
        return info;
    }
};

// Returns the number of the error raised, or 0 if formatting succeeds; the text itself is dropped.
// The first day of the week is a parameter so that a value out of range can be tried.
int errorOf(const Variant& v, const char16_t* format, int firstDayOfWeek = 1) {
    try {
        formatValue(v, QString::fromUtf16(format), Locale::japanese(), firstDayOfWeek);
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

}  // namespace

// Covers how each kind of value meets a format that suits it or not. Text is read as a date where
// the format asks for one, so "2004/6/3" gains its zeros, but a blank mask such as "____/__/__"
// cannot be read and comes back unchanged. Empty and Null give empty text in these rows. With an
// empty format a Decimal loses its trailing zeros, while the text "0012.50" stays as it is.
TEST(Format, TheFormatsFieldsSetThemselvesAreExact) {
    expectAll({
        {Variant(u"O'Brien"), u"@", u"O'Brien"},
        {Variant(u" a  b "), u"@", u" a  b "},
        {Variant(u""), u"@", u""},
        {Variant(), u"@", u""},
        {Variant::null(), u"@", u""},
        {Variant(u"山田ｱ"), u"@", u"山田ｱ"},
        {kWed, u"yyyy/mm/dd", u"2004/06/30"},
        {at(2004, 6, 3), u"yyyy/mm/dd", u"2004/06/03"},
        {Variant(u"2004/6/3"), u"yyyy/mm/dd", u"2004/06/03"},
        {Variant(), u"yyyy/mm/dd", u""},
        {Variant(u""), u"yyyy/mm/dd", u""},
        {Variant(u"____/__/__"), u"yyyy/mm/dd", u"____/__/__"},
        {kWed, u"hh:nn:ss", u"14:05:09"},
        {at(1899, 12, 30, 9, 5, 0), u"hh:nn:ss", u"09:05:00"},
        {Variant(), u"hh:nn:ss", u""},
        {kWed, u"yyyymmddhhnnss", u"20040630140509"},
        {Variant(Decimal(0, 0, 1250, 2, false)), u"", u"12.5"},
        {Variant(Decimal(0, 0, 99999, 2, true)), u"", u"-999.99"},
        {Variant(), u"", u""},
        {Variant::null(), u"", u""},
        {Variant(u"0012.50"), u"", u"0012.50"},
        {kWed, u"", u"2004/06/30 14:05:09"},
        {Variant(true), u"", u"True"},
    });
}

// Ties go away from zero here, unlike Decimal::round, which goes to the even neighbour: -2.5 shows
// as -3, not -2. Rounding works on the decimal digits of the value and not on its binary form, so
// 2.345 counts as a true tie and gives 2.35.
TEST(Format, DigitPlaceholdersRoundHalfAwayFromZeroOnTheDecimalDigits) {
    // "0" forces a digit and "#" shows one only if needed, but the point stays, hence "5." and
    // ".5". Whole digits are not cut off when placeholders run out: 12.5 under ".00" is 12.50. The
    // minus sign goes when nothing but zero is left, so -0.4 is "0" under "0" and "-0.4" under
    // "0.0". True counts as -1, and a date as its day number, where 14:05:09 is 0.59 of a day.
    expectAll({
        {Variant(2.345), u"#.##", u"2.35"},  // 2.34499999... as a double
        {Variant(2.344), u"#.##", u"2.34"},
        {Variant(1.25), u"0.0", u"1.3"},
        {Variant(-2.5), u"0", u"-3"},
        {Variant(0.075), u"$#.##", u"$.08"},
        {Variant(0.1 + 0.2), u"0.0000000000000000", u"0.3000000000000000"},
        {Variant(9.995), u"0.00", u"10.00"},
        {Variant(Decimal(0, 0, 125, 3, false)), u"0.00", u"0.13"},
        {Variant(Currency{123456789}), u"#,##0.000", u"12,345.679"},
        {Variant(1.1f), u"0.000000000", u"1.100000000"},  // a Single counts 7 digits
        {Variant(5.0), u"#.##", u"5."},
        {Variant(0.5), u"#.##", u".5"},
        {Variant(0.0), u"#", u""},
        {Variant(0.0), u"0", u"0"},
        {Variant(0.4), u"#", u""},
        {Variant(0.6), u"#", u"1"},
        {Variant(1.5), u"0.0#", u"1.5"},
        {Variant(1.5), u"0.#0", u"1.50"},
        {Variant(5), u"00000", u"00005"},
        {Variant(12.5), u".00", u"12.50"},
        {Variant(-0.4), u"0", u"0"},
        {Variant(-0.4), u"0.0", u"-0.4"},
        {Variant(1e20), u"0", u"100000000000000000000"},
        {Variant(int16_t(-32768)), u"0", u"-32768"},
        {Variant(Currency{std::numeric_limits<int64_t>::min()}), u"0.0000",
         u"-922337203685477.5808"},
        {Variant(Decimal(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, false)), u"#,##0",
         u"79,228,162,514,264,337,593,543,950,335"},
        {Variant(true), u"0", u"-1"},
        {kWed, u"0.00", u"38168.59"},
    });
}

// A comma between digit placeholders groups by thousands; one after the last whole-number
// placeholder divides by 1000 instead. "#,##0,," does both: 1234567890 becomes 1234.56789, rounds
// to 1235 and shows as 1,235. Division comes before rounding, so 400 under "0," is 0.4 and shows
// 0. Each percent sign multiplies by 100, so 0.001 under "0%%" is 10. Zeros forced by the format
// are grouped as well, as in 0,005.
TEST(Format, CommasGroupOrScaleAndPercentMultiplies) {
    expectAll({
        {Variant(1234567.891), u"#,##0.00", u"1,234,567.89"},
        {Variant(-1234), u"#,##0", u"-1,234"},
        {Variant(0.0), u"#,##0", u"0"},
        {Variant(5), u"0,000", u"0,005"},
        {Variant(123), u"#,##0", u"123"},
        {Variant(1234567890.0), u"#,##0,,", u"1,235"},
        {Variant(1234567), u"0,", u"1235"},
        {Variant(1234567), u"0,.00", u"1234.57"},
        {Variant(400), u"0,", u"0"},
        {Variant(0.256), u"0.0%", u"25.6%"},
        {Variant(0.5), u"0%", u"50%"},
        {Variant(0.001), u"0%%", u"10%%"},
        {Variant(1234567), u"#,##0", u"1,234,567"},
    });
}

// The placeholders before the point set how many whole digits the mantissa has: "00.0E+0" turns
// 12345 into 12.3E+3. Rounding can carry into a new digit, and the exponent must then follow:
// 9.999 rounds to 10.00 and is shown as 1.00E+01. "E+" writes the sign of every exponent, "E-"
// only a negative one, and the zeros after it give the least number of exponent digits.
TEST(Format, ExponentForms) {
    expectAll({
        {Variant(12345), u"0.0000E+000", u"1.2345E+004"},
        {Variant(12345), u"0.00E+00", u"1.23E+04"},
        {Variant(12345), u"0.00E-00", u"1.23E04"},
        {Variant(0.00012), u"0.00E-00", u"1.20E-04"},
        {Variant(0.00012), u"0.00E+00", u"1.20E-04"},
        {Variant(9.999), u"0.00E+00", u"1.00E+01"},
        {Variant(0.0), u"0.00E+00", u"0.00E+00"},
        {Variant(12345), u"0.0e+0", u"1.2e+4"},
        {Variant(12345), u"00.0E+0", u"12.3E+3"},
        {Variant(1.0), u"0.0E+#", u"1.0E+0"},
        {Variant(-12345), u"0.0E+00", u"-1.2E+04"},
    });
}

// Digits fill the placeholders from the right and literals keep their places. In "###-####" the
// number 1234 uses only the last group, so the leading "-" in the result is the literal hyphen and
// not a sign. An escaped percent sign does not multiply, a quoted semicolon does not start a new
// section, and a backslash at the very end adds nothing.
TEST(Format, LiteralsAndCharactersThatStandForThemselves) {
    expectAll({
        {Variant(5551234567.0), u"(000) 000-0000", u"(555) 123-4567"},
        {Variant(1234), u"###-####", u"-1234"},
        {Variant(5), u"$-+() 0", u"$-+() 5"},
        {Variant(5), u"\\#0\\%", u"#5%"},
        {Variant(5), u"\"No. \"0", u"No. 5"},
        {Variant(5), u"0\" kg", u"5 kg"},  // an unclosed quote runs to the end
        {Variant(5), u"0\\", u"5"},
        {Variant(1234), u"#,##0 円", u"1,234 円"},
        {Variant(5), u"\"a;b\"0", u"a;b5"},
        {Variant(5), u"0\\;0", u"0;5"},  // an escaped ";" is a literal between placeholders
    });
}

TEST(Format, SectionsForPositiveNegativeZeroAndNull) {
    // The sections are for positive, negative, zero and Null, in that order. Every letter is
    // escaped so that it is shown and not read as a format character.
    const char16_t* four = u"0.0;(0.0);\\Z\\e\\r\\o;\\N\\u\\l\\l";
    // Empty is treated as zero and Null has its own section. When the negative section is empty
    // the first one is used and the minus sign comes back, so -5 under "0;;\Z" is -5. Null does
    // not fall back like that: with a missing or empty fourth section it gives empty text. In
    // "0;-0;0;0;ignored" the minus is a literal of the second section, and the fifth section has
    // no effect.
    expectAll({
        {Variant(5), four, u"5.0"},
        {Variant(-5), four, u"(5.0)"},  // the negative section carries no sign of its own
        {Variant(0), four, u"Zero"},
        {Variant(), four, u"Zero"},
        {Variant::null(), four, u"Null"},
        {Variant(-0.04), four, u"(0.0)"},  // chosen by the value, not by what it rounds to
        {Variant(0.04), four, u"0.0"},
        {Variant(-5), u"0;", u"-5"},  // an empty section falls back to the first
        {Variant(0), u"0;-0;", u"0"},
        {Variant(-5), u"0;;\\Z", u"-5"},
        {Variant::null(), u"0", u""},
        {Variant::null(), u"0;;;", u""},
        {Variant(5), u"\\P\\o\\s;\\N\\e\\g", u"Pos"},
        {Variant(-5), u"\\P\\o\\s", u"-Pos"},
        {Variant(0), u"0;-0;\"none\";", u"none"},
        {Variant(-3), u"0;-0;0;0;ignored", u"-3"},
    });
}

// Characters fill the placeholders from the right, or from the left after "!". An unfilled "@"
// becomes a space, an unfilled "&" nothing. Text that is too long is not cut: the surplus gathers
// at the end that is filled last, so abcde gives abc-de under "@@-@@" and ab-cde with "!". A
// second section serves both empty text and Null. "<" and ">" change the case even with no
// placeholder present.
TEST(Format, TextPlaceholdersAndCase) {
    expectAll({
        {Variant(u"abc"), u"@@@@@", u"  abc"},
        {Variant(u"abc"), u"!@@@@@", u"abc  "},
        {Variant(u"abc"), u"&&&&&", u"abc"},
        {Variant(u"abc"), u"!&&&&&", u"abc"},
        {Variant(u"abcdef"), u"@@@", u"abcdef"},
        {Variant(u"abcdef"), u"!@@@", u"abcdef"},
        {Variant(u"abcde"), u"@@-@@", u"abc-de"},
        {Variant(u"abcde"), u"!@@-@@", u"ab-cde"},
        {Variant(1012043), u"@@@-@@@@", u"101-2043"},
        {Variant(12.5), u"@@@@@@", u"  12.5"},
        {Variant(u"AbC"), u"<", u"abc"},
        {Variant(u"AbC"), u">", u"ABC"},
        {Variant(u"AbC"), u">@@@@", u" ABC"},
        {Variant(u"ab"), u"\"[\"@@@\\]", u"[ ab]"},
        {Variant(u""), u"@;\\(\\e\\m\\p\\t\\y\\)", u"(empty)"},
        {Variant::null(), u"@;\"(null)\"", u"(null)"},
        {Variant(u"x"), u"@;\"(empty)\"", u"x"},
        {Variant(true), u">@", u"TRUE"},
    });
}

// The length of a run of letters selects the token, in either case. At most six d's make one
// token, so eight give the long date followed by the two-digit day. "m" is the minute after an
// hour token, even with a quoted literal between them, and otherwise the month. An AM/PM mark
// anywhere switches the hours to twelve, with both midnight and noon shown as 12.
TEST(Format, DateTokensUnderTheJapaneseLocale) {
    // Day 0 is 1899/12/30, so the number 5 is 1900/01/04. In a negative value the fraction still
    // counts forward within its day: -1.25 is day -1 at 06:00, not 18:00. "c" leaves out the time
    // at midnight and the date on day 0, so 0.5 is just 12:00:00. Text may also hold a day number,
    // as "38168" does; text that is neither a date nor a number comes back unchanged.
    expectAll({
        {kWed, u"yy/m/d", u"04/6/30"},
        {kWed, u"YYYY-MM-DD", u"2004-06-30"},
        {kWed, u"ddd", u"水"},
        {kWed, u"dddd", u"水曜日"},
        {kWed, u"aaa", u"水"},
        {kWed, u"aaaa", u"水曜日"},
        {kWed, u"mmm", u"6"},
        {kWed, u"mmmm", u"6月"},
        {kWed, u"ddddd", u"2004/06/30"},
        {kWed, u"dddddd", u"2004年6月30日"},
        {kWed, u"q", u"2"},
        {kWed, u"y", u"182"},
        {kWed, u"w", u"4"},
        {kWed, u"ww", u"27"},
        {kWed, u"h:n:s", u"14:5:9"},
        {kWed, u"hh:mm", u"14:05"},  // m after an hour is the minute
        {kWed, u"hh\"時\"mm\"分\"", u"14時05分"},
        {kWed, u"mm/dd hh", u"06/30 14"},
        {kWed, u"h:nn AM/PM", u"2:05 PM"},
        {kWed, u"h:nn am/pm", u"2:05 pm"},
        {kWed, u"h A/P", u"2 P"},
        {kWed, u"h a/p", u"2 p"},
        {kWed, u"hh AMPM", u"02 午後"},
        {at(2004, 6, 30, 0, 30), u"h:nn AM/PM", u"12:30 AM"},
        {at(2004, 6, 30, 12, 0), u"h AM/PM", u"12 PM"},
        {kWed, u"ttttt", u"14:05:09"},
        {kWed, u"c", u"2004/06/30 14:05:09"},
        {at(2004, 6, 30), u"c", u"2004/06/30"},
        {Variant::date(0.5), u"c", u"12:00:00"},
        {kWed, u"\"d\"d \\h", u"d30 h"},
        {kWed, u"dddddddd", u"2004年6月30日30"},
        {Variant::date(-1.25), u"yyyy/mm/dd hh:nn", u"1899/12/29 06:00"},
        {Variant(5), u"yyyy/mm/dd", u"1900/01/04"},
        {Variant(u"38168"), u"yyyy/mm/dd", u"2004/06/30"},
        {Variant(u"abc"), u"yyyy", u"abc"},
        {Variant::null(), u"yyyy/mm/dd", u""},
        {Variant(-1), u"yyyy/mm/dd", u"1899/12/29"},  // dates keep their own sign
    });
}

// The locale supplies the names, the day and time marks and the layout of "ddddd", "dddddd" and
// "ttttt". It also decides how text is read: "6/30/2004" is taken as month, day, year.
TEST(Format, DateTokensUnderTheUsLocale) {
    expectAll(
        {
            {kWed, u"ddd", u"Wed"},
            {kWed, u"dddd", u"Wednesday"},
            {kWed, u"mmm", u"Jun"},
            {kWed, u"mmmm", u"June"},
            {kWed, u"ddddd", u"6/30/2004"},
            {kWed, u"dddddd", u"Wednesday, June 30, 2004"},
            {kWed, u"ttttt", u"2:05:09 PM"},
            {kWed, u"AMPM", u"PM"},
            {kWed, u"m/d/yy", u"6/30/04"},
            {Variant(u"6/30/2004"), u"yyyy-mm-dd", u"2004-06-30"},
        },
        Locale::enUS());
}

// The first day of the week is 1 for Sunday and 2 for Monday. The first week of the year is the
// one that holds January 1 (1), the first with at least four days in the new year (2) or the first
// full one (3). Days before that week are counted in the old year, so January 1, 2004 can be in
// week 53 or 52. "w" depends on the first day alone.
TEST(Format, WeekNumbersFollowTheFirstDayAndFirstWeek) {
    struct WeekCase {
        Variant date;
        int firstDayOfWeek, firstWeekOfYear;
        const char16_t* ww;
        const char16_t* w;
    } cases[] = {
        {at(2004, 1, 1), 1, 1, u"1", u"5"},   // Thursday, Sunday first
        {at(2004, 1, 1), 1, 2, u"53", u"5"},  // only three days of 2004 in that week
        {at(2004, 1, 1), 1, 3, u"52", u"5"},
        {at(2004, 1, 1), 2, 2, u"1", u"4"},  // weeks from Monday, four days: week 1
        {at(2004, 12, 31), 2, 2, u"53", u"5"},
        {at(2005, 1, 1), 2, 2, u"53", u"6"},
        {at(2004, 1, 4), 1, 3, u"1", u"1"},
        {at(2004, 6, 30), 0, 0, u"27", u"4"},  // 0: the locale's Sunday and January 1
    };
    for (const WeekCase& c : cases) {
        // Both settings are packed into one number for the trace: first day 1 with first week 2
        // shows as 12.
        SCOPED_TRACE(c.firstDayOfWeek * 10 + c.firstWeekOfYear);
        EXPECT_EQ(
            formatValue(c.date, u"ww", Locale::japanese(), c.firstDayOfWeek, c.firstWeekOfYear),
            QString::fromUtf16(c.ww));
        EXPECT_EQ(
            formatValue(c.date, u"w", Locale::japanese(), c.firstDayOfWeek, c.firstWeekOfYear),
            QString::fromUtf16(c.w));
    }
}

// Names are matched without regard to case. Currency takes its symbol and number of decimals from
// the locale, so -1234.5 in yen has none and the tie rounds away from zero to -¥1,235. Any value
// but zero is Yes, True or On, even -0.5. Empty counts as zero for the numeric names but gives
// empty text for a date name.
TEST(Format, NamedFormats) {
    expectAll({
        {Variant(1234567.891), u"General Number", u"1234567.891"},
        {Variant(1234567.891), u"Currency", u"¥1,234,568"},
        {Variant(-1234.5), u"Currency", u"-¥1,235"},
        {Variant(1234567.891), u"Fixed", u"1234567.89"},
        {Variant(0.5), u"Fixed", u"0.50"},
        {Variant(1234567.891), u"Standard", u"1,234,567.89"},
        {Variant(1234567.891), u"standard", u"1,234,567.89"},
        {Variant(0.12345), u"Percent", u"12.35%"},
        {Variant(1234.5), u"Scientific", u"1.23E+03"},
        {Variant(0), u"Yes/No", u"No"},
        {Variant(5), u"Yes/No", u"Yes"},
        {Variant(true), u"True/False", u"True"},
        {Variant(0.0), u"True/False", u"False"},
        {Variant(-0.5), u"On/Off", u"On"},
        {Variant(), u"On/Off", u"Off"},
        {Variant(u"12.5"), u"Fixed", u"12.50"},
        {Variant(u"abc"), u"Fixed", u"abc"},
        {Variant::null(), u"Fixed", u""},
        {Variant(), u"Fixed", u"0.00"},
        {kWed, u"General Number", u"38168.5869097222"},
        {kWed, u"General Date", u"2004/06/30 14:05:09"},
        {kWed, u"Long Date", u"2004年6月30日"},
        {kWed, u"Medium Date", u"04-06-30"},
        {kWed, u"Short Date", u"2004/06/30"},
        {kWed, u"Long Time", u"14:05:09"},
        {kWed, u"Medium Time", u"02:05 午後"},
        {kWed, u"Short Time", u"14:05"},
        {Variant(), u"Short Date", u""},
        {Variant(u"2004/6/3"), u"Long Date", u"2004年6月3日"},
    });
    // The same moment and similar amounts, limited to names whose result depends on the locale.
    // The medium date differs in the order of its parts as well as in the month name.
    expectAll(
        {
            {Variant(1234.567), u"Currency", u"$1,234.57"},
            {kWed, u"Long Date", u"Wednesday, June 30, 2004"},
            {kWed, u"Medium Date", u"30-Jun-04"},
            {kWed, u"Short Date", u"6/30/2004"},
            {kWed, u"Long Time", u"2:05:09 PM"},
            {kWed, u"Medium Time", u"02:05 PM"},
            {kWed, u"General Date", u"6/30/2004 2:05:09 PM"},
        },
        Locale::enUS());
}

// Spaces around a number are ignored, and the sign read from the text selects the section, so " -5
// " gives (5). "&H10" is read as hexadecimal 16, although Decimal::parse refuses it. Text that
// reads as a date is not turned into a day number under a numeric format, unlike a real date
// value. Empty text stays empty, while an Empty value is formatted as zero.
TEST(Format, TextsAreFormattedAsTheNumbersOrDatesTheyReadAs) {
    expectAll({
        {Variant(u"1234.5"), u"#,##0.00", u"1,234.50"},
        {Variant(u" -5 "), u"0;(0)", u"(5)"},
        {Variant(u"&H10"), u"000", u"016"},
        {Variant(u"abc"), u"0.00", u"abc"},
        {Variant(u""), u"0.00", u""},
        {Variant(u"2004/06/30"), u"0.00", u"2004/06/30"},
        {Variant(u"2004/06/30 14:05:09"), u"hh:nn", u"14:05"},
        {Variant(), u"0.00", u"0.00"},
    });
}

TEST(Format, FailuresRaiseTheirErrors) {
    EXPECT_EQ(errorOf(Variant(SafeArray::fromVector({Variant(1)})), u"0"), errc::TypeMismatch);
    // 8 is refused even though the format "0" has no use for weeks, so the argument is checked
    // regardless of the format.
    EXPECT_EQ(errorOf(Variant(1), u"0", 8), errc::InvalidProcedureCall);
    // 1e10 overflows only when it has to become a date; under "0", two lines further down, the
    // same number is formatted without an error.
    EXPECT_EQ(errorOf(Variant(1e10), u"yyyy"), errc::Overflow);
    EXPECT_EQ(errorOf(Variant(std::nan("")), u"0"), errc::Overflow);
    EXPECT_EQ(errorOf(Variant(1e10), u"0"), 0);
    // A value that itself holds an error is shown as text and raises nothing.
    EXPECT_EQ(formatValue(Variant::error(5), u"0", Locale::japanese()), u"Error 5");
}

// The object is asked for its default value, and the result is formatted as if it had been passed
// directly: 12345 at scale 1 is 1234.5 and shows as 1,234.50.
TEST(Format, AnObjectIsFormattedByItsDefaultValue) {
    auto holder = std::make_shared<Holder>();
    holder->value = Variant(Decimal(0, 0, 12345, 1, false));
    EXPECT_EQ(formatValue(Variant(ObjectRef(holder)), u"#,##0.00", Locale::japanese()),
              u"1,234.50");
    // The Variant made below refers to this same object, so it sees the new value. An array from
    // the default member fails exactly as an array passed directly does, while a reference to no
    // object has an error of its own.
    holder->value = Variant(SafeArray::fromVector({Variant(1)}));
    EXPECT_EQ(errorOf(Variant(ObjectRef(holder)), u"0"), errc::TypeMismatch);
    EXPECT_EQ(errorOf(Variant::nothing(), u"0"), errc::ObjectVariableNotSet);
}

TEST(Format, TheDefaultLocaleIsTheCurrentOne) {
    const Locale& before = Locale::current();
    // No locale is passed to formatValue below, so it must look up the current one on each call.
    // Formatting the same value twice, with a switch in between, would expose a locale kept from
    // the first call.
    Locale::setCurrent(Locale::enUS());
    const QString us = formatValue(kWed, u"dddd mmmm");
    Locale::setCurrent(Locale::japanese());
    const QString ja = formatValue(kWed, u"dddd mmmm");
    Locale::setCurrent(before);
    EXPECT_EQ(us, u"Wednesday June");
    EXPECT_EQ(ja, u"水曜日 6月");
}
