// The language's statements: declarations and arrays, assignment forms, the control
// statements with their exits, With, Select Case, and the line structure (":" separators,
// "_" continuation, comments).
#include <gtest/gtest.h>

#include "script_test_support.h"

using script_test::run;

namespace {

// Short scripts, one for each form of a statement, are run and their whole echoed text is compared
// with the text expected. Four tables feed a single parameterized test, so a new case is a new row
// and needs no other C++. Many scripts count with names they never set, such as i = i + 1 in
// DoWhileTop, and so rely on starting with fresh, Empty variables. Where a statement should fail,
// the script turns on Resume Next and echoes Err.Number, so errors are compared as text too.
struct Case {
    // A label for people only: PrintTo writes it next to the index that googletest gives the case,
    // and nothing looks a case up by it, so a repeated name would do no harm.
    const char* name;
    const char* code;
    // Compared as a whole, so order and spacing count: ForDouble ends in a space because its
    // script adds one after each number, the last included.
    const char* output;
};

// Must stay in the same namespace as Case for googletest to find it; otherwise failures would show
// bytes instead of the name.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Empty on purpose of the parameter alone: a case leaves nothing in the fixture for the next one.
class Statements : public ::testing::TestWithParam<Case> {};

TEST_P(Statements, Run) {
    const Case& c = GetParam();
    // The script is decoded as UTF-8 because NamesNearKeywords has a letter beyond ASCII in an
    // identifier; the result is turned back into UTF-8 for the comparison.
    EXPECT_EQ(run(QString::fromUtf8(c.code)).toStdString(), c.output) << c.code;
}

// The number in a declaration is the highest index, not the size: Dim a(2) holds a(0) to a(2).
// ReDim a(-1) therefore gives an array without elements whose UBound is -1, while an erased
// dynamic array has no bounds at all and UBound raises 9. Erase on a fixed array only empties the
// elements, so its bound stays 1. In ArraysAreValues the assignment copies, so b(0) = 9 leaves
// a(0) at 1.
INSTANTIATE_TEST_SUITE_P(
    Declarations, Statements,
    ::testing::Values(
        Case{"DimFixedArray",
             "Dim a(2)\na(0) = 1 : a(2) = 3\nOut.Echo UBound(a), a(0), IsEmpty(a(1))", "2 1 True"},
        Case{"DimTwoDimensions",
             "Dim m(2, 3)\nm(1, 2) = \"x\"\nOut.Echo UBound(m, 1), UBound(m, 2), m(1, 2)", "2 3 x"},
        Case{"DimIsHoisted", "x = 5\nOut.Echo x\nDim x", "5"},
        Case{"ReDimPreserve",
             "Dim a()\nReDim a(1)\na(0) = \"k\"\nReDim Preserve a(3)\nOut.Echo UBound(a), a(0)\n"
             "ReDim a(1)\nOut.Echo IsEmpty(a(0))",
             "3 k\nTrue"},
        Case{"ReDimEmptyArray", "ReDim a(-1)\nOut.Echo UBound(a)", "-1"},
        Case{"EraseFixedKeepsSize",
             "Dim a(1)\na(1) = 5\nErase a\nOut.Echo UBound(a), IsEmpty(a(1))", "1 True"},
        Case{"EraseDynamicFrees",
             "Dim a()\nReDim a(3)\nErase a\nOn Error Resume Next\nx = UBound(a)\nOut.Echo "
             "Err.Number",
             "9"},
        Case{"ArraysAreValues", "a = Array(1, 2)\nb = a\nb(0) = 9\nOut.Echo a(0), b(0)", "1 9"},
        Case{"Const", "Const A = 2, B = \"t\"\nConst C = -A\nOut.Echo A, B, C", "2 t -2"},
        Case{"ConstInProcedure", "Sub S\n Const K = 7\n Out.Echo K * 2\nEnd Sub\nS", "14"},
        Case{"PublicPrivateAtTopLevel", "Public p1\nPrivate p2\np1 = 1 : p2 = 2\nOut.Echo p1 + p2",
             "3"},
        Case{"OptionExplicitDeclared", "Option Explicit\nDim y\ny = 3\nOut.Echo y", "3"}));

// The three Append cases share the form s = s & x but start from different subtypes. A text grows
// to "a123"; the number 1 becomes the String "12", as & joins and does not add; and Null counts as
// no text when joined to "x", so the result is "x" and not Null.
INSTANTIATE_TEST_SUITE_P(
    Assignment, Statements,
    ::testing::Values(
        Case{"LetAndPlain", "Let a = 1\nb = a + 1\nOut.Echo a, b", "1 2"},
        Case{"SetObject",
             "Set d = CreateObject(\"Scripting.Dictionary\")\nOut.Echo TypeName(d), IsObject(d)",
             "Dictionary True"},
        Case{"SetNothing", "Set o = Nothing\nOut.Echo o Is Nothing, TypeName(o)", "True Nothing"},
        Case{"AppendInPlace", "s = \"a\"\nFor i = 1 To 3 : s = s & i : Next\nOut.Echo s", "a123"},
        Case{"AppendToNumber", "s = 1\ns = s & 2\nOut.Echo s, TypeName(s)", "12 String"},
        Case{"AppendNull", "s = Null\ns = s & \"x\"\nOut.Echo s", "x"}));

// A counter keeps the value that ended the loop: 1, 5 and 9 run, then 13 is past 10 and stays in
// i, while Exit For leaves it at 3. The limit is read once, so n = 10 inside the body still gives
// 3 rounds. For Each over two dimensions moves the first index fastest: m(0, 0), m(1, 0), m(0, 1),
// m(1, 1). In SingleLineIfNested the Else belongs to the inner If, hence "2". In SelectCase the
// text "3" matches the number 3.
INSTANTIATE_TEST_SUITE_P(
    Control, Statements,
    ::testing::Values(
        Case{"BlockIf",
             "For Each v In Array(1, 2, 3)\nIf v = 1 Then\nOut.Echo \"one\"\nElseIf v = 2 Then\n"
             "Out.Echo \"two\"\nElse\nOut.Echo \"many\"\nEnd If\nNext",
             "one\ntwo\nmany"},
        Case{"SingleLineIf",
             "x = 2\nIf x = 1 Then Out.Echo \"a\" Else Out.Echo \"b\" : Out.Echo \"c\"", "b\nc"},
        Case{"SingleLineIfNested", "If True Then If False Then Out.Echo 1 Else Out.Echo 2", "2"},
        Case{"IfNullIsFalse", "If Null Then Out.Echo \"t\" Else Out.Echo \"f\"", "f"},
        Case{"SelectCase",
             "For Each v In Array(1, \"3\", \"x\", 9)\nSelect Case v\nCase \"x\" : Out.Echo "
             "\"text\"\n"
             "Case 1, 2 : Out.Echo \"low\"\nCase 3\nOut.Echo \"three\"\nCase Else\n"
             "Out.Echo \"else\"\nEnd Select\nNext",
             "low\nthree\ntext\nelse"},
        Case{"SelectNoMatchNoElse",
             "Select Case 5\nCase 1 : Out.Echo 1\nEnd Select\nOut.Echo \"done\"", "done"},
        Case{"ForStep", "For i = 1 To 10 Step 4 : Out.Echo i : Next\nOut.Echo \"after\", i",
             "1\n5\n9\nafter 13"},
        Case{"ForDown", "For i = 3 To 1 Step -1 : s = s & i : Next\nOut.Echo s", "321"},
        Case{"ForNotEntered", "For i = 5 To 1 : Out.Echo \"never\" : Next\nOut.Echo i", "5"},
        Case{"ForDouble", "For x = 0 To 1 Step 0.25 : s = s & x & \" \" : Next\nOut.Echo s",
             "0 0.25 0.5 0.75 1 "},
        Case{"ForBoundsOnce", "n = 3\nFor i = 1 To n : n = 10 : c = c + 1 : Next\nOut.Echo c", "3"},
        // The counter is an Integer until the step's addition overflows it into a Long.
        Case{"ForPastInteger", "For i = 32766 To 32768 : Out.Echo i, TypeName(i) : Next",
             "32766 Integer\n32767 Integer\n32768 Long"},
        Case{"ExitFor", "For i = 1 To 10\nIf i = 3 Then Exit For\nNext\nOut.Echo i", "3"},
        Case{"ForEachArray", "For Each x In Array(\"a\", 2)\nOut.Echo x\nNext", "a\n2"},
        Case{"ForEachTwoDimensions",
             "Dim m(1, 1)\nm(0, 0) = 1 : m(1, 0) = 2 : m(0, 1) = 3 : m(1, 1) = 4\n"
             "For Each x In m : s = s & x : Next\nOut.Echo s",
             "1234"},
        Case{"ForEachExit",
             "For Each x In Array(1, 2, 3)\nIf x = 2 Then Exit For\nNext\nOut.Echo x", "2"},
        Case{"DoWhileTop", "Do While i < 3 : i = i + 1 : Loop\nOut.Echo i", "3"},
        Case{"DoUntilTop", "Do Until i >= 2 : i = i + 1 : Loop\nOut.Echo i", "2"},
        Case{"DoLoopWhileRunsOnce", "Do : i = i + 1 : Loop While False\nOut.Echo i", "1"},
        Case{"DoLoopUntil", "Do\ni = i + 2\nLoop Until i > 5\nOut.Echo i", "6"},
        Case{"ExitDoNested",
             "Do\nDo\nExit Do\nLoop\nn = n + 1\nIf n = 2 Then Exit Do\nLoop\nOut.Echo n", "2"},
        Case{"WhileWend", "While i < 4\ni = i + 1\nWend\nOut.Echo i", "4"},
        Case{"With",
             "Set d = CreateObject(\"Scripting.Dictionary\")\nWith d\n.Add \"k\", 1\n.Item(\"j\") "
             "= 2\n"
             "Out.Echo .Count, .Item(\"k\")\nEnd With",
             "2 1"},
        Case{"WithNested",
             "Class P : Public N, Q : End Class\nSet a = New P : Set a.Q = New P\n"
             "With a\n.N = 1\nWith .Q\n.N = 2\nEnd With\nOut.Echo .N, .Q.N\nEnd With",
             "1 2"}));

// In NamesNearKeywords each of the eight names holds a different number from 1 to 8, so the sum 36
// needs all of them read as separate identifiers; if Remark were taken for Rem, for example, the
// rest of its line would be lost as a comment. A continuation may also stand between Echo and its
// argument, and \r\n counts as one line end.
INSTANTIATE_TEST_SUITE_P(
    Lines, Statements,
    ::testing::Values(Case{"ColonsAndComments",
                           "a = 1 : b = 2 ' a comment\nRem another\nOut.Echo a + b", "3"},
                      Case{"Continuation", "x = 1 + _\n    2\nOut.Echo _\n x", "3"},
                      Case{"CaseInsensitive", "DIM Abc\nabc = 4\nOUT.ECHO aBC", "4"},
                      Case{"BracketedName", "[my var] = 5\nOut.Echo [my var]", "5"},
                      Case{"ReservedWordAsMember",
                           "Set d = CreateObject(\"Scripting.Dictionary\")\nd.Add \"a\", 1\n"
                           "Out.Echo d.Exists(\"a\")",
                           "True"},
                      Case{"CrLfLines", "a = 1\r\nb = 2\r\nOut.Echo a + b", "3"},
                      Case{"KeywordsInAnyCase",
                           "FUNCTION f(n) : iF n tHEN f = \"y\" ELSE f = \"n\" : eNd FuNcTiOn\n"
                           "REM gone\nrEm gone too\nOut.Echo f(1), f(0), NOTHING Is nothing",
                           "y n True"},
                      // Longer or shorter than a keyword, with a digit or a letter beyond
                      // ASCII, a name is an identifier.
                      Case{"NamesNearKeywords",
                           "Endx = 1 : Ifs = 2 : Functions = 3 : Nothings = 4 : Remark = 5\n"
                           "En = 6 : Sub1 = 7 : Énd = 8 : Out.Echo Endx + Ifs + Functions + "
                           "Nothings + Remark + En + Sub1 + Énd",
                           "36"}));

}  // namespace
