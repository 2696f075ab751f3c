// The variant operators: result subtypes and their widening on overflow, Null and Empty,
// text in arithmetic, "\" and Mod rounding, the three-valued logic, and comparison.
#include "automation/operations.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "automation/datetime.h"
#include "automation/error.h"
#include "automation/object.h"

using namespace automation;

namespace {

using Binary = Variant (*)(const Variant&, const Variant&);
using Unary = Variant (*)(const Variant&);

// The parameter type of these helpers picks the Variant constructor and with it the subtype. A
// bare literal such as Variant(1) is an int, so an Integer operand has to be written I(1) to be
// told from L(1).
Variant I(int16_t v) {
    return Variant(v);
}
Variant L(int32_t v) {
    return Variant(v);
}
Variant B(uint8_t v) {
    return Variant(v);
}
Variant S(float v) {
    return Variant(v);
}
Variant D(double v) {
    return Variant(v);
}
// raw counts ten-thousandths: Cy(15000) is 1.5 and Cy(1) is 0.0001, the smallest step.
Variant Cy(int64_t raw) {
    return Variant(Currency::fromRaw(raw));
}
// Takes text since a double could not hold a value such as 0.1 exactly. The text must be a valid
// number, as the result of parse is dereferenced at once.
Variant Dec(const char* text) {
    return Variant(*Decimal::parse(QString::fromLatin1(text)));
}
Variant Null() {
    return Variant::null();
}
Variant Date(double serial) {
    return Variant::date(serial);
}

// Subtype and value of a result, written without the conversions so that a failure message
// never depends on them.
std::string show(const Variant& v) {
    QString value;
    switch (v.type()) {
        case VarType::Boolean:
            value = v.boolValue() ? "True" : "False";
            break;
        case VarType::Byte:
            value = QString::number(v.byteValue());
            break;
        case VarType::Integer:
            value = QString::number(v.integerValue());
            break;
        case VarType::Long:
            value = QString::number(v.longValue());
            break;
        case VarType::Single:
            // Nine significant digits tell any two Singles apart, as seventeen do for the Doubles
            // below, so unequal values do not print alike.
            value = QString::number(v.singleValue(), 'g', 9);
            break;
        case VarType::Double:
        case VarType::Date:
            value = QString::number(v.doubleValue(), 'g', 17);
            break;
        case VarType::Currency:
            value = QString::number(v.currencyValue().raw) + "/10000";
            break;
        case VarType::Decimal:
            value = v.decimalValue().toString();
            break;
        case VarType::String:
            value = '"' + v.stringValue() + '"';
            break;
        default:
            break;
    }
    return (typeName(v) + ' ' + value).toStdString();
}

// Same subtype and value; a Decimal's scale (3.0 against 3) is not part of its value here.
bool same(const Variant& a, const Variant& b) {
    if (a.type() == VarType::Decimal && b.type() == VarType::Decimal)
        return a.decimalValue() == b.decimalValue();
    return a.sameAs(b);
}

// One row of a table: op applied to a and b must give expected. The type of op also separates the
// two expectAll overloads, since a unary operator such as opNeg cannot initialise a Binary.
struct BinaryCase {
    const char* text;
    Binary op;
    Variant a, b, expected;
};

void expectAll(std::initializer_list<BinaryCase> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The try is inside the loop and the failures are non-fatal, so a row that raises an Error
        // is reported under its text and the rows after it still run.
        try {
            const Variant r = c.op(c.a, c.b);
            EXPECT_TRUE(same(r, c.expected)) << "got " << show(r) << ", want " << show(c.expected);
        } catch (const Error& e) {
            ADD_FAILURE() << "error " << e.number();
        }
    }
}

struct UnaryCase {
    const char* text;
    Unary op;
    Variant a, expected;
};

void expectAll(std::initializer_list<UnaryCase> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            const Variant r = c.op(c.a);
            EXPECT_TRUE(same(r, c.expected)) << "got " << show(r) << ", want " << show(c.expected);
        } catch (const Error& e) {
            ADD_FAILURE() << "error " << e.number();
        }
    }
}

struct ErrorCase {
    const char* text;
    Binary op;
    Variant a, b;
    int number;
};

void expectErrors(std::initializer_list<ErrorCase> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            const Variant r = c.op(c.a, c.b);
            ADD_FAILURE() << "no error, got " << show(r);
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), c.number);
        }
    }
}

// An object whose default member is Value, as the controls are.
class Box : public Object {
public:
    Variant value;
    const ClassInfo& classInfo() const override {
        using M = Members<Box>;
        static const ClassInfo info(
            QStringLiteral("Box"),
            {M::property(
                QStringLiteral("Value"), [](Box& b) { return b.value; }, {}, true)});
        return info;
    }
};

// Makes a new object at each call, so two boxes of equal values differ in identity, which the Is
// test relies on.
Variant box(Variant v) {
    auto b = std::make_shared<Box>();
    b->value = std::move(v);
    return Variant(ObjectRef(b));
}

Variant anArray() {
    return Variant(SafeArray::fromVector({Variant(1)}));
}

}  // namespace

// The expected subtype matters as much as the number. A result that does not fit moves up: Byte
// 255 + 1 gives Integer 256, and 255 * 255 = 65025 passes Integer too and lands in Long. A Long
// that overflows becomes a Double instead of an error. True counts as -1, so True + True is -2.
// Single + Integer stays Single, but Single + Long gives a Double. Null on either side makes the
// result Null, even beside text.
TEST(Operations, ArithmeticChoosesAndWidensTheResultSubtype) {
    expectAll({
        {"32767 + 1 leaves Integer for Long", opAdd, I(32767), I(1), L(32768)},
        {"2147483647 + 1 leaves Long for Double", opAdd, L(INT32_MAX), I(1), D(2147483648.0)},
        {"-32768 - 1", opSub, I(-32768), I(1), L(-32769)},
        {"Long * Long past 32 bits", opMul, L(65536), L(65536), D(4294967296.0)},
        {"Byte + Byte stays Byte", opAdd, B(200), B(55), B(255)},
        {"Byte + Byte past 255", opAdd, B(255), B(1), I(256)},
        {"Byte - Byte below 0", opSub, B(1), B(2), I(-1)},
        {"Byte * Byte past Integer", opMul, B(255), B(255), L(65025)},
        {"Byte + Integer", opAdd, B(1), I(1), I(2)},
        {"True + True", opAdd, Variant(true), Variant(true), I(-2)},
        {"True + Long", opAdd, Variant(true), L(1), L(0)},
        {"Single + Integer", opAdd, S(1.5f), I(1), S(2.5f)},
        {"Single + Long", opAdd, S(1.5f), L(1), D(2.5)},
        {"Single overflowing", opMul, S(3e38f), S(10.0f), D(static_cast<double>(3e38f) * 10.0)},
        {"Integer + Double", opAdd, I(1), D(0.5), D(1.5)},
        {"Empty + Empty", opAdd, Variant(), Variant(), I(0)},
        {"Empty * Empty", opMul, Variant(), Variant(), I(0)},
        {"Empty + Byte keeps Byte", opAdd, Variant(), B(7), B(7)},
        {"Empty - Long", opSub, Variant(), L(5), L(-5)},
        {"Empty + True", opAdd, Variant(), Variant(true), I(-1)},
        {"Null + 1", opAdd, Null(), I(1), Null()},
        {"1 * Null", opMul, I(1), Null(), Null()},
        {"Null + text", opAdd, Null(), Variant("a"), Null()},
    });
}

// A date stays a date when a number is added or subtracted, up to kMaxDate; one day past it the
// sum is a plain Double. Currency products are rounded after dividing the raw product by 10000: 1
// * 5000 gives 0.5 and goes to 0, 3 * 5000 gives 1.5 and goes to 2, and -1.5 goes to -2. Text
// beside a Decimal must not pass through a Double, where 0.1 + 0.2 is not exactly 0.3.
TEST(Operations, DatesCurrencyAndDecimals) {
    expectAll({
        {"date + 1", opAdd, Date(100.25), I(1), Date(101.25)},
        {"1 + date", opAdd, I(1), Date(100.0), Date(101.0)},
        {"date - 0.5", opSub, Date(100.0), D(0.5), Date(99.5)},
        {"date - date is a number", opSub, Date(100.5), Date(90.0), D(10.5)},
        {"date * 2 is a number", opMul, Date(3.0), I(2), D(6.0)},
        {"past the last date", opAdd, Date(kMaxDate), I(1), D(kMaxDate + 1)},
        // Addition ranks Currency above Double; multiplication below it.
        {"Currency + Double", opAdd, Cy(15000), D(0.25), Cy(17500)},
        {"Currency * Double", opMul, Cy(15000), D(2.0), D(3.0)},
        {"Currency * Long", opMul, Cy(15000), L(3), Cy(45000)},
        {"Currency * Currency rounds half to even (down)", opMul, Cy(1), Cy(5000), Cy(0)},
        {"Currency * Currency rounds half to even (up)", opMul, Cy(3), Cy(5000), Cy(2)},
        {"Currency * Currency negative", opMul, Cy(-3), Cy(5000), Cy(-2)},
        {"Decimal + Long", opAdd, Dec("0.1"), L(2), Dec("2.1")},
        {"Decimal + Currency", opAdd, Dec("0.00001"), Cy(1), Dec("0.00011")},
        {"Decimal * Double", opMul, Dec("1.5"), D(2.0), Dec("3")},
        {"text beside a Decimal is read exactly", opAdd, Variant("0.1"), Dec("0.2"), Dec("0.3")},
    });
}

// With opAdd two texts are joined, and so are a text and Empty; a number, Boolean or date on one
// side makes it an addition. Here "1" + 1 is a Double 2, not an Integer, while beside a date the
// sum stays a date. opSub and opMul have no joining sense and read both texts as numbers.
TEST(Operations, TextInArithmetic) {
    expectAll({
        {"\"1\" + 1", opAdd, Variant("1"), I(1), D(2.0)},
        {"1 + \" 2.5 \"", opAdd, I(1), Variant(" 2.5 "), D(3.5)},
        {"\"a\" + \"b\" joins", opAdd, Variant("a"), Variant("b"), Variant("ab")},
        {"\"1\" + \"1\" joins", opAdd, Variant("1"), Variant("1"), Variant("11")},
        {"text + Empty is the text", opAdd, Variant("a"), Variant(), Variant("a")},
        {"Empty + text is the text", opAdd, Variant(), Variant("7"), Variant("7")},
        {"text - text subtracts", opSub, Variant("3"), Variant("1"), D(2.0)},
        {"text * text multiplies", opMul, Variant("2"), Variant("3"), D(6.0)},
        {"hexadecimal text is a Double too", opAdd, Variant("&H10"), I(1), D(17.0)},
        {"text + True", opAdd, Variant("1"), Variant(true), D(0.0)},
        {"text + date", opAdd, Variant("1"), Date(5.0), Date(6.0)},
    });
}

// Marks where widening ends. Double, Currency and Decimal do not move to another subtype here but
// raise Overflow: multiplying the largest Currency by raw 20000, which is 2, passes its range.
// Text that is no number, an array and a missing argument give TypeMismatch.
TEST(Operations, ArithmeticErrors) {
    expectErrors({
        {"\"a\" + 1", opAdd, Variant("a"), I(1), errc::TypeMismatch},
        {"1 - \"x\"", opSub, I(1), Variant("x"), errc::TypeMismatch},
        {"array + 1", opAdd, anArray(), I(1), errc::TypeMismatch},
        {"missing argument * 1", opMul, Variant::missing(), I(1), errc::TypeMismatch},
        {"Double past its range", opMul, D(1e308), D(10), errc::Overflow},
        {"Currency past its range", opAdd, Cy(INT64_MAX), Cy(1), errc::Overflow},
        {"Currency * Currency past its range", opMul, Cy(INT64_MAX), Cy(20000), errc::Overflow},
        {"Decimal past 96 bits", opMul, Dec("79228162514264337593543950335"), I(2), errc::Overflow},
    });
}

// Whole operands still give a fraction: 7 / 2 is Double 3.5. Two Singles give a Single, Decimal /
// Long a Decimal, and Currency / Integer a Double. Null takes precedence over the zero divisor, so
// Null / 0 is Null and no error.
TEST(Operations, Division) {
    expectAll({
        {"Integer / Integer is a Double", opDiv, I(7), I(2), D(3.5)},
        {"Single / Single", opDiv, S(1.0f), S(4.0f), S(0.25f)},
        {"Single / Long", opDiv, S(1.0f), L(4), D(0.25)},
        {"Currency / Integer", opDiv, Cy(10000), I(4), D(0.25)},
        {"Decimal / Long", opDiv, Dec("1"), L(4), Dec("0.25")},
        {"Empty / 5", opDiv, Variant(), I(5), D(0.0)},
        {"Null / 0", opDiv, Null(), I(0), Null()},
        {"\"9\" / \"3\"", opDiv, Variant("9"), Variant("3"), D(3.0)},
    });
    // Zero over zero raises Overflow, while 1 or 5 over zero raises DivisionByZero. Empty counts
    // as 0 on both sides, so Empty / Empty falls under the first.
    expectErrors({
        {"1 / 0", opDiv, I(1), I(0), errc::DivisionByZero},
        {"5 / Empty", opDiv, I(5), Variant(), errc::DivisionByZero},
        {"0 / 0 has no value", opDiv, I(0), I(0), errc::Overflow},
        {"Empty / Empty", opDiv, Variant(), Variant(), errc::Overflow},
        {"Decimal / 0", opDiv, Dec("1"), I(0), errc::DivisionByZero},
        {"1e300 / 1e-300", opDiv, D(1e300), D(1e-300), errc::Overflow},
    });
}

TEST(Operations, IntegerDivisionAndModRoundTheirOperands) {
    expectAll({
        {"5 \\ 2", opIntDiv, I(5), I(2), I(2)},
        {"5.5 \\ 2: 5.5 rounds to 6", opIntDiv, D(5.5), I(2), L(3)},
        {"4.5 \\ 1: half to even", opIntDiv, D(4.5), I(1), L(4)},
        {"-5 \\ 2 truncates", opIntDiv, I(-5), I(2), I(-2)},
        {"Byte \\ Byte", opIntDiv, B(200), B(3), B(66)},
        {"Long \\ Integer", opIntDiv, L(100000), I(3), L(33333)},
        {"-32768 \\ -1 leaves Integer", opIntDiv, I(-32768), I(-1), L(32768)},
        {"True \\ True", opIntDiv, Variant(true), Variant(true), I(1)},
        {"Currency 2.5 \\ 1", opIntDiv, Cy(25000), I(1), L(2)},
        {"Decimal 3.5 \\ 1", opIntDiv, Dec("3.5"), I(1), L(4)},
        {"\"7\" \\ \"2\"", opIntDiv, Variant("7"), Variant("2"), L(3)},
        {"7 Mod -3", opMod, I(7), I(-3), I(1)},
        {"-7 Mod 3", opMod, I(-7), I(3), I(-1)},
        {"5.5 Mod 4: 6 Mod 4", opMod, D(5.5), I(4), L(2)},
        {"-2147483648 Mod -1", opMod, L(INT32_MIN), I(-1), L(0)},
        {"Empty Mod 3", opMod, Variant(), I(3), I(0)},
        {"Null \\ 0", opIntDiv, Null(), I(0), Null()},
        {"3 Mod Null", opMod, I(3), Null(), Null()},
    });
    expectErrors({
        {"5 \\ 0", opIntDiv, I(5), I(0), errc::DivisionByZero},
        {"5 Mod 0", opMod, I(5), I(0), errc::DivisionByZero},
        {"0 \\ 0", opIntDiv, I(0), I(0), errc::DivisionByZero},
        {"0.4 \\ 1 divisor rounds to 0", opIntDiv, I(1), D(0.4), errc::DivisionByZero},
        {"Empty Mod Empty", opMod, Variant(), Variant(), errc::DivisionByZero},
        {"-2147483648 \\ -1", opIntDiv, L(INT32_MIN), I(-1), errc::Overflow},
        {"operand past a Long", opMod, D(3e9), I(2), errc::Overflow},
        {"text that is no number", opMod, Variant("x"), I(2), errc::TypeMismatch},
    });
}

// opPow in the first row runs while the table is being built, before the try in expectAll, so an
// Error from it would end the test. Negation leaves a subtype that cannot hold the opposite: 32768
// does not fit an Integer, and -5 does not fit a Byte. True is -1 and becomes 1.
TEST(Operations, PowerAndNegation) {
    expectAll({
        {"-(2 ^ 2)", opNeg, opPow(I(2), I(2)), D(-4.0)},
        {"-Integer", opNeg, I(5), I(-5)},
        {"-(-32768) leaves Integer", opNeg, I(-32768), L(32768)},
        {"-(-2147483648) leaves Long", opNeg, L(INT32_MIN), D(2147483648.0)},
        {"-Byte", opNeg, B(5), I(-5)},
        {"-True", opNeg, Variant(true), I(1)},
        {"-Empty", opNeg, Variant(), I(0)},
        {"-Null", opNeg, Null(), Null()},
        {"-text", opNeg, Variant("2.5"), D(-2.5)},
        {"-Currency", opNeg, Cy(5), Cy(-5)},
        {"-Single", opNeg, S(1.5f), S(-1.5f)},
        {"-Decimal", opNeg, Dec("1.5"), Dec("-1.5")},
    });
    // These powers are Doubles even for a Decimal base, except that Null stays Null. Empty ^ Empty
    // is 0 ^ 0 and gives 1.
    expectAll({
        {"2 ^ 10", opPow, I(2), I(10), D(1024.0)},
        {"(-2) ^ 3", opPow, I(-2), I(3), D(-8.0)},
        {"4 ^ 0.5", opPow, I(4), D(0.5), D(2.0)},
        {"Empty ^ Empty", opPow, Variant(), Variant(), D(1.0)},
        {"Decimal ^ 2", opPow, Dec("1.5"), I(2), D(2.25)},
        {"Null ^ 2", opPow, Null(), I(2), Null()},
        {"\"3\" ^ 2", opPow, Variant("3"), I(2), D(9.0)},
    });
    // A negative base is accepted with a whole exponent, as in (-2) ^ 3, but not with a fraction.
    // 0 ^ -1 is not reported as a division by zero.
    expectErrors({
        {"(-8) ^ (1/3)", opPow, I(-8), D(1.0 / 3), errc::InvalidProcedureCall},
        {"0 ^ -1", opPow, I(0), I(-1), errc::InvalidProcedureCall},
        {"10 ^ 400", opPow, I(10), I(400), errc::Overflow},
    });
    // Written out because expectErrors takes binary operators. int64_t reaches one further down
    // than up, so INT64_MIN has no positive counterpart.
    try {
        opNeg(Cy(INT64_MIN));
        ADD_FAILURE() << "the most negative Currency has no opposite";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errc::Overflow);
    }
}

// Null counts as empty text beside another value, even Empty, but Null & Null stays Null. Two
// numbers are joined as text too: 1 & 2 is "12".
TEST(Operations, Concatenation) {
    expectAll({
        {"Null & \"x\"", opConcat, Null(), Variant("x"), Variant("x")},
        {"\"x\" & Null", opConcat, Variant("x"), Null(), Variant("x")},
        {"Null & Null", opConcat, Null(), Null(), Null()},
        {"Empty & \"a\"", opConcat, Variant(), Variant("a"), Variant("a")},
        {"Null & Empty", opConcat, Null(), Variant(), Variant("")},
        {"1 & 2", opConcat, I(1), L(2), Variant("12")},
        {"1.5 & \"\"", opConcat, D(1.5), Variant(""), Variant("1.5")},
        {"True & \"!\"", opConcat, Variant(true), Variant("!"), Variant("True!")},
    });
    expectErrors({{"array & text", opConcat, anArray(), Variant("x"), errc::TypeMismatch}});
}

// Two Booleans give a Boolean; with a number the bits are combined in a whole type: True And 5 is
// -1 And 5 = 5, and 5 Eqv 3 inverts 5 Xor 3 = 6 to -7. Null means unknown, and the result is known
// when the other side settles it: zero settles And, a nonzero value settles Or and is returned as
// it is, so 5 Or Null is 5. False on the left or True on the right settles Imp. Nothing settles
// Xor and Eqv.
TEST(Operations, LogicalOperatorsAreBitwiseWithThreeValuedNull) {
    const Variant T(true), F(false);
    expectAll({
        {"True And False", opAnd, T, F, F},
        {"True Or False", opOr, T, F, T},
        {"True Xor True", opXor, T, T, F},
        {"False Eqv False", opEqv, F, F, T},
        {"True Imp False", opImp, T, F, F},
        {"12 And 10", opAnd, I(12), I(10), I(8)},
        {"12 Or Long 3", opOr, I(12), L(3), L(15)},
        {"5 Xor 3", opXor, I(5), I(3), I(6)},
        {"5 Eqv 3", opEqv, I(5), I(3), I(-7)},
        {"0 Imp 0", opImp, I(0), I(0), I(-1)},
        {"Byte Or Byte", opOr, B(0xF0), B(0x0F), B(0xFF)},
        {"True And 5", opAnd, T, I(5), I(5)},
        {"2.5 And 3: 2.5 rounds to 2", opAnd, D(2.5), I(3), L(2)},
        {"\"True\" And True", opAnd, Variant("True"), T, T},
        {"\"6\" And 3", opAnd, Variant("6"), I(3), L(2)},
        {"Empty Or Empty", opOr, Variant(), Variant(), I(0)},
        {"Null And False", opAnd, Null(), F, F},
        {"False And Null", opAnd, F, Null(), F},
        {"Null And True", opAnd, Null(), T, Null()},
        {"Null And 0", opAnd, Null(), I(0), I(0)},
        {"Null Or True", opOr, Null(), T, T},
        {"Null Or False", opOr, Null(), F, Null()},
        {"Null Or -1", opOr, Null(), L(-1), L(-1)},
        {"Null Or 5: any operand but zero decides", opOr, I(5), Null(), I(5)},
        {"Null Or Byte 200", opOr, Null(), B(200), B(200)},
        {"Null Or 0", opOr, Null(), I(0), Null()},
        {"Null Xor False", opXor, Null(), F, Null()},
        {"Null Eqv True", opEqv, Null(), T, Null()},
        {"Null Imp True", opImp, Null(), T, T},
        {"Null Imp False", opImp, Null(), F, Null()},
        {"False Imp Null", opImp, F, Null(), T},
        {"True Imp Null", opImp, T, Null(), Null()},
        {"Null And Null", opAnd, Null(), Null(), Null()},
    });
    // The inversion keeps the width of a whole operand: Byte 0 becomes 255, Integer 0 becomes -1.
    // 1.5 is rounded first, and the inverse of 2 is -3.
    expectAll({
        {"Not True", opNot, T, F},
        {"Not 0", opNot, I(0), I(-1)},
        {"Not Byte 0", opNot, B(0), B(255)},
        {"Not Long", opNot, L(0x0F0F0F0F), L(~0x0F0F0F0F)},
        {"Not 1.5: 1.5 rounds to 2", opNot, D(1.5), L(-3)},
        {"Not Empty", opNot, Variant(), I(-1)},
        {"Not Null", opNot, Null(), Null()},
        {"Not \"False\"", opNot, Variant("False"), T},
    });
    expectErrors({
        {"\"x\" And True", opAnd, Variant("x"), T, errc::TypeMismatch},
        {"Null Or \"x\": the known side must still be valid", opOr, Null(), Variant("x"),
         errc::TypeMismatch},
        {"1e10 And 1", opAnd, D(1e10), I(1), errc::Overflow},
    });
}

TEST(Operations, Comparison) {
    struct Case {
        const char* what;
        Variant a, b;
        Ordering binary;  // without textCompare
        Ordering text;    // with textCompare
    };
    const Ordering Lt = Ordering::Less, Eq = Ordering::Equal, Gt = Ordering::Greater,
                   Nl = Ordering::Null;
    // In binary order B (0x42) is below a (0x61), and U+FF5E is above 0xD83D, the first unit of
    // the pair. Empty takes the kind of its partner. A Double beside a Single is compared at the
    // Single's precision, so 0.1 equals 0.1f. Beside a Currency it is scaled and a half goes away
    // from zero: -0.00005 is raw -0.5 and becomes -1, unlike the half to even of products. 1e300
    // lies outside Currency's range but still compares without an error.
    const Case cases[] = {
        {"\"B\" < \"a\" binary, not as text", Variant("B"), Variant("a"), Lt, Gt},
        {"\"abc\" = \"ABC\" only as text", Variant("abc"), Variant("ABC"), Gt, Eq},
        {"a prefix is less", Variant("ab"), Variant("abc"), Lt, Lt},
        // U+FF5E against U+1F600 (a surrogate pair): UTF-16 units order them the other way
        // round from code points.
        {"by UTF-16 code units", Variant(u"\uFF5E"), Variant(u"\U0001F600"), Gt, Gt},
        {"a number is less than any text", L(100), Variant("1"), Lt, Lt},
        {"a text is greater than any number", Variant(""), D(1e300), Gt, Gt},
        {"a date is less than a text", Date(1.0), Variant("1"), Lt, Lt},
        {"Empty is \"\" beside a text", Variant(), Variant(""), Eq, Eq},
        {"Empty before a text", Variant(), Variant("a"), Lt, Lt},
        {"Empty is 0 beside a number", Variant(), D(0.0), Eq, Eq},
        {"Empty above -1", Variant(), I(-1), Gt, Gt},
        {"Empty = Empty", Variant(), Variant(), Eq, Eq},
        {"True is -1", Variant(true), L(-1), Eq, Eq},
        {"True < False", Variant(true), Variant(false), Lt, Lt},
        {"Integer against Long", I(2), L(10), Lt, Lt},
        {"Byte against Double", B(3), D(2.5), Gt, Gt},
        {"a date is its serial", Date(2.5), D(2.5), Eq, Eq},
        {"Currency against Double", Cy(15000), D(1.5), Eq, Eq},
        {"Currency against Long", Cy(20001), L(2), Gt, Gt},
        {"Decimal against Long exactly", Dec("2.0000000000000000000000000001"), L(2), Gt, Gt},
        {"Decimal against Currency", Dec("1.5"), Cy(15000), Eq, Eq},
        {"Single 0.1 is Double 0.1 at a Single's precision", S(0.1f), D(0.1), Eq, Eq},
        {"a Single below a Double it rounds to", S(0.5f), D(0.5000001), Lt, Lt},
        {"Double as Currency: 0.12345 rounds to 0.1235", Cy(1235), D(0.12345), Eq, Eq},
        {"Double as Currency: -0.00005 rounds to -0.0001", Cy(-1), D(-0.00005), Eq, Eq},
        {"Double past Currency's range", Cy(1), D(1e300), Lt, Lt},
        {"Null against a number", Null(), I(1), Nl, Nl},
        {"a text against Null", Variant("a"), Null(), Nl, Nl},
        {"Null against Null", Null(), Null(), Nl, Nl},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(compare(c.a, c.b), c.binary);
        EXPECT_EQ(compare(c.a, c.b, true), c.text);
        // Swapping the operands reverses the order.
        const auto flip = [](Ordering o) {
            // The negation needs Less and Greater to be opposite numbers and Equal to be 0. Null
            // is set aside first, because an unknown order stays unknown when the sides change
            // places.
            return o == Ordering::Null ? o : Ordering(-static_cast<int>(o));
        };
        EXPECT_EQ(compare(c.b, c.a), flip(c.binary));
    }
    try {
        compare(anArray(), I(1));
        ADD_FAILURE() << "an array has no order";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errc::TypeMismatch);
    }
}

// An object is replaced by the value of its default member before the result subtype is chosen:
// box(L(41)) + 1 is a Long since the box holds a Long, and a box holding Null acts as Null.
// Nothing has no member to ask and raises an error of its own.
TEST(Operations, ObjectsTakePartThroughTheirDefaultMember) {
    expectAll({
        {"box(41) + 1", opAdd, box(L(41)), I(1), L(42)},
        {"box(\"a\") & box(\"b\")", opConcat, box(Variant("a")), box(Variant("b")), Variant("ab")},
        {"box(Null) Or True", opOr, box(Null()), Variant(true), Variant(true)},
    });
    EXPECT_EQ(compare(box(Variant("B")), Variant("a")), Ordering::Less);
    EXPECT_EQ(compare(box(Null()), I(1)), Ordering::Null);
    try {
        opAdd(Variant::nothing(), I(1));
        ADD_FAILURE() << "Nothing has no value";
    } catch (const Error& e) {
        EXPECT_EQ(e.number(), errc::ObjectVariableNotSet);
    }
}

TEST(Operations, IsComparesObjectIdentity) {
    const Variant a = box(I(1)), b = box(I(1));
    EXPECT_TRUE(sameObject(a, Variant(a)));
    EXPECT_FALSE(sameObject(a, b)) << "equal values, different objects";
    EXPECT_TRUE(sameObject(Variant::nothing(), Variant::nothing()));
    EXPECT_FALSE(sameObject(a, Variant::nothing()));
    // Empty, Null and a number are refused even against Nothing, so Empty is not taken for a
    // reference to no object.
    for (const Variant& notAnObject : {Variant(), Variant::null(), I(1)}) {
        try {
            sameObject(notAnObject, Variant::nothing());
            ADD_FAILURE() << show(notAnObject) << " Is Nothing";
        } catch (const Error& e) {
            EXPECT_EQ(e.number(), errc::ObjectRequired);
        }
    }
}
