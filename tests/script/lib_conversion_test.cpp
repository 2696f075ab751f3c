// The conversion, inspection and array functions as scripts call them: results with their
// subtypes, the rounding rules, Null handling, the code-page characters of Asc and Chr, and
// the error numbers of bad arguments.
#include "lib_test_support.h"

using namespace lib_test;

namespace {

using LibConversions = LibraryTest;

// Each row runs through eval() on this test's own engine and is compared as one string, "TypeName
// text", so a right value with the wrong subtype also fails. An automation::Error turns into
// "error N", which lets good and bad arguments share a table. A result with no text, such as
// CStr(Empty), leaves "String " with its trailing blank.
TEST_F(LibConversions, CoercionsKeepTheirTargetTypeAndRules) {
    // Halves go to the even neighbour, and the rounded value must fit: CByte(254.5) is 254, but
    // CByte(255.5) is 256 and overflows with error 6, as CInt(32767.5) does at 32768. Unreadable
    // text is error 13 and Null error 94, while Empty counts as 0 or as an empty text. 38046 is
    // the day serial of 2004/02/29.
    const Case cases[] = {
        {"CBool(\"True\")", "Boolean True"},
        {"CBool(0.1)", "Boolean True"},
        {"CBool(\"abc\")", "error 13"},
        {"CBool(Null)", "error 94"},
        {"CByte(254.5)", "Byte 254"},
        {"CByte(255.5)", "error 6"},
        {"CByte(-1)", "error 6"},
        {"CInt(2.5)", "Integer 2"},
        {"CInt(3.5)", "Integer 4"},
        {"CInt(\"1,234\")", "Integer 1234"},
        {"CInt(32767.5)", "error 6"},
        {"CLng(\"&H10\")", "Long 16"},
        {"CLng(Empty)", "Long 0"},
        {"CSng(1.1)", "Single 1.1"},
        {"CDbl(\"1.5E3\")", "Double 1500"},
        {"CCur(1.23456)", "Currency 1.2346"},
        {"CDate(\"2004/02/29\")", "Date 2004/02/29"},
        {"CDate(38046)", "Date 2004/02/29"},
        {"CDate(\"2004/02/30\")", "error 13"},
        {"CStr(Empty)", "String "},
        {"CStr(1 / 4)", "String 0.25"},
        {"CStr(True)", "String True"},
        {"CStr(Null)", "error 94"},
    };
    // A failing row does not stop the rows after it, and they share one engine in the order
    // written.
    expectAll(cases);
}

TEST_F(LibConversions, IntFixRoundAbsSgnKeepTheSubtype) {
    // Int goes down and Fix goes towards zero, so -2.5 gives -3 and -2. Round(2.675, 2) tells
    // decimal rounding from binary: the nearest Double lies just below 2.675 and would give 2.67,
    // while the written digits are a tie that goes to the even 8. Abs(CInt(-32768)) widens to Long
    // because 32768 does not fit an Integer. Null passes through Int, Round and Abs but is error
    // 94 for Sgn.
    const Case cases[] = {
        {"Int(-2.5)", "Double -3"},
        {"Fix(-2.5)", "Double -2"},
        {"Int(\"2.7\")", "Double 2"},
        {"Int(CCur(-1.5))", "Currency -2"},
        {"Fix(CCur(-1.5))", "Currency -1"},
        {"Fix(True)", "Integer -1"},
        {"Int(CDate(\"2004/02/29 12:00\"))", "Date 2004/02/29"},
        {"Int(Null)", "Null"},
        {"Int(\"x\")", "error 13"},
        // Round is half to even on the digits the script wrote.
        {"Round(2.5)", "Double 2"},
        {"Round(3.5)", "Double 4"},
        {"Round(-2.5)", "Double -2"},
        {"Round(0.125, 2)", "Double 0.12"},
        {"Round(2.675, 2)", "Double 2.68"},
        {"Round(1234.5678, 2)", "Double 1234.57"},
        {"Round(5)", "Integer 5"},
        {"Round(\"2.5\")", "Double 2"},
        {"Round(CCur(2.345), 2)", "Currency 2.34"},
        {"Round(CSng(1.25), 1)", "Single 1.2"},
        {"Round(Null)", "Null"},
        {"Round(1.5, -1)", "error 5"},
        {"Abs(CInt(-32768))", "Long 32768"},
        {"Abs(-2.5)", "Double 2.5"},
        {"Abs(\"-3\")", "Double 3"},
        {"Abs(True)", "Integer 1"},
        {"Abs(Null)", "Null"},
        {"Sgn(-0.5)", "Integer -1"},
        {"Sgn(0)", "Integer 0"},
        {"Sgn(\"7\")", "Integer 1"},
        {"Sgn(\"x\")", "error 13"},
        {"Sgn(Null)", "error 94"},
    };
    expectAll(cases);
}

TEST_F(LibConversions, HexAndOctShowTheWidthOfTheSubtype) {
    // A negative number shows the bits of its subtype: an Integer -1 has 16 bits, FFFF or octal
    // 177777, and a Long has 32. The Double -1.4 is rounded to -1 and shown as a Long. 2147483648
    // is one past the largest Long, hence error 6.
    const Case cases[] = {
        {"Hex(255)", "String FF"},
        {"Hex(-1)", "String FFFF"},
        {"Hex(CLng(-1))", "String FFFFFFFF"},
        {"Hex(-1.4)", "String FFFFFFFF"},
        {"Hex(CByte(10))", "String A"},
        {"Hex(Empty)", "String 0"},
        {"Hex(Null)", "Null"},
        {"Hex(2147483648)", "error 6"},
        {"Oct(8)", "String 10"},
        {"Oct(-1)", "String 177777"},
    };
    expectAll(cases);
}

TEST_F(LibConversions, CharactersSpeakTheLocalCodePage) {
    // Asc gives a signed Integer, so 0x82A0, which is 33440, comes out as 33440 - 65536 = -32096,
    // and Chr takes either form. &H8740 is itself a negative Integer literal in VBScript. The
    // table is read with QString::fromUtf8, so the kana must reach the compiler's literals as
    // UTF-8.
    const Case cases[] = {
        {"Asc(\"A\")", "Integer 65"},
        {"Asc(\"あいう\")", "Integer -32096"},  // 0x82A0
        {"Asc(\"ｱ\")", "Integer 177"},
        {"Asc(\"\")", "error 5"},
        {"Asc(Null)", "error 94"},
        {"AscW(\"あ\")", "Integer 12354"},
        {"AscW(ChrW(65535))", "Integer -1"},
        {"AscB(\"A\")", "Integer 65"},
        {"Chr(65)", "String A"},
        {"Chr(-32096)", "String あ"},
        {"Chr(33440)", "String あ"},
        {"Chr(&H8740)", "String ①"},
        {"Chr(&HB1)", "String ｱ"},
        {"Asc(Chr(&H82))", "Integer 130"},  // a lead byte alone
        {"Chr(65536)", "error 5"},
        {"ChrW(12354)", "String あ"},
        {"ChrW(-32768) = ChrW(32768)", "Boolean True"},
        {"ChrW(65536)", "error 5"},
        {"ChrB(65)", "String A"},
        {"ChrB(256)", "error 5"},
    };
    expectAll(cases);
}

TEST_F(LibConversions, TestsOfTheValue) {
    // IsDate asks whether the value is a date or reads as one, so the number 38046 fails although
    // CDate converts it. "1e999" has the form of a number but is beyond a Double. VarType adds
    // 8192 for an array to the type of its items: 8192 + 12 for the Variants of Array, 8192 + 8
    // for the Strings of Split.
    const Case cases[] = {
        {"IsDate(\"2004/02/29\")", "Boolean True"},
        {"IsDate(\"2004/02/30\")", "Boolean False"},
        {"IsDate(\"12:30\")", "Boolean True"},
        {"IsDate(38046)", "Boolean False"},
        {"IsDate(CDate(38046))", "Boolean True"},
        {"IsDate(Null)", "Boolean False"},
        {"IsNumeric(\"1e3\")", "Boolean True"},
        {"IsNumeric(\" 1,000 \")", "Boolean True"},
        {"IsNumeric(\"&HFF\")", "Boolean True"},
        {"IsNumeric(\"abc\")", "Boolean False"},
        {"IsNumeric(\"1e999\")", "Boolean False"},
        {"IsNumeric(Empty)", "Boolean True"},
        {"IsNumeric(True)", "Boolean True"},
        {"IsNumeric(Null)", "Boolean False"},
        {"IsNumeric(Now)", "Boolean False"},
        {"IsNumeric(Array(1))", "Boolean False"},
        {"IsEmpty(Empty)", "Boolean True"},
        {"IsEmpty(\"\")", "Boolean False"},
        {"IsNull(Null)", "Boolean True"},
        {"IsNull(Empty)", "Boolean False"},
        {"IsObject(Nothing)", "Boolean True"},
        {"IsObject(1)", "Boolean False"},
        {"IsArray(Array())", "Boolean True"},
        {"IsArray(\"a\")", "Boolean False"},
        {"TypeName(1)", "String Integer"},
        {"TypeName(100000)", "String Long"},
        {"TypeName(1.5)", "String Double"},
        {"TypeName(CCur(1))", "String Currency"},
        {"TypeName(Nothing)", "String Nothing"},
        {"TypeName(Null)", "String Null"},
        {"TypeName(Array())", "String Variant()"},
        {"VarType(\"a\")", "Integer 8"},
        {"VarType(Array(1))", "Integer 8204"},
        {"VarType(Split(\"a b\"))", "Integer 8200"},
        {"VarType(Nothing)", "Integer 9"},
        {"VarType(CreateObject(\"Scripting.Dictionary\"))", "Integer 9"},
    };
    expectAll(cases);
}

TEST_F(LibConversions, VarTypeOfAnObjectIsThatOfItsDefaultValue) {
    // What addCode declares stays in the engine, so the later eval calls can use b. The u prefix
    // of the first literal applies to the whole joined text.
    engine.addCode(
        u"Class Box\n"
        "  Public Default Property Get Value : Value = \"inside\" : End Property\n"
        "End Class\n"
        "Dim b : Set b = New Box\n");
    // VarType looks through the object to the String "inside" and gives 8, not the 9 of a plain
    // object; TypeName stays with the class.
    EXPECT_EQ(eval("VarType(b)"), "Integer 8");
    EXPECT_EQ(eval("TypeName(b)"), "String Box");
    // The length is that of "inside", the text of the default property.
    EXPECT_EQ(eval("Len(b)"), "Long 6");
    EXPECT_EQ(eval("IsNumeric(b)"), "Boolean False");
}

TEST_F(LibConversions, ArraysAndTheirBounds) {
    // Dim takes upper bounds, so m has 3 by 5 elements.
    engine.addCode(u"Dim m(2, 4)\n");
    // Dimensions are numbered from 1, which makes both 0 and 3 error 9 for the two-dimensional m.
    // An empty array has the upper bound -1, so a loop from 0 to UBound does not run. Inside the
    // braces show() writes texts without their type name, hence the bare a beside "Integer 1".
    const Case cases[] = {
        {"Array(1, \"a\", Null)", "{Integer 1|a|Null}"},
        {"UBound(Array())", "Long -1"},
        {"LBound(Array(1, 2))", "Long 0"},
        {"UBound(Array(1, 2))", "Long 1"},
        {"UBound(m, 2)", "Long 4"},
        {"UBound(m, 3)", "error 9"},
        {"LBound(m, 0)", "error 9"},
        {"UBound(\"x\")", "error 13"},
    };
    expectAll(cases);
}

}  // namespace
