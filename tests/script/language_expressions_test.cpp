// The language's expressions: precedence, literals, the operators' result types (with the
// promotion on overflow), text comparison, Null and Empty, and the errors of the operators.
#include <gtest/gtest.h>

#include "automation/object.h"
#include "script_test_support.h"

using script_test::eval;

namespace {

// Evaluates single expressions through script_test::eval and checks either the result or the
// error. Expressions compares the subtype name and the text of a result, so an Integer 3 and a
// Long 3 count as different. ExpressionErrors expects an exception and compares its number. The
// rounding test at the end calls eval directly and reads the numeric value.
struct Case {
    const char* expr;
    const char* type;  // TypeName of the result
    const char* text;  // its text form ("" for Null)
};

// These suites pass no name function, so GoogleTest numbers their cases; the expression printed
// here tells which one failed.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.expr;
}

class Expressions : public ::testing::TestWithParam<Case> {};

TEST_P(Expressions, GiveTypeAndValue) {
    const Case& c = GetParam();
    automation::Variant v = eval(QString::fromUtf8(c.expr));
    // Converting to std::string makes this a comparison of contents. Between two const char
    // pointers EXPECT_EQ would compare addresses.
    EXPECT_EQ(automation::typeName(v).toStdString(), c.type) << c.expr;
    // Null is settled by its type name alone, so the "" in its rows is not compared with anything.
    // The "" of Empty is.
    if (!v.isNull()) {
        EXPECT_EQ(automation::toText(v).toStdString(), c.text) << c.expr;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Precedence, Expressions,
    ::testing::Values(Case{"-2 ^ 2", "Double", "4"},      // unary minus before ^
                      Case{"2 ^ -1", "Double", "0.5"},    // a sign on the exponent
                      Case{"2 ^ 3 ^ 2", "Double", "64"},  // ^ is left-associative
                      Case{"2 + 3 * 4", "Integer", "14"}, Case{"10 - 2 - 3", "Integer", "5"},
                      Case{"7 \\ 2 * 2", "Integer", "1"},     // * before \ .
                      Case{"5 Mod 3 * 2", "Integer", "5"},    // * before Mod
                      Case{"2 + 3 Mod 2", "Integer", "3"},    // Mod before +
                      Case{"1 + 2 & 3 + 4", "String", "37"},  // + before &
                      Case{"Not 1 = 2", "Boolean", "True"},   // comparison before Not
                      Case{"1 < 2 = True", "Boolean", "True"},
                      Case{"True Or False And False", "Boolean", "True"},  // And before Or
                      Case{"(1 + 2) * 3", "Integer", "9"}));

// A decimal literal takes the first of Integer, Long and Double that holds it, before any sign is
// applied. Hexadecimal digits are a bit pattern with a sign bit: &H8000 is 32768 - 65536 = -32768,
// while &H10000 needs more than 16 bits and is the Long 65536.
INSTANTIATE_TEST_SUITE_P(
    Literals, Expressions,
    ::testing::Values(Case{"32767", "Integer", "32767"}, Case{"32768", "Long", "32768"},
                      Case{"-32768", "Long", "-32768"},  // minus applied to the Long 32768
                      Case{"2147483648", "Double", "2147483648"},
                      Case{"&HFFFF", "Integer", "-1"},  // at most 16 bits: Integer
                      Case{"&H8000", "Integer", "-32768"}, Case{"&H10000", "Long", "65536"},
                      Case{"&HFFFFFFFF", "Long", "-1"}, Case{"&O17", "Integer", "15"},
                      Case{"1.5E3", "Double", "1500"}, Case{".5", "Double", "0.5"},
                      Case{"\"say \"\"hi\"\"\"", "String", "say \"hi\""},
                      Case{"#2004/02/29#", "Date", "2004/02/29"}, Case{"True", "Boolean", "True"},
                      Case{"Empty", "Empty", ""}, Case{"Null", "Null", ""},
                      Case{"Nothing Is Nothing", "Boolean", "True"}));

INSTANTIATE_TEST_SUITE_P(
    Arithmetic, Expressions,
    ::testing::Values(Case{"32767 + 1", "Long", "32768"},              // Integer overflows to Long
                      Case{"2147483647 + 1", "Double", "2147483648"},  // Long to Double
                      Case{"-2147483647 - 2", "Double", "-2147483649"},
                      Case{"200 * 200", "Long", "40000"}, Case{"10 / 4", "Double", "2.5"},
                      Case{"7 \\ 2", "Integer", "3"}, Case{"7.5 \\ 2", "Long", "4"},  // 7.5 -> 8
                      Case{"6.5 \\ 2", "Long", "3"},   // 6.5 -> 6: half to even
                      Case{"4.5 Mod 3", "Long", "1"},  // 4.5 -> 4
                      Case{"-7 Mod 3", "Integer", "-1"}, Case{"1.5 + 1", "Double", "2.5"},
                      Case{"1 + \"2\"", "Double", "3"},       // text read as a number
                      Case{"\"1\" + \"2\"", "String", "12"},  // + on two texts joins them
                      Case{"\"a\" & 1 & True", "String", "a1True"},
                      Case{"\"k\" & -32768 & CLng(-2147483647) - 1", "String",
                           "k-32768-2147483648"},
                      Case{"\"\" & CInt(0) & \"x\"", "String", "0x"},
                      Case{"Null & \"a\"", "String", "a"}, Case{"Null + 1", "Null", ""},
                      Case{"Empty + 1", "Integer", "1"}, Case{"Empty & \"x\"", "String", "x"},
                      Case{"-(-32768)", "Long", "32768"}));

// On numbers the logical operators work bit by bit: 5 is 101 and 3 is 011, so And gives 1, Or 7
// and Xor 6. Null stands for an unknown value and gives way where the other operand settles the
// answer, as in Null And False. The trailing & in the last row matters: &HFFFF& is 65535 and
// shares no bit with 65536, but without the mark it would be -1 and the result 65536.
INSTANTIATE_TEST_SUITE_P(
    LogicAndComparison, Expressions,
    ::testing::Values(
        Case{"\"B\" < \"a\"", "Boolean", "True"},  // binary comparison of texts
        Case{"\"abc\" < \"abd\"", "Boolean", "True"}, Case{"\"10\" < \"9\"", "Boolean", "True"},
        Case{"\"9\" < 10", "Boolean", "True"},  // beside a number literal text is a number
        Case{"Empty = 0", "Boolean", "True"}, Case{"Empty = \"\"", "Boolean", "True"},
        Case{"Null = Null", "Null", ""}, Case{"1 = 1.0", "Boolean", "True"},
        Case{"Not 0", "Integer", "-1"}, Case{"Not True", "Boolean", "False"},
        Case{"5 And 3", "Integer", "1"}, Case{"5 Or 3", "Integer", "7"},
        Case{"5 Xor 3", "Integer", "6"}, Case{"True Eqv False", "Boolean", "False"},
        Case{"False Imp True", "Boolean", "True"}, Case{"Null And False", "Boolean", "False"},
        Case{"Null Or True", "Boolean", "True"}, Case{"&H10000 And &HFFFF&", "Long", "0"}));

struct ErrorCase {
    const char* expr;
    int number;
};

class ExpressionErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ExpressionErrors, RaiseTheirNumber) {
    const ErrorCase& c = GetParam();
    try {
        eval(QString::fromUtf8(c.expr));
        // Reached only when eval returns normally, so an expression that wrongly succeeds fails
        // the test.
        ADD_FAILURE() << c.expr << " raised nothing";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), c.number) << c.expr << ": " << e.what();
    }
}

// The numbers from 1006 up belong to texts that do not compile, and the smaller ones are raised
// during evaluation; both arrive as automation::Error. CInt(40000) overflows because the
// conversion must yield an Integer, unlike 200 * 200, which moves on to Long.
INSTANTIATE_TEST_SUITE_P(Operators, ExpressionErrors,
                         ::testing::Values(ErrorCase{"1 / 0", 11}, ErrorCase{"1 \\ 0", 11},
                                           ErrorCase{"1 Mod 0", 11}, ErrorCase{"\"a\" + 1", 13},
                                           ErrorCase{"CInt(40000)", 6}, ErrorCase{"CInt(Null)", 94},
                                           ErrorCase{"1 Is 2", 424}, ErrorCase{"(1 + 2", 1006},
                                           ErrorCase{"1 +", 1023}, ErrorCase{"\"open", 1033},
                                           ErrorCase{"1 ? 2", 1032}));

TEST(Conversions, RoundHalfToEven) {
    // The rule a look-alike gets wrong: CInt and CLng round half to even.
    EXPECT_EQ(eval("CInt(2.5)").integerValue(), 2);
    // Together with 2.5 giving 2, this rules out both truncation, which would give 3 here, and
    // rounding halves up, which would give 3 for 2.5.
    EXPECT_EQ(eval("CInt(3.5)").integerValue(), 4);
    // Rounding halves away from zero would give -3.
    EXPECT_EQ(eval("CInt(-2.5)").integerValue(), -2);
    EXPECT_EQ(eval("CLng(1.5)").longValue(), 2);
}

}  // namespace
