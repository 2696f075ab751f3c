// Decimal and Currency: exact arithmetic, half-to-even rounding at the 96-bit and 28-digit
// limits, the text form, conversions from and to doubles and integers.
#include "automation/decimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "automation/error.h"

using namespace automation;

namespace {

const char* kMax = "79228162514264337593543950335";

// Builds a Decimal from a literal. Refused text marks the test as failed but does not stop it: the
// row goes on with zero instead of reading an empty optional. Text that is too large throws from
// parse, and that error passes through here.
Decimal D(const char* text) {
    auto d = Decimal::parse(QString::fromLatin1(text));
    if (!d) ADD_FAILURE() << "not a decimal: " << text;
    return d.value_or(Decimal());
}

// Turns a thrown Error into its number so that a table can list the expected code. Zero means
// nothing was thrown, so a missing error shows up as 0 against the expected code. Exceptions of
// other types are not caught and reach the test framework.
int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const Error& e) {
        return e.number();
    }
    return 0;
}

}  // namespace

// Each row goes through the public operators and is compared as text. Where the exact result needs
// more than 96 bits, decimals are given up one by one: 7922816251426433759354395033.5 * 10 has
// coefficient 792281625142643375935439503350 at scale 1, too wide, but dropping that decimal gives
// exactly kMax.
TEST(Decimal, ArithmeticIsExactAndRoundsHalfToEvenWhereItMust) {
    struct Case {
        const char* a;
        char op;
        const char* b;
        const char* result;
    } cases[] = {
        {"0.1", '+', "0.2", "0.3"},
        {"1", '/', "3", "0.3333333333333333333333333333"},
        {"2", '/', "3", "0.6666666666666666666666666667"},
        {"-2", '/', "3", "-0.6666666666666666666666666667"},
        // The whole part takes digits away from the decimals, not the other way round.
        {"10", '/', "3", "3.3333333333333333333333333333"},
        {"1000000", '/', "3", "333333.33333333333333333333333"},
        {kMax, '/', "3", "26409387504754779197847983445"},
        {"1", '/', "4", "0.25"},
        {"1", '/', "0.0001", "10000"},
        {"0.000000000000000000000000001", '/', "0.000000000000000000000000003",
         "0.3333333333333333333333333333"},
        {"1", '-', "0.9", "0.1"},
        {"-1.5", '+', "1.5", "0"},
        {"123456789.123456789", '*', "-1000", "-123456789123.456789"},
        // Past 96 bits the scale gives way, with the tie going to the even neighbour.
        {kMax, '+', "0.4", kMax},
        {"79228162514264337593543950334", '+', "0.5", "79228162514264337593543950334"},
        {"79228162514264337593543950333", '+', "0.5", "79228162514264337593543950334"},
        {kMax, '-', "0.5", "79228162514264337593543950334"},
        {"7922816251426433759354395033.5", '*', "10", "79228162514264337593543950335"},
        // Past 28 decimals the product is rounded to 28, half to even.
        {"0.00000000000005", '*', "0.000000000000001", "0"},
        {"0.00000000000015", '*', "0.000000000000001", "0.0000000000000000000000000002"},
        {"0.00000000000025", '*', "0.000000000000001", "0.0000000000000000000000000002"},
        {"0.00000000000025000001", '*', "0.000000000000001", "0.0000000000000000000000000003"},
        {"1.0000000000000000000000000001", '*', "1.0000000000000000000000000001",
         "1.0000000000000000000000000002"},
        // 29 nines do not fit 96 bits: one decimal fewer, and the rounding carries.
        {"3.3333333333333333333333333333", '*', "3", "10"},
    };
    for (const auto& c : cases) {
        // r starts as zero, so a row with an operator the switch does not know would be compared
        // as 0.
        Decimal a = D(c.a), b = D(c.b), r;
        switch (c.op) {
            case '+':
                r = a + b;
                break;
            case '-':
                r = a - b;
                break;
            case '*':
                r = a * b;
                break;
            case '/':
                r = a / b;
                break;
        }
        EXPECT_EQ(r.toString(), QString::fromLatin1(c.result)) << c.a << ' ' << c.op << ' ' << c.b;
        // The text drops trailing zeros and so cannot show a scale that is too large; the bound
        // needs a check of its own.
        EXPECT_LE(r.scale(), Decimal::kMaxScale);
    }
}

// Overflow is raised only when no decimals are left to give up. In the sixth row the division
// succeeds, as 1 / 10^-28 is 10^28 and still fits; it is the multiplication by 1000 that fails.
// Zero divided by zero counts as a division by zero too, whatever the scale of the divisor.
TEST(Decimal, ResultsPastNinetySixBitsOverflowAndDivisionByZeroIsEleven) {
    // The lambdas capture these two by reference, so they must outlive the table.
    const Decimal max = D(kMax), one = D("1");
    struct Case {
        std::function<Decimal()> op;
        int error;
    } cases[] = {
        {[&] { return max + one; }, errc::Overflow},
        {[&] { return -max - one; }, errc::Overflow},
        {[&] { return max + D("0.5"); }, errc::Overflow},  // ...335.5 rounds to the even 336
        {[&] { return max * D("1.0000000001"); }, errc::Overflow},
        {[&] { return max / D("0.5"); }, errc::Overflow},
        {[&] { return one / D("0.0000000000000000000000000001") * D("1000"); }, errc::Overflow},
        {[&] { return one / Decimal(); }, errc::DivisionByZero},
        {[&] { return Decimal() / D("0.000"); }, errc::DivisionByZero},
    };
    // The operations have no text of their own, so the row index identifies a failure.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(errorOf([&] { cases[i].op(); }), cases[i].error) << "case " << i;
}

// The scale column is the one parse stores, before toString hides trailing zeros: "1.50" keeps
// scale 2 but shows 1.5. An exponent shifts the scale, so 1.5E-3 is 15 at scale 1 + 3 = 4, while
// 1.5e3 would need scale -2 and becomes 1500 at scale 0. With 20 whole digits, only 9 decimals
// still fit.
TEST(Decimal, TextRoundTripsAndDropsTrailingZeros) {
    struct Case {
        const char* text;
        const char* shown;
        int scale;
    } cases[] = {
        {"0", "0", 0},
        {"-0", "0", 0},
        {"1.50", "1.5", 2},
        {"0.000", "0", 3},
        {"+12.5", "12.5", 1},
        {".5", "0.5", 1},
        {"5.", "5", 0},
        {"000123.4500", "123.45", 4},
        {kMax, kMax, 0},
        {"-79228162514264337593543950335", "-79228162514264337593543950335", 0},
        {"7.9228162514264337593543950335", "7.9228162514264337593543950335", 28},
        {"0.0000000000000000000000000001", "0.0000000000000000000000000001", 28},
        {"-0.0000000000000000000000000001", "-0.0000000000000000000000000001", 28},
        {"1.5e3", "1500", 0},
        {"1.5E-3", "0.0015", 4},
        {"-25e-30", "0", 28},  // rounded away: plain zero, not "-0"
        {"7.9228162514264337593543950335e28", kMax, 0},
        // More digits than fit: the extra ones are rounded away, half to even.
        {"0.33333333333333333333333333335", "0.3333333333333333333333333334", 28},
        {"0.33333333333333333333333333345", "0.3333333333333333333333333334", 28},
        {"0.333333333333333333333333333450000000001", "0.3333333333333333333333333335", 28},
        {"1.000000000000000000000000000049", "1", 28},
        {"12345678901234567890.123456789012345", "12345678901234567890.123456789", 9},
        {"79228162514264337593543950334.5", "79228162514264337593543950334", 0},
        {"0.00000000000000000000000000005", "0", 28},
        {"0.00000000000000000000000000006", "0.0000000000000000000000000001", 28},
        {"1e-99999999999999", "0", 28},
        {"0e99999999999999", "0", 0},
    };
    for (const auto& c : cases) {
        Decimal d = D(c.text);
        EXPECT_EQ(d.toString(), QString::fromLatin1(c.shown)) << c.text;
        EXPECT_EQ(d.scale(), c.scale) << c.text;
        // A zero must not carry a sign, whether it was written "-0" or became zero by rounding, as
        // -25e-30 does.
        EXPECT_FALSE(d.isZero() && d.isNegative()) << c.text;
        // Only the value survives the trip, not the scale: "1.50" comes back from "1.5" with scale
        // 1, and == ignores that. The temporary byte array lives until the end of the full
        // expression, so the pointer stays valid while D reads it.
        EXPECT_EQ(D(d.toString().toLatin1().constData()), d) << c.text;
    }
}

// parse has two ways to refuse: an empty optional for text that is not a number, and an Overflow
// error for a well-formed number that is too large. Callers have to handle both.
TEST(Decimal, ParseRefusesWhatIsNotANumberAndOverflowsWhatIsTooLarge) {
    // Spaces, digit grouping, a &H prefix and a "d" exponent are all refused here. The last entry
    // is a full-width digit one, which is why the texts are decoded as UTF-8 and not Latin-1.
    for (const char* text : {"", "-", "+", ".", "-.", "e5", "1e", "1e+", "1.2.3", " 1", "1 ",
                             "1,000", "&H10", "1d5", "--1", "0x10", "１"})
        EXPECT_FALSE(Decimal::parse(QString::fromUtf8(text)).has_value()) << text;

    // The second text is a tie above an odd last digit, so it rounds up to 2^96 and overflows. A
    // huge exponent overflows as well, although a zero with a huge exponent parses as 0.
    for (const char* text : {"79228162514264337593543950336", "79228162514264337593543950335.5",
                             "-1e29", "1e999999999999", "100000000000000000000000000000.1"})
        EXPECT_EQ(errorOf([&] { Decimal::parse(QString::fromLatin1(text)); }), errc::Overflow)
            << text;
}

TEST(Decimal, ComparesByValueAcrossScalesAndSigns) {
    EXPECT_EQ(D("1.0"), D("1.00"));
    EXPECT_EQ(D("0"), D("-0.000"));
    // Equality ignores the scale, but the scale itself is kept as written.
    EXPECT_EQ(D("1.0").scale(), 1);
    // The list must stay strictly ascending, since only neighbours are compared. Several pairs
    // differ by a single unit in the 28th decimal, such as -1 and -0.9999999999999999999999999999,
    // so a comparison through double would call them equal.
    const char* ascending[] = {"-79228162514264337593543950335",
                               "-1",
                               "-0.9999999999999999999999999999",
                               "-0.0000000000000000000000000001",
                               "0",
                               "0.0000000000000000000000000001",
                               "0.1",
                               "0.10000000000000000000000001",
                               "1",
                               kMax};
    for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
        Decimal lo = D(ascending[i]), hi = D(ascending[i + 1]);
        EXPECT_TRUE(lo < hi) << ascending[i] << " < " << ascending[i + 1];
        EXPECT_TRUE(hi > lo) << ascending[i + 1] << " > " << ascending[i];
        EXPECT_FALSE(lo == hi);
    }
}

// round and toInt64 go half to even, truncate cuts towards zero and floor goes down: -3.5 gives
// -4, -4, -3 and -4 in that order. toInt64 therefore does not match truncate, as 3.5 becomes 4.
TEST(Decimal, RoundTruncateFloorAndWholeNumbers) {
    struct Case {
        const char* value;
        int decimals;
        const char* rounded;
        const char* truncated;
        const char* floored;
        int64_t whole;
    } cases[] = {
        {"2.5", 0, "2", "2", "2", 2},
        {"3.5", 0, "4", "3", "3", 4},
        {"-2.5", 0, "-2", "-2", "-3", -2},
        {"-3.5", 0, "-4", "-3", "-4", -4},
        {"1.2345", 3, "1.234", "1", "1", 1},
        {"1.2355", 3, "1.236", "1", "1", 1},
        {"1.23450000001", 3, "1.235", "1", "1", 1},
        {"-0.4", 0, "0", "0", "-1", 0},
        {"-7", 2, "-7", "-7", "-7", -7},
        {"9223372036854775807.4", 0, "9223372036854775807", "9223372036854775807",
         "9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", 0, "-9223372036854775808", "-9223372036854775808",
         "-9223372036854775808", std::numeric_limits<int64_t>::min()},
    };
    for (const auto& c : cases) {
        Decimal d = D(c.value);
        EXPECT_EQ(d.round(c.decimals).toString(), QString::fromLatin1(c.rounded)) << c.value;
        EXPECT_EQ(d.truncate().toString(), QString::fromLatin1(c.truncated)) << c.value;
        EXPECT_EQ(d.floor().toString(), QString::fromLatin1(c.floored)) << c.value;
        EXPECT_EQ(d.toInt64(), c.whole) << c.value;
    }
    // Rounding lowers the scale to the decimals asked for; asking for more than there are leaves
    // the value as it is.
    EXPECT_EQ(D("1.25").round(1).scale(), 1);
    EXPECT_EQ(D("1.25").round(5).toString(), QStringLiteral("1.25"));
    EXPECT_EQ(errorOf([] { D("1.5").round(-1); }), errc::InvalidProcedureCall);
    // The range is checked after rounding: the tie goes to the even ...808, one past the largest
    // int64, whereas ...807.4 in the table above still fits.
    EXPECT_EQ(errorOf([] { D("9223372036854775807.5").toInt64(); }), errc::Overflow);
    EXPECT_EQ(errorOf([] { D("-9223372036854775808.6").toInt64(); }), errc::Overflow);
    // Scale 29 is one past the limit, and the constructor itself refuses it.
    EXPECT_EQ(errorOf([] { Decimal(0, 0, 1, 29, false); }), errc::InvalidProcedureCall);
}

// A double is first cut to 15 significant digits, which hides binary noise: 0.1 + 0.2 is
// 0.30000000000000004 as a double and becomes 0.3. Rounding at 28 decimals comes on top, so
// 1.5e-28 is a tie and becomes 2e-28.
TEST(Decimal, DoublesConvertThroughTheirFifteenDigits) {
    struct Case {
        double value;
        const char* shown;
    } cases[] = {
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {-2.5, "-2.5"},
        {123456789012345678.0, "123456789012346000"},
        {1e28, "10000000000000000000000000000"},
        {1.5e-28, "0.0000000000000000000000000002"},
        {1e-30, "0"},
        {-0.0, "0"},
        {std::numeric_limits<double>::denorm_min(), "0"},
    };
    for (const auto& c : cases) {
        Decimal d = Decimal::fromDouble(c.value);
        EXPECT_EQ(d.toString(), QString::fromLatin1(c.shown)) << c.value;
        // The scale must be that of the shortest text, with no padding up to 15 digits. Zero is
        // left out, so its scale is not pinned here.
        if (!d.isZero()) {
            EXPECT_EQ(D(c.shown).scale(), d.scale()) << "no trailing zeros kept for " << c.value;
        }
    }
    // 2^96 must be refused on the double itself: its 15 digits, 792281625142643 followed by 14
    // zeros, would fit in 96 bits. NaN and infinity raise the same error.
    for (double v : {0x1p96, -0x1p96, 1e30, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(errorOf([&] { Decimal::fromDouble(v); }), errc::Overflow) << v;
    // The next double below 2^96 is accepted, and its digits round down.
    EXPECT_EQ(Decimal::fromDouble(std::nextafter(0x1p96, 0)).toString(),
              QStringLiteral("79228162514264300000000000000"));

    // Back to double: the nearest one.
    EXPECT_EQ(D("0.1").toDouble(), 0.1);
    EXPECT_EQ(D("-0.3333333333333333333333333333").toDouble(), -1.0 / 3);
    // 2^96 - 1 needs 96 significant bits and a double has 53, so the nearest one is 2^96.
    // fromDouble refuses that value, so kMax does not survive a trip through double.
    EXPECT_EQ(D(kMax).toDouble(), 0x1p96);
    EXPECT_EQ(D("0.0000000000000000000000000001").toDouble(), 1e-28);
    // This is 2^53 + 1, halfway between two doubles; the tie goes to the even one.
    EXPECT_EQ(D("9007199254740993").toDouble(), 9007199254740992.0);
    // The coefficient is larger than 2^53, so converting it first and dividing afterwards would
    // round twice.
    EXPECT_EQ(D("123456.7890123456789").toDouble(), 123456.7890123456789);
}

TEST(Decimal, IntegersAndNegation) {
    // The magnitude 2^63 has no positive int64, so negating the input as an int64 would overflow.
    EXPECT_EQ(Decimal::fromInt64(std::numeric_limits<int64_t>::min()).toString(),
              QStringLiteral("-9223372036854775808"));
    EXPECT_EQ(Decimal::fromInt64(42).toString(), QStringLiteral("42"));
    EXPECT_EQ((-D("1.5")).toString(), QStringLiteral("-1.5"));
    EXPECT_EQ((-D("-1.5")).toString(), QStringLiteral("1.5"));
    EXPECT_FALSE((-Decimal()).isNegative());
    // The arguments are the high, middle and low 32-bit words, the scale and the sign. Three
    // different words make a swapped order visible.
    Decimal d(0x1, 0x2, 0x3, 2, true);
    EXPECT_EQ(d.hi(), 1u);
    EXPECT_EQ(d.mid(), 2u);
    EXPECT_EQ(d.lo(), 3u);
    EXPECT_EQ(d.toString(), QStringLiteral("-184467440822994862.11"));  // (2^64 + 2*2^32 + 3) / 100
}

TEST(Currency, ConvertsWithFourDecimalsRoundedHalfToEven) {
    struct Case {
        const char* value;
        int64_t raw;
        const char* shown;
    } cases[] = {
        {"1.23455", 12346, "1.2346"},
        {"1.23445", 12344, "1.2344"},
        {"1.234450001", 12345, "1.2345"},
        {"-0.00005", 0, "0"},
        {"-0.00015", -2, "-0.0002"},
        {"12", 120000, "12"},
        {"922337203685477.5807", std::numeric_limits<int64_t>::max(), "922337203685477.5807"},
        {"-922337203685477.5808", std::numeric_limits<int64_t>::min(), "-922337203685477.5808"},
    };
    for (const auto& c : cases) {
        Currency cy = Currency::fromDecimal(D(c.value));
        EXPECT_EQ(cy.raw, c.raw) << c.value;
        EXPECT_EQ(cy.toString(), QString::fromLatin1(c.shown)) << c.value;
        // Compared with the shown text and not the input, because fromDecimal has already rounded
        // the input to four decimals.
        EXPECT_EQ(cy.toDecimal(), D(c.shown)) << c.value;
    }
    // The first value is 9223372036854775807.5 ten-thousandths and rounds up past the int64 range;
    // the second rounds to one below its lower end.
    for (const char* text : {"922337203685477.58075", "-922337203685477.58086", kMax})
        EXPECT_EQ(errorOf([&] { Currency::fromDecimal(D(text)); }), errc::Overflow) << text;

    // A double rounds as its shown digits do: 2.00005 is a tie at four decimals, 2.00015 too.
    EXPECT_EQ(Currency::fromDouble(2.00005).raw, 20000);
    EXPECT_EQ(Currency::fromDouble(2.00015).raw, 20002);
    EXPECT_EQ(Currency::fromDouble(-1234.5678).raw, -12345678);
    EXPECT_DOUBLE_EQ(Currency::fromRaw(-12345678).toDouble(), -1234.5678);
    // 1e15 would need 1e19 ten-thousandths, more than the roughly 9.22e18 an int64 holds.
    for (double v : {1e15, -1e15, std::nan("")})
        EXPECT_EQ(errorOf([&] { Currency::fromDouble(v); }), errc::Overflow) << v;
}
