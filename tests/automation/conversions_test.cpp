// Conversions under the Japanese and the en-US locale: text read as a number or a date, numbers
// and dates written as text, and the coercions of the C* functions.
#include "automation/conversions.h"

#include <gtest/gtest.h>

#include <QDate>
#include <cmath>

#include "automation/datetime.h"
#include "automation/error.h"
#include "automation/object.h"

using namespace automation;

namespace {

// Feeds tables of values to the conversion functions and compares each result with an expectation
// written beside the input. Unreadable text comes back from parseNumber, parseDecimal and
// parseDate as an empty optional, while a value out of range, or one the C* coercions refuse,
// throws an Error whose number errorOf turns into a plain int. Expected serials are built by at
// and timeOf, and values wrapped in objects by holding. These two locales are shared by all the
// tests and are only read.
const Locale& ja = Locale::japanese();
const Locale& en = Locale::enUS();

// Gives 0 when f returns normally, so a table can write "no error" as 0 beside real error numbers.
// What f returns is discarded, and an exception of another type passes through and fails the test.
int errorOf(auto&& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

// The check is an EXPECT because gtest's fatal ASSERT cannot be used in a function that returns a
// value. The NAN fallback equals nothing, itself included, so a row built on an invalid date fails
// its comparison as well.
double at(int y, int m, int d, int h = 0, int n = 0, int s = 0) {
    auto v = dateTimeFromParts(y, m, d, h, n, s);
    EXPECT_TRUE(v.has_value());
    return v.value_or(NAN);
}
// A time of day as a fraction of a day: 14:05 is 50700 seconds, and 50700 / 86400.0 is about
// 0.5868. The divisor must stay a double, or the whole-number division would give 0 for every time
// before midnight.
double timeOf(int h, int n, int s = 0) {
    return (h * 3600 + n * 60 + s) / 86400.0;
}
int thisYear() {
    return QDate::currentDate().year();
}

// An object whose default member hands out `value`, or, when `inner` is set, another object.
class Holder : public Object {
public:
    // Another Holder may be stored here like any other value; that is how chains of default
    // members are made.
    Variant value;
    bool withDefault = true;

    // Picks one of two descriptions that differ only in the last argument of the property, which
    // makes Value the default member. Both are static, built on first use and shared by all
    // holders, so withDefault may differ from object to object.
    const ClassInfo& classInfo() const override {
        using M = Members<Holder>;
        static const ClassInfo with(
            QStringLiteral("Holder"),
            {M::property(
                QStringLiteral("Value"), [](Holder& h) { return h.value; }, {}, true)});
        static const ClassInfo without(
            QStringLiteral("Bare"),
            {M::property(QStringLiteral("Value"), [](Holder& h) { return h.value; })});
        return withDefault ? with : without;
    }
};

// Calls can be nested: holding(holding(v)) gives an object whose default value is an object whose
// default value is v. With withDefault false the value is still there, but a coercion has no
// default member to reach it by.
Variant holding(Variant v, bool withDefault = true) {
    auto h = std::make_shared<Holder>();
    h->value = std::move(v);
    h->withDefault = withDefault;
    return Variant(ObjectRef(h));
}

}  // namespace

// ---- Text read as a number ------------------------------------------------------------

TEST(TextToNumber, AcceptedForms) {
    // Signs may lead or trail, parentheses negate, and D is an exponent letter like E. For
    // "-1,000.25E2" the comma is dropped, leaving -1000.25, and the exponent multiplies it by 100
    // to give -100025.
    struct Case {
        const char16_t* text;
        double value;
        // Rows that leave this out are read under the Japanese locale; the dollar rows need en-US.
        const Locale* loc = &ja;
    } cases[] = {
        {u"0", 0},
        {u"12", 12},
        {u" 1,234.5 ", 1234.5},
        {u"\t-12.5\r\n", -12.5},
        {u"+7", 7},
        {u"7-", -7},
        {u"7+", 7},
        {u"(7.5)", -7.5},
        {u".5", 0.5},
        {u"5.", 5},
        {u"0012.50", 12.5},
        {u"1,2,3", 123},  // separators are not checked for their grouping
        {u"1E3", 1000},
        {u"1e+3", 1000},
        {u"1.5D-2", 0.015},
        {u"-1,000.25E2", -100025},
        {u"-0", 0},
        {u"-0.000", 0},
        {u"1E-400", 0},  // too small for a Double: zero
        {u"-1E-400", 0},
        {u"¥1,000", 1000},
        {u"-¥1,000", -1000},
        {u"¥-1,000", -1000},
        {u"1000¥", 1000},
        {u"$1,234.50", 1234.5, &en},
        {u"(1,234.50$)", -1234.5, &en},
        {u"0.1", 0.1},
        {u"123456789012345678901234567890", 123456789012345678901234567890.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        auto v = parseNumber(QString::fromUtf16(c.text), *c.loc);
        // Fatal, because the lines below dereference v.
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(v->type(), VarType::Double);
        // Compared exactly, not within a tolerance: the text must become the same double the
        // compiler makes of the literal, even for the 30-digit row.
        EXPECT_EQ(v->doubleValue(), c.value);
        if (c.value == 0) {
            // The comparison above cannot see this, since -0.0 == 0.0. Rows such as "-0" and
            // "-1E-400" would pass it with the sign still set.
            EXPECT_FALSE(std::signbit(v->doubleValue())) << "a zero is never negative";
        }
    }
}

// The size of the value, not the number of digits, picks the subtype, and the bits are then read
// as two's complement. &HFFFF fits 16 bits and becomes the Integer -1, &H10000 needs 17 and
// becomes the Long 65536, and &H0000000012 is still an Integer because leading zeros do not count.
TEST(TextToNumber, HexadecimalAndOctalAreIntegerOrLong) {
    struct Case {
        const char16_t* text;
        VarType type;
        int32_t value;
    } cases[] = {
        {u"&HFFFF", VarType::Integer, -1},       {u"&h7fff", VarType::Integer, 32767},
        {u"&H8000", VarType::Integer, -32768},   {u" &H10 ", VarType::Integer, 16},
        {u"&H10000", VarType::Long, 65536},      {u"&HFFFFFFFF", VarType::Long, -1},
        {u"&H0000000012", VarType::Integer, 18}, {u"&O17", VarType::Integer, 15},
        {u"&O177777", VarType::Integer, -1},     {u"&o200000", VarType::Long, 65536},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        auto v = parseNumber(QString::fromUtf16(c.text), ja);
        ASSERT_TRUE(v.has_value());
        // The type is settled first, because the accessor on the next line is chosen from the
        // expected type.
        ASSERT_EQ(v->type(), c.type);
        EXPECT_EQ(c.type == VarType::Integer ? v->integerValue() : v->longValue(), c.value);
    }
}

// Both parsers must refuse the same texts. Among them are two signs at once, parentheses together
// with a sign, a comma after the decimal point, a sign before &H, a repeated currency symbol and
// full-width digits.
TEST(TextToNumber, RefusedForms) {
    const char16_t* cases[] = {
        u"",     u"   ",   u"12a",  u"a12", u"1 2", u"1E",    u"1E+",   u"E5",    u"--1",
        u"+-1",  u"-1-",   u"-1+",  u"-",   u".",   u",5",    u"1.2.3", u"1.2,3", u"(1",
        u"1)",   u"(-1)",  u"(1-)", u"_1",  u"1_",  u"&H",    u"&HG",   u"&O8",   u"&X10",
        u"-&H1", u"&H1 2", u"¥",    u"¥¥1", u"¥1¥", u"1e5e5", u"1E5.5", u"$1",    u"１２",
    };
    for (const char16_t* t : cases) {
        QString s = QString::fromUtf16(t);
        EXPECT_FALSE(parseNumber(s, ja).has_value()) << s.toStdString();
        EXPECT_FALSE(parseDecimal(s, ja).has_value()) << s.toStdString();
    }
    // A currency symbol belongs to its locale.
    EXPECT_FALSE(parseNumber(u"¥1", en).has_value());
    // The table above refuses the same "$1" under the Japanese locale, so it is the locale that
    // decides and not the symbol alone.
    EXPECT_TRUE(parseNumber(u"$1", en).has_value());
}

// These texts are well formed, so they must throw and not come back empty: callers can then tell
// "too large" from "not a number". The exponent 999999999999 does not itself fit 32 bits and must
// not wrap round to a small one, and &H100000000 needs 33 bits.
TEST(TextToNumber, NumbersTooLargeAreOverflows) {
    for (const char16_t* t : {u"1E400", u"-1E309", u"1E999999999999", u"&H100000000"})
        EXPECT_EQ(errorOf([&] { parseNumber(QString::fromUtf16(t), ja); }), errc::Overflow)
            << QString::fromUtf16(t).toStdString();
    // The largest Decimal is 79228162514264337593543950335, just under 7.93E28, so 1E29 is too
    // large here although a Double would hold it.
    EXPECT_EQ(errorOf([] { parseDecimal(u"1E29", ja); }), errc::Overflow);
    // The coercion keeps the parser's Overflow and does not turn it into the TypeMismatch of
    // unreadable text.
    EXPECT_EQ(errorOf([] { toDouble(Variant("1E400")); }), errc::Overflow);
}

// The result is compared as text, since a detour through a Double would lose digits of the 28- and
// 29-digit rows. Trailing zeros are dropped, so "-12.50" gives "-12.5", and 1E-40 lies below the
// 28 decimal places and becomes 0.
TEST(TextToNumber, DecimalsAreReadExactly) {
    struct Case {
        const char16_t* text;
        const char* exact;
    } cases[] = {
        {u" 1,234.5 ", "1234.5"},
        {u"0.1", "0.1"},
        {u"-12.50", "-12.5"},
        {u"1E-3", "0.001"},
        {u"(2.5)", "-2.5"},
        {u"¥1,000", "1000"},
        {u"&HFFFF", "-1"},
        {u"&H10000", "65536"},
        {u"79228162514264337593543950335", "79228162514264337593543950335"},
        {u"0.1234567890123456789012345678", "0.1234567890123456789012345678"},
        {u"1E-40", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        auto d = parseDecimal(QString::fromUtf16(c.text), ja);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->toString(), QString::fromLatin1(c.exact));
    }
    // This equality fails for Doubles, where 0.1 + 0.2 is 0.30000000000000004; it holds only if
    // the text is read straight into a Decimal.
    EXPECT_EQ(toDecimal(Variant("0.1")) + toDecimal(Variant("0.2")), toDecimal(Variant("0.3")));
    // raw counts ten-thousandths: 1234.5678 * 10000 is 12345678.
    EXPECT_EQ(toCurrency(Variant("1,234.5678")).raw, 12345678);
}

// ---- Values written as text -----------------------------------------------------------

TEST(NumberToText, FifteenSignificantDigitsAndTheExponentForm) {
    // Plain form ends where 15 digits no longer reach: 999999999999999 stays plain and 1e15 turns
    // to 1E+15. On the small side 0.012345678901234 fills exactly 15 places after the point, while
    // 0.0123456789012345 would need 16 and takes an exponent. 0.00001 takes one however few digits
    // it has. A negative zero keeps its sign here, although reading text never produces one.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {1e16, "1E+16"},
        {1e15, "1E+15"},
        {999999999999999, "999999999999999"},
        {1.5e-7, "1.5E-07"},
        {123456789012345680.0, "1.23456789012346E+17"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1e100, "1E+100"},
        {-2.5, "-2.5"},
        {-0.0, "-0"},
        // Below 1 the plain form holds at most 15 digit positions.
        {1.0 / 36, "2.77777777777778E-02"},
        {1.0 / 30, "3.33333333333333E-02"},
        {0.0254, "0.0254"},
        {1.57828282828e-05, "1.57828282828E-05"},
        {0.012345678901234, "0.012345678901234"},
        {0.0123456789012345, "1.23456789012345E-02"},
        {double(0.01f) + 0.01, "1.99999997764826E-02"},
        {100, "100"},
        {12.5, "12.5"},
        {1.7976931348623157e308, "1.79769313486232E+308"},
    };
    for (const auto& c : cases) EXPECT_EQ(numberToText(c.value, ja), QString::fromLatin1(c.text));

    // The same rules with 7 digits. 1234567 just fits, 16777216 has eight digits and is rounded to
    // 1.677722E+07, and 1/36 would need 8 places after the point, so it takes the exponent form
    // where 0.012345 does not.
    struct SingleCase {
        float value;
        const char* text;
    } singles[] = {
        {0.1f, "0.1"},           {1234567.0f, "1234567"}, {16777216.0f, "1.677722E+07"},
        {1.0f / 3, "0.3333333"}, {-1.5e-7f, "-1.5E-07"},  {1.0f / 36, "2.777778E-02"},
        {0.0254f, "0.0254"},     {0.012345f, "0.012345"},
    };
    for (const auto& c : singles) EXPECT_EQ(singleToText(c.value, ja), QString::fromLatin1(c.text));
}

// The whole part of the serial gives the day and the fraction the time, and a part that is zero is
// left out. Serial 0 has neither, so it shows as midnight. In -1.25 the day is -1, 1899/12/29, and
// the fraction counts forwards to 6:00; -0.5 is day 0 at noon and shows only the time.
TEST(DateToText, DateTimeOrBothByWhatTheSerialHolds) {
    struct Case {
        double serial;
        const char16_t* jaText;
        const char16_t* enText;
    } cases[] = {
        {38168, u"2004/06/30", u"6/30/2004"},
        {38168 + timeOf(14, 5, 9), u"2004/06/30 14:05:09", u"6/30/2004 2:05:09 PM"},
        {timeOf(14, 5, 9), u"14:05:09", u"2:05:09 PM"},
        {timeOf(9, 5, 9), u"9:05:09", u"9:05:09 AM"},
        {0, u"0:00:00", u"12:00:00 AM"},
        {timeOf(12, 0), u"12:00:00", u"12:00:00 PM"},
        {-1.25, u"1899/12/29 6:00:00", u"12/29/1899 6:00:00 AM"},
        {-0.5, u"12:00:00", u"12:00:00 PM"},
        {-657434, u"0100/01/01", u"1/1/0100"},
        {2958465 + timeOf(23, 59, 59), u"9999/12/31 23:59:59", u"12/31/9999 11:59:59 PM"},
        // Times are shown to the second, rounded; a rounded midnight moves to the next day.
        {38168 + timeOf(23, 59, 59) + 0.6 / 86400, u"2004/07/01", u"7/1/2004"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "serial " << c.serial);
        EXPECT_EQ(dateToText(c.serial, ja), QString::fromUtf16(c.jaText));
        EXPECT_EQ(dateToText(c.serial, en), QString::fromUtf16(c.enText));
    }
    // The last valid day is 2958465, 9999/12/31.
    EXPECT_EQ(errorOf([] { dateToText(3e6, ja); }), errc::Overflow);
}

TEST(VariantToText, EverySubtype) {
    // Made outside the tables because it belongs with the refused values further down.
    auto arr = Variant(SafeArray::fromVector({Variant(1)}));
    // Empty becomes an empty text, whereas Null is an error below. Boolean words stay English
    // under the Japanese locale, and Currency is given in ten-thousandths, so Currency{125000} is
    // 12.5.
    struct Case {
        Variant v;
        const char16_t* text;
    } cases[] = {
        {Variant(), u""},
        {Variant(true), u"True"},
        {Variant(false), u"False"},
        {Variant(uint8_t(255)), u"255"},
        {Variant(int16_t(-32768)), u"-32768"},
        {Variant(int32_t(2147483647)), u"2147483647"},
        {Variant(0.1f), u"0.1"},
        {Variant(1.0 / 3), u"0.333333333333333"},
        {Variant(Currency{125000}), u"12.5"},
        {Variant(Currency{-1}), u"-0.0001"},
        {Variant(*parseDecimal(u"1234567890.1234567890123456789", ja)),
         u"1234567890.1234567890123456789"},
        {Variant::date(38168), u"2004/06/30"},
        {Variant("text"), u"text"},
        {holding(Variant(42)), u"42"},
        {holding(holding(Variant::date(38168))), u"2004/06/30"},
    };
    for (const auto& c : cases) EXPECT_EQ(toText(c.v, ja), QString::fromUtf16(c.text));
    EXPECT_EQ(toText(Variant::date(38168), en), u"6/30/2004");

    // Each kind of refusal has its own number. A holder of Null reports the Null error, which
    // shows that the default member is read first and its value judged afterwards.
    struct Bad {
        Variant v;
        int error;
    } bad[] = {
        {Variant::null(), errc::InvalidUseOfNull},
        {arr, errc::TypeMismatch},
        {Variant::error(5), errc::TypeMismatch},
        {Variant::nothing(), errc::ObjectVariableNotSet},
        {holding(Variant(1), false), errc::NotSupported},
        {holding(Variant::null()), errc::InvalidUseOfNull},
    };
    for (const auto& b : bad) EXPECT_EQ(errorOf([&] { toText(b.v, ja); }), b.error);
}

// ---- Text read as a date --------------------------------------------------------------

TEST(TextToDate, AcceptedForms) {
    // Rows without a year, such as "6/30", take the current one, so their expectation has to be
    // worked out at run time.
    const int y = thisYear();
    // The Japanese order is year, month, day, so "04/6/30" is June 2004. Two-digit years up to 29
    // fall in the 2000s and from 30 in the 1900s, but "0100" is written with four digits and stays
    // the year 100. A missing day becomes the 1st, and a time may stand before or after its date.
    struct Case {
        const char16_t* text;
        double serial;
        const Locale* loc = &ja;
    } cases[] = {
        {u"2004/6/30", at(2004, 6, 30)},
        {u"2004/06/30", at(2004, 6, 30)},
        {u"  2004/6/30  ", at(2004, 6, 30)},
        {u"2004/2/29", at(2004, 2, 29)},
        {u"04/6/30", at(2004, 6, 30)},
        {u"29/1/1", at(2029, 1, 1)},
        {u"30/1/1", at(1930, 1, 1)},
        {u"99/12/31", at(1999, 12, 31)},
        {u"0100/1/1", at(100, 1, 1)},
        {u"6/30", at(y, 6, 30)},
        {u"2004/6", at(2004, 6, 1)},
        // The locale's order gives no date; the platform's other orders do.
        {u"30/6/2004", at(2004, 6, 30)},
        {u"6/30/2004", at(2004, 6, 30)},
        {u"2004-06-30", at(2004, 6, 30)},
        {u"2004.6.30", at(2004, 6, 30)},
        {u"2004 6 30", at(2004, 6, 30)},
        {u"2004年6月30日", at(2004, 6, 30)},
        {u"6月30日", at(y, 6, 30)},
        {u"2004年6月", at(2004, 6, 1)},
        {u"June 30, 2004", at(2004, 6, 30)},
        {u"30-Jun-2004", at(2004, 6, 30)},
        {u"jun. 30 04", at(2004, 6, 30)},
        {u"2004 June 30", at(2004, 6, 30)},
        {u"Jun 2004", at(2004, 6, 1)},
        {u"30 June", at(y, 6, 30)},
        {u"14:05", timeOf(14, 5)},
        {u"14:05:09", timeOf(14, 5, 9)},
        {u"9:5:9", timeOf(9, 5, 9)},
        {u"0:00", 0},
        {u"23:59:59", timeOf(23, 59, 59)},
        {u"2:05:09 PM", timeOf(14, 5, 9)},
        {u"12:00 AM", 0},
        {u"12:30 pm", timeOf(12, 30)},
        {u"2 PM", timeOf(14, 0)},
        {u"午後2:05:09", timeOf(14, 5, 9)},
        {u"午前 9:05", timeOf(9, 5)},
        {u"14時05分09秒", timeOf(14, 5, 9)},
        {u"午後2時", timeOf(14, 0)},
        {u"2004/06/30 14:05:09", at(2004, 6, 30, 14, 5, 9)},
        {u"2004/6/30 14:05", at(2004, 6, 30, 14, 5)},
        {u"14:05:09 2004/06/30", at(2004, 6, 30, 14, 5, 9)},
        {u"2004年6月30日 14時05分", at(2004, 6, 30, 14, 5)},
        {u"June 30, 2004, 2:05 PM", at(2004, 6, 30, 14, 5)},
        {u"1899/12/29 6:00:00", -1.25},
        {u"6/30/2004", at(2004, 6, 30), &en},
        {u"6/30/2004 2:05:09 PM", at(2004, 6, 30, 14, 5, 9), &en},
        {u"30/6/2004", at(2004, 6, 30), &en},
        {u"2004/06/30", at(2004, 6, 30), &en},
        {u"6/30", at(y, 6, 30), &en},
        {u"12:00:00 AM", 0, &en},
    };
    for (const auto& c : cases) {
        // The locale is part of the trace because some texts, "6/30/2004" for one, appear under
        // both.
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString() + " " + c.loc->id.toStdString());
        auto d = parseDate(QString::fromUtf16(c.text), *c.loc);
        ASSERT_TRUE(d.has_value());
        // Leaves room for a difference in the last bits, since timeOf's single division need not
        // round as the conversion's own arithmetic does.
        EXPECT_DOUBLE_EQ(*d, c.serial);
    }
}

TEST(TextToDate, RefusedForms) {
    // Trying other orders has limits: "2004/13/1" is not turned into 13 January, nor "6/31" into
    // June 1931. "0099/1/1" has a four-digit year, so it is the year 99, below the first valid
    // year 100, and not 1999. A lone number is no date, and an underscore left from an unfilled
    // input mask spoils the whole text.
    const char16_t* cases[] = {
        u"",
        u"  ",
        u"2004/02/30",
        u"2003/2/29",
        u"1900/2/29",
        u"2004/13/1",
        u"2004/0/1",
        u"2004/6/0",
        u"6/31",
        u"13/13",
        u"52/17/2010",
        u"25:00:00",
        u"24:00",
        u"12:60",
        u"14:05:60",
        u"13:00 PM",
        u"____/__/__",
        u"2004/06/__",
        u"2004/_6/30",
        u"__:__:__",
        u"2004/06/30_",
        u"1",
        u"2004",
        u"12.5x",
        u"abc",
        u"PM",
        u"June",
        u"June 1 2 3",
        u"/2004/06/30",
        u"2004/06/30/",
        u"2004//06/30",
        u"0099/1/1",
        u"10000/1/1",
        u"2004/06/30 25:00",
        u"1:2:3:4",
        u"14:05:",
        u"14:",
        u"14:05 15:06",
        u"2004 14:05 06/30",
        u"PM 2:00 PM",
        u"Monday, June 30, 2004",
        u"2004年6月30日月",
        u"30日",
        u"2004年30日",
        u"6月 June",
        u"2004/06/30 PM",
        u"14時05",
        u"2004-06-30T14:05",
    };
    for (const char16_t* t : cases) {
        QString s = QString::fromUtf16(t);
        // Both locales are tried, so that a text refused in one order of day and month does not
        // slip through in the other.
        EXPECT_FALSE(parseDate(s, ja).has_value()) << s.toStdString();
        EXPECT_FALSE(parseDate(s, en).has_value()) << s.toStdString() << " en-US";
    }
}

TEST(TextToDate, TheTextFormReadsBack) {
    // Whatever a date shows as must read back as the same date, on both locales.
    const double serials[] = {0,
                              timeOf(9, 5, 9),
                              38168,
                              38168 + timeOf(14, 5, 9),
                              -1.25,
                              -657434 - 0.5,
                              2958465 + timeOf(23, 59, 59),
                              36526 + timeOf(0, 0, 1)};
    // The serials cover both ends of the calendar, a bare time, midnight of day 0 and days before
    // it, where the fraction's direction matters.
    for (const Locale* loc : {&ja, &en})
        for (double s : serials) {
            QString text = dateToText(s, *loc);
            auto back = parseDate(text, *loc);
            ASSERT_TRUE(back.has_value()) << text.toStdString();
            // The text must match exactly, while the serial below may be off by 1e-9 of a day.
            // That is under 0.1 milliseconds, far less than the one second that the text can show.
            EXPECT_EQ(dateToText(*back, *loc), text);
            EXPECT_NEAR(*back, s, 1e-9) << text.toStdString();
        }
}

// ---- Coercions ------------------------------------------------------------------------

TEST(Coercions, WholeNumbersRoundHalfToEven) {
    // Only an exact half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4, but
    // Currency{-25001} is -2.5001, past the half, and gives -3. Text is parsed first and then
    // rounded alike, so " 1,234.5 " gives 1234.
    struct Case {
        Variant v;
        int32_t value;
    } cases[] = {
        {Variant(2.5), 2},
        {Variant(3.5), 4},
        {Variant(-2.5), -2},
        {Variant(-3.5), -4},
        {Variant(2.4999999), 2},
        {Variant(0.5), 0},
        {Variant(1.5f), 2},
        {Variant("2.5"), 2},
        {Variant(" 1,234.5 "), 1234},
        {Variant("&HFFFF"), -1},
        {Variant(Currency{25000}), 2},
        {Variant(Currency{35000}), 4},
        {Variant(Currency{-25001}), -3},
        {Variant(*parseDecimal(u"2.5", ja)), 2},
        {Variant(*parseDecimal(u"-3.5", ja)), -4},
        {Variant(true), -1},
        {Variant(), 0},
        {Variant::date(1.5), 2},
        {holding(Variant(7.5)), 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Every value in the table fits 16 bits, so both targets must agree. The Long and Byte
        // cases that do not suit both are checked after the loop.
        EXPECT_EQ(toInteger(c.v), c.value);
        EXPECT_EQ(toLong(c.v), c.value);
    }
    EXPECT_EQ(toLong(Variant("&H10000")), 65536);
    EXPECT_EQ(toByte(Variant(254.5)), 254);
    EXPECT_EQ(roundHalfEven(-0.5), 0.0);
    // Rounding -0.5 gives zero, and the check above would accept a negative zero as equal.
    EXPECT_FALSE(std::signbit(roundHalfEven(-0.5)));
}

// Rounding comes before the range check. 32767.5 rounds to 32768 and overflows an Integer, but
// -32768.5 rounds to the even -32768 and still fits; 255.5 becomes 256, too large only for a Byte.
TEST(Coercions, ErrorsOfTheWholeNumberTargets) {
    struct Case {
        Variant v;
        // The error expected from each target; 0 means the conversion succeeds.
        int integer, byte;
    } cases[] = {
        {Variant(32767.5), errc::Overflow, errc::Overflow},
        {Variant(-32768.5), 0, errc::Overflow},
        {Variant(32768), errc::Overflow, errc::Overflow},
        {Variant(-1), 0, errc::Overflow},
        {Variant(255.5), 0, errc::Overflow},
        {Variant(NAN), errc::Overflow, errc::Overflow},
        {Variant("12a"), errc::TypeMismatch, errc::TypeMismatch},
        {Variant(""), errc::TypeMismatch, errc::TypeMismatch},
        {Variant("1E400"), errc::Overflow, errc::Overflow},
        {Variant::null(), errc::InvalidUseOfNull, errc::InvalidUseOfNull},
        {Variant(SafeArray::fromVector({})), errc::TypeMismatch, errc::TypeMismatch},
        {Variant::nothing(), errc::ObjectVariableNotSet, errc::ObjectVariableNotSet},
        {Variant(Currency{327675000}), errc::Overflow, errc::Overflow},
    };
    for (const auto& c : cases) {
        // Rows are named by their index, because arrays, Null and Nothing have no text to print.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(errorOf([&] { toInteger(c.v); }), c.integer);
        EXPECT_EQ(errorOf([&] { toByte(c.v); }), c.byte);
    }
    EXPECT_EQ(errorOf([] { toLong(Variant(2147483647.5)); }), errc::Overflow);
    // The half goes to the even -2147483648, the smallest Long, while the positive case above
    // rounds up to 2147483648, one too many.
    EXPECT_EQ(errorOf([] { toLong(Variant(-2147483648.5)); }), 0);
    EXPECT_EQ(errorOf([] { toSingle(Variant(1e39)); }), errc::Overflow);
}

TEST(Coercions, BooleansDatesAndTheOtherTargets) {
    // Anything but zero is true, with no rounding to a whole number first: "0.5", a serial of 0.5
    // and Currency{1}, which is 0.0001, all count. Text may be one of the two words in any case,
    // or a number.
    struct BoolCase {
        Variant v;
        bool value;
    } bools[] = {
        {Variant("True"), true},
        {Variant("false"), false},
        {Variant(" TRUE "), true},
        {Variant("0"), false},
        {Variant("-1"), true},
        {Variant("0.5"), true},
        {Variant(), false},
        {Variant(0.0), false},
        {Variant::date(0.5), true},
        {Variant(Currency{1}), true},
        {holding(Variant("True")), true},
    };
    for (const auto& c : bools) EXPECT_EQ(toBool(c.v), c.value) << toText(c.v).toStdString();
    EXPECT_EQ(errorOf([] { toBool(Variant("yes")); }), errc::TypeMismatch);
    // An empty text is refused, although an Empty value in the table above is false.
    EXPECT_EQ(errorOf([] { toBool(Variant("")); }), errc::TypeMismatch);
    EXPECT_EQ(errorOf([] { toBool(Variant::null()); }), errc::InvalidUseOfNull);

    // CDate: numbers are serials, text must read as a date (a plain number does not).
    EXPECT_EQ(toDate(Variant(38168.5)), 38168.5);
    // True is -1 as a number, and so is the serial.
    EXPECT_EQ(toDate(Variant(true)), -1);
    EXPECT_EQ(toDate(Variant()), 0);
    EXPECT_EQ(toDate(Variant("2004/06/30")), 38168);
    EXPECT_EQ(toDate(Variant(Currency{-12500})), -1.25);
    for (const char* t : {"1", "38168", "abc", "2004/02/30", "____/__/__"})
        EXPECT_EQ(errorOf([&] { toDate(Variant(t)); }), errc::TypeMismatch) << t;
    EXPECT_EQ(errorOf([] { toDate(Variant(3e6)); }), errc::Overflow);
    // One day before the first valid day, -657434, which is 1 January of the year 100.
    EXPECT_EQ(errorOf([] { toDate(Variant(-657435.0)); }), errc::Overflow);
    EXPECT_EQ(errorOf([] { toDate(Variant::null()); }), errc::InvalidUseOfNull);

    EXPECT_EQ(toSingle(Variant("0.1")), 0.1f);
    EXPECT_EQ(toDouble(Variant(Currency{1})), 0.0001);
    // The Single goes over with its own 7 digits. Widened to a Double first, it would carry the
    // error along as 0.100000001490116.
    EXPECT_EQ(toDecimal(Variant(0.1f)).toString(), u"0.1");
    // A Double is cut to 15 significant digits on the way, which removes the trailing 4 of
    // 0.30000000000000004.
    EXPECT_EQ(toDecimal(Variant(0.1 + 0.2)).toString(), u"0.3");
    // 1.23456 is 12345.6 ten-thousandths, rounded to 12346.
    EXPECT_EQ(toCurrency(Variant(*parseDecimal(u"1.23456", ja))).raw, 12346);
}

TEST(Coercions, ChangeTypeByTarget) {
    // Empty turns into the target's zero value, and the target Empty drops whatever was there.
    // Null passes only to the targets Null and Variant; for Integer it is an error, checked below.
    struct Case {
        Variant v;
        VarType target;
        Variant expected;
    } cases[] = {
        {Variant(), VarType::Integer, Variant(int16_t(0))},
        {Variant(), VarType::String, Variant("")},
        {Variant(), VarType::Boolean, Variant(false)},
        {Variant(42), VarType::Empty, Variant()},
        {Variant(2.5), VarType::Long, Variant(2)},
        {Variant(2.5), VarType::String, Variant("2.5")},
        {Variant("2004/06/30"), VarType::Date, Variant::date(38168)},
        {Variant("12"), VarType::Double, Variant(12.0)},
        {Variant("255"), VarType::Byte, Variant(uint8_t(255))},
        {Variant(true), VarType::Integer, Variant(int16_t(-1))},
        {Variant::null(), VarType::Null, Variant::null()},
        {Variant::null(), VarType::Variant, Variant::null()},
        {Variant::error(5), VarType::Error, Variant::error(5)},
    };
    for (const auto& c : cases) {
        Variant r = changeType(c.v, c.target);
        EXPECT_TRUE(r.sameAs(c.expected)) << int(c.target) << " " << r.varType();
    }
    EXPECT_EQ(errorOf([] { changeType(Variant::null(), VarType::Integer); }),
              errc::InvalidUseOfNull);
    // A plain value can become neither an object nor Null, and that is a mismatch, not a missing
    // feature.
    EXPECT_EQ(errorOf([] { changeType(Variant(1), VarType::Object); }), errc::TypeMismatch);
    EXPECT_EQ(errorOf([] { changeType(Variant(1), VarType::Null); }), errc::TypeMismatch);
    EXPECT_EQ(errorOf([] { changeType(Variant("x"), VarType::Date); }), errc::TypeMismatch);
}

// The chain is followed to the first value that is not an object, and a plain value comes back as
// it is. A missing default member and Nothing are told apart by their error numbers.
TEST(Coercions, ValueOfFollowsDefaultMembers) {
    EXPECT_EQ(valueOf(holding(Variant(5))).longValue(), 5);
    EXPECT_EQ(valueOf(holding(holding(Variant("deep")))).stringValue(), u"deep");
    EXPECT_EQ(valueOf(Variant(3)).longValue(), 3);
    EXPECT_EQ(errorOf([] { valueOf(holding(Variant(1), false)); }), errc::NotSupported);
    EXPECT_EQ(errorOf([] { valueOf(Variant::nothing()); }), errc::ObjectVariableNotSet);
    // An object whose default value is itself never yields a value.
    auto self = std::make_shared<Holder>();
    // The holder now hands out itself, so following default members would never end. valueOf has
    // to give up with an error and not loop.
    self->value = Variant(ObjectRef(self));
    EXPECT_EQ(errorOf([&] { valueOf(Variant(ObjectRef(self))); }), errc::TypeMismatch);
    // Comes after the check, which needs the cycle. Without it the holder would keep itself alive
    // and leak; the check is an EXPECT, so this line is reached even when it fails.
    self->value.clear();  // break the cycle
}
