// Corners of the language that scripts written for other hosts rely on, run through yscript as
// such a script is: assignment into nested arrays, comparisons with constants, where
// declarations take effect, operator precedence and result subtypes, the statement forms that
// are accepted, literal subtypes and the flow of Select Case and For Each under errors.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

// Runs each small script in a process of its own and judges it by what it leaves behind. The test
// body writes the case's code to a temporary file, starts yscript on it under the case's locale,
// and then checks the exit code, the error output and the whole standard output. The tables
// further down supply the cases, and caseName turns each case's name into part of the test's name.
// Because every run has its own process and folder, the order of the cases does not matter.
struct Case {
    const char* name;
    const char* code;
    const char* out;               // what the script echoes, lines joined by "\n"
    // A case that leaves this out runs as ja-JP. DateBecomesText sets en-US because it compares a
    // date with the text "1/5/2026", and the way a date is written depends on the locale.
    const char* locale = "ja-JP";  // QORDA_LOCALE of the run
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class Conformance : public ::testing::TestWithParam<Case> {};

// The body runs once for every Case of every suite instantiated on Conformance, so a change here
// touches all the tables below.
TEST_P(Conformance, EchoesWhatTheScriptExpects) {
    const Case& c = GetParam();
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("case.vbs"));
    {
        // The inner block matters: f is flushed and closed when it goes out of scope, before the
        // process starts. If the file were still open then, yscript could read an empty or partial
        // script.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Writes the bytes up to the terminating null, and the file is not opened in text mode, so
        // the "\n" in a case reaches yscript unchanged on each platform.
        f.write(c.code);
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The environment starts as a copy of the parent's, so the search paths stay as they are, and
    // this entry replaces any QORDA_LOCALE already set there. The results then do not depend on
    // the setting of the machine that runs the tests.
    env.insert(QStringLiteral("QORDA_LOCALE"), QString::fromLatin1(c.locale));
    p.setProcessEnvironment(env);
    // YFL_BIN_DIR has to be a string literal, since it is joined to "/yscript" at compile time.
    // The script path is passed as a separate argument, so a space in it does no harm.
    p.start(QStringLiteral(YFL_BIN_DIR "/yscript"), {path});
    // The limit is 20 seconds, in milliseconds. The wait also returns false when the program could
    // not be started, so this message can mean a missing binary as well as a script that hangs.
    // The assertion leaves the test, and the destructor of QProcess then kills a process that is
    // still running.
    ASSERT_TRUE(p.waitForFinished(20000)) << "yscript did not finish";
    QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
    // Scripts that raise errors must pass this too: they handle them with On Error Resume Next, so
    // nothing may reach the error output. The check before it prints the same text to explain a
    // bad exit code.
    EXPECT_EQ(err.toStdString(), "");
    // The last line echoed ends in a line break that the tables leave out, so one is added here:
    // "Empty\n2" is compared with "Empty\n2\n". The comparison covers the whole output, so one
    // echo too many fails as well.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).toStdString(), std::string(c.out) + "\n")
        << c.code;
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique
// within a suite. A new case therefore needs a name without spaces or hyphens.
auto caseName = [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); };

// An element of an array held in an array (or in a cell of a two-dimensional one) is assigned
// where it is.
INSTANTIATE_TEST_SUITE_P(
    ElementAssignment, Conformance,
    ::testing::Values(
        Case{"TextIntoInnerArray",
             "a = Array(Array(\"x\", \"y\"), 1)\na(0)(1) = \"Z\"\n"
             "WScript.Echo a(0)(0), a(0)(1), a(1)",
             "x Z 1"},
        Case{"FirstElement",
             "b = Array(Array(1, 2), 3)\nb(0)(0) = 9\nWScript.Echo b(0)(0), b(0)(1)", "9 2"},
        Case{"ThreeLevels",
             "c = Array(1, Array(0, Array(5, 6)))\nc(1)(1)(0) = 7\n"
             "WScript.Echo c(1)(1)(0), c(1)(1)(1)",
             "7 6"},
        Case{"Local",
             "Sub S\nDim l\nl = Array(Array(1, 2))\nl(0)(1) = 5\nWScript.Echo l(0)(1)\n"
             "End Sub\nS",
             "5"},
        Case{"ByRefParameter",
             "Sub S(p)\np(0)(0) = \"in\"\nEnd Sub\nv = Array(Array(0))\nS v\n"
             "WScript.Echo v(0)(0)",
             "in"},
        Case{"ClassVariable",
             "Class C\nPublic v\nSub Fill : v = Array(Array(0)) : v(0)(0) = 6 : "
             "End Sub\nEnd Class\nSet o = New C : o.Fill : WScript.Echo o.v(0)(0)",
             "6"},
        Case{"CellOfTwoDimensions",
             "Dim m(1, 1)\nm(1, 0) = Array(1, 2)\nm(1, 0)(1) = 8\n"
             "WScript.Echo m(1, 0)(0), m(1, 0)(1)",
             "1 8"},
        Case{"TwoDimensionsInside",
             "Dim g(1, 1)\na = Array(g)\na(0)(1, 1) = 4\n"
             "WScript.Echo a(0)(1, 1), IsEmpty(g(1, 1))",
             "4 True"},
        // Arrays are values: the copy changes, the original does not.
        Case{"CopyIsApart",
             "a = Array(Array(1))\nb = a\nb(0)(0) = 2\nWScript.Echo a(0)(0), b(0)(0)", "1 2"},
        // An object on the way takes the rest through its default member.
        Case{"DictionaryInArray",
             "Set d = CreateObject(\"Scripting.Dictionary\")\na = Array(d)\n"
             "a(0)(\"k\") = 3\nWScript.Echo d(\"k\")",
             "3"},
        Case{"OutsideTheBounds",
             "On Error Resume Next\na = Array(Array(1))\na(0)(5) = 1\n"
             "WScript.Echo Err.Number, a(0)(0)",
             "9 1"}),
    caseName);

// A literal or constant operand decides the type of a comparison; between variables a number is
// less than any text.
INSTANTIATE_TEST_SUITE_P(
    ConstantComparison, Conformance,
    ::testing::Values(
        Case{"TextVariableWithNumber", "s = \"1\"\nWScript.Echo s = 1, \"1\" = 1, s < 10",
             "True True True"},
        Case{"ReadAsNumberNotText", "s = \"10\"\nWScript.Echo s > 9, s = 10.0, -1 < s",
             "True True True"},
        Case{"NumberVariableWithText", "n = 10\nWScript.Echo n = \"10\", n < \"9\"", "True True"},
        Case{"TextThatIsNoNumber",
             "On Error Resume Next\nx = (\"abc\" = 1)\nWScript.Echo Err.Number", "13"},
        Case{"TextWithBoolean", "WScript.Echo \"True\" = True, \"0\" = False", "True True"},
        Case{"DateBecomesText", "WScript.Echo \"1/5/2026\" = CDate(\"2026-01-05\")", "True",
             "en-US"},
        Case{"Constant", "Const one = 1\ns = \"1\"\nWScript.Echo s = one, s = vbOK", "True True"},
        Case{"BetweenVariables", "a = 1 : b = \"1\"\nWScript.Echo a = b, a < b, b > a",
             "False True True"},
        Case{"SelectTextWithNumberCase",
             "Select Case \"1\"\nCase 1 : WScript.Echo \"one\"\nCase Else : WScript.Echo \"else\"\n"
             "End Select",
             "one"},
        Case{"SelectNumberWithTextCase",
             "n = 5\nSelect Case n\nCase \"5\" : WScript.Echo \"five\"\nEnd Select", "five"},
        Case{"SelectBetweenVariables",
             "n = 5 : t = \"5\"\nSelect Case n\nCase t : WScript.Echo \"same\"\n"
             "Case Else : WScript.Echo \"apart\"\nEnd Select",
             "apart"}),
    caseName);

// Procedures exist before the first statement runs, so s1 can be called although its If block is
// never entered. The array of a fixed Dim appears only when that Dim is reached: TypeName(a) is
// Empty before it and Variant() after it. Reaching the same Dim again keeps the contents: pass one
// sets k(0) to 1, pass two sets k(1) to 2, and both are still there at the end. ReDim resizes a
// global that already has the name, and a script class called RegExp does not displace the
// built-in one.
INSTANTIATE_TEST_SUITE_P(
    Declarations, Conformance,
    ::testing::Values(
        Case{"ReDimDeclares", "Option Explicit\nReDim u(3)\nu(3) = 1\nWScript.Echo UBound(u), u(3)",
             "3 1"},
        Case{"ReDimDeclaresLocal",
             "Option Explicit\nSub S\nReDim w(2)\nWScript.Echo UBound(w)\nEnd Sub\nS", "2"},
        Case{"ReDimInProcedureSizesGlobal",
             "Dim g\nSub S\nReDim g(4)\nEnd Sub\nS\nWScript.Echo UBound(g)", "4"},
        Case{"LastProcedureWins",
             "Sub P : WScript.Echo \"first\" : End Sub\nSub P : WScript.Echo \"second\" : End "
             "Sub\nP",
             "second"},
        Case{"ProcedureInsideBlock",
             "If False Then\nSub s1 : WScript.Echo \"s1\" : End Sub\nEnd If\ns1", "s1"},
        Case{"FixedArrayBeforeDim", "WScript.Echo TypeName(a)\nDim a(3)\nWScript.Echo TypeName(a)",
             "Empty\nVariant()"},
        Case{"FixedArrayBeforeDimInProcedure",
             "Sub S\nWScript.Echo TypeName(b)\nDim b(2)\nWScript.Echo UBound(b)\nEnd Sub\nS",
             "Empty\n2"},
        Case{"DimInLoopKeepsItsArray",
             "For i = 1 To 2\nDim k(1)\nk(i - 1) = i\nNext\nWScript.Echo k(0), k(1)", "1 2"},
        Case{"ScriptClassRegExp",
             "Class RegExp : Public Pattern : End Class\nSet r = New RegExp\nr.Pattern = \"b\"\n"
             "WScript.Echo TypeName(r), r.Replace(\"abc\", \"X\")",
             "IRegExp2 aXc"}),
    caseName);

// The sign binds tighter than the power on either side: -3^2 is (-3)^2 = 9, -2^-2 is (-2)^(-2) =
// 0.25, and 2 * -3 ^ 2 is 2 * 9 = 18. Subtypes depend on the operator as well as the operands.
// Single with Currency gives Currency for + but Double for *, where 1.5 * 1.2345 = 1.85175 needs
// more than the four decimals of a Currency. Two Empty operands give Long for And but Integer for
// Or.
INSTANTIATE_TEST_SUITE_P(
    Operators, Conformance,
    ::testing::Values(Case{"MinusBeforePower", "WScript.Echo -3^2, -2^2, 2^-1, -2^-2, 2 * -3 ^ 2",
                           "9 4 0.5 0.25 18"},
                      Case{"OldComparisonSpellings", "WScript.Echo 3 => 2, 2 =< 1, 2 =< 2",
                           "True False True"},
                      Case{"ResultSubtypes",
                           "WScript.Echo TypeName(Empty And Empty), TypeName(Empty / True), "
                           "TypeName(CSng(1.5) * CCur(1.2345)), CSng(1.5) * CCur(1.2345)",
                           "Long Single Double 1.85175"},
                      Case{"NeighbourSubtypes",
                           "WScript.Echo TypeName(CSng(1.5) + CCur(1)), TypeName(Empty Or Empty), "
                           "TypeName(1 And Empty), TypeName(CSng(1) / 2), TypeName(4 / 2)",
                           "Currency Integer Integer Single Double"}),
    caseName);

// A closing End If, End Sub, End Function or End Class may follow a statement on the same line
// with no colon between them. Property stays usable as an ordinary name, even where a class of
// that name also declares a Property Get. An exponent far below the range of a Double gives 0, not
// an error, and parentheses around a procedure's name do not stop it from being called: (f)(2) is
// 4.
INSTANTIATE_TEST_SUITE_P(
    Syntax, Conformance,
    ::testing::Values(
        Case{"SingleLineIfWithEndIf",
             "If True Then x = 1 Else x = 2 End If\nIf False Then y = 1 Else y = 2 End If\n"
             "WScript.Echo x, y",
             "1 2"},
        Case{"EndSubAfterStatement", "Sub f() WScript.Echo \"f ran\" End Sub\nf", "f ran"},
        Case{"EndFunctionAfterStatement", "Function g() g = 5 End Function\nWScript.Echo g()", "5"},
        Case{"EndClassAfterStatement",
             "Class K\nPublic x End Class\nSet o = New K\no.x = 3\n"
             "WScript.Echo o.x",
             "3"},
        Case{"PropertyAsVariableAndParameter",
             "Property = 4\nSub T(Property) : WScript.Echo Property * 2 : End Sub\nT Property",
             "8"},
        Case{"PropertyAsClassAndMethod",
             "Class Property\nFunction Property() : Property = 7 : End Function\n"
             "Public Property Get Name : Name = \"n\" : End Property\nEnd Class\n"
             "Set p = New Property\nWScript.Echo TypeName(p), p.Property(), p.Name",
             "Property 7 n"},
        Case{"TinyNumberIsZero", "x = 1e-94938484\nWScript.Echo x, TypeName(x)", "0 Double"},
        Case{"ParenthesisedCallee",
             "Function f(n) : f = n * 2 : End Function\ny = (f)(2)\nWScript.Echo y", "4"},
        Case{"CallParenthesisedCallee",
             "Sub s(v) : WScript.Echo \"got\", v : End Sub\nCall (((s))) (3)", "got 3"}),
    caseName);

// Hexadecimal and octal literals: without "&" a 16-bit pattern is an Integer; with it the
// value takes the smallest subtype holding it.
INSTANTIATE_TEST_SUITE_P(
    Literals, Conformance,
    ::testing::Values(Case{"LongMarked",
                           "WScript.Echo TypeName(&h10&), &h10&, TypeName(&hFFFF&), &hFFFF&, "
                           "TypeName(&h8000&), &h8000&, TypeName(&o17&), &o17&",
                           "Integer 16 Long 65535 Long 32768 Integer 15"},
                      Case{"Unmarked",
                           "WScript.Echo TypeName(&hFFFF), &hFFFF, TypeName(&h10000), &o177777",
                           "Integer -1 Long -1"}),
    caseName);

// Under On Error Resume Next a failing selector skips the whole Select, Case Else included, and
// the error number is still 5 afterwards. A failing Case value instead goes on with the next
// statement, which is the first one of that Case's body; "body 5" is echoed, and Case 1 is not
// tried although it would match. After For Each has run through a Dictionary its variable is
// Empty, not the last key. True as replacement text becomes -1, which turns "abc" into "a-1c".
INSTANTIATE_TEST_SUITE_P(
    ErrorFlow, Conformance,
    ::testing::Values(
        Case{"ForEachOverCollectionEndsEmpty",
             "Set d = CreateObject(\"Scripting.Dictionary\")\nd.Add \"a\", 1\n"
             "For Each k In d : WScript.Echo k : Next\nWScript.Echo TypeName(k)",
             "a\nEmpty"},
        Case{"FailingSelectorRunsNoCase",
             "On Error Resume Next\nFunction f() : Err.Raise 5 : End Function\nSelect Case f()\n"
             "Case Empty : WScript.Echo \"empty\"\nCase Else : WScript.Echo \"else\"\nEnd Select\n"
             "WScript.Echo \"after\", Err.Number",
             "after 5"},
        Case{"FailingCaseValueRunsItsBody",
             "On Error Resume Next\nFunction f() : Err.Raise 5 : End Function\nSelect Case 1\n"
             "Case f() : WScript.Echo \"body\", Err.Number\nCase 1 : WScript.Echo \"one\"\n"
             "End Select",
             "body 5"},
        Case{"EmptyParenthesesGiveDefaultProperty",
             "Class D : Public Default Property Get V : V = 42 : End Property : End Class\n"
             "Set x = New D\nWScript.Echo x()\nSub S\nSet l = New D\nWScript.Echo l() + 1\n"
             "End Sub\nS",
             "42\n43"},
        Case{"ReplaceWithBoolean",
             "Set re = New RegExp\nre.Pattern = \"b\"\nWScript.Echo re.Replace(\"abc\", True)",
             "a-1c"}),
    caseName);

}  // namespace
