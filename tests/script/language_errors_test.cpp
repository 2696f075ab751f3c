// Errors: the runtime's numbers and texts, On Error Resume Next (also in a caller of the
// failing procedure), On Error GoTo 0, the Err object, and the line and column of syntax and
// run-time errors.
#include <gtest/gtest.h>
#include <pthread.h>

#include "script_test_support.h"

using script_test::errorOf;
using script_test::run;

namespace {

struct ErrorCase {
    const char* code;
    int number;
    int line;
    int column;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
    *os << c.code;
}

class Errors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(Errors, HaveNumberAndPosition) {
    const ErrorCase& c = GetParam();
    script::ScriptError e = errorOf(QString::fromUtf8(c.code));
    EXPECT_EQ(e.number(), c.number) << c.code << "\n" << e.what();
    EXPECT_EQ(e.line(), c.line) << c.code;
    EXPECT_EQ(e.column(), c.column) << c.code;
}

INSTANTIATE_TEST_SUITE_P(
    Runtime, Errors,
    ::testing::Values(ErrorCase{"x = 1\ny = 1 / 0", 11, 2, 1},
                      ErrorCase{"Nope 1", 13, 1, 1},  // a call of an undefined procedure
                      ErrorCase{"x = Nope(1)", 13, 1, 1},
                      ErrorCase{"x = 1\n  x.Foo", 424, 2, 3},         // object required
                      ErrorCase{"Set o = Nothing\nz = o", 91, 2, 1},  // Nothing has no value
                      ErrorCase{"Class C : End Class\nSet obj = New C\nobj.Missing", 438, 3, 1},
                      ErrorCase{"Option Explicit\nDim a\nb = 1", 500, 3, 1},  // variable undefined
                      ErrorCase{"Option Explicit\nSub S : q = 1 : End Sub\nS", 500, 2, 9},
                      ErrorCase{"Dim a(1)\na(2) = 0", 9, 2, 1},
                      ErrorCase{"Dim a(1)\nReDim a(3)", 10, 2, 1},  // a fixed array
                      ErrorCase{"Sub S(a) : End Sub\nS", 450, 2, 1},
                      ErrorCase{"Const K = 1\nK = 2", 501, 2, 1},  // illegal assignment
                      ErrorCase{"x = Mid(\"abc\", 0)", 5, 1, 1},
                      ErrorCase{"Sub Inner\n  v = 1 / 0\nEnd Sub\nInner", 11, 2,
                                3},  // the innermost position
                      ErrorCase{"Err.Raise 1000, \"me\", \"mine\"", 1000, 1, 1}));

INSTANTIATE_TEST_SUITE_P(
    Syntax, Errors,
    ::testing::Values(
        ErrorCase{"x = (1 + 2", 1006, 1, 11}, ErrorCase{"If x Then\nx = 1\n", 1014, 3, 1},
        ErrorCase{"Sub S\nEnd Function", 1016, 2, 5}, ErrorCase{"x = 1 2", 1025, 1, 7},
        ErrorCase{"Dim 5", 1010, 1, 5}, ErrorCase{"a = \"open", 1033, 1, 5},
        ErrorCase{"a = 1 ? 2", 1032, 1, 7}, ErrorCase{"Next", 1055, 1, 1},
        ErrorCase{"Loop", 1038, 1, 1}, ErrorCase{"Exit For", 1039, 1, 1},
        ErrorCase{"Sub A : End Sub\nDim A", 1041, 2, 5},
        ErrorCase{"Sub S(a, b) : End Sub\nS(1, 2)", 1044, 2, 2}, ErrorCase{"x = Me", 1037, 1, 5},
        ErrorCase{"For 1 = 1 To 2 : Next", 1040, 1, 5},
        ErrorCase{"x = 1\nOption Explicit", 1042, 2, 1}, ErrorCase{"Do\nx = 1\n", 1019, 3, 1},
        ErrorCase{"Class C\nSub S : End Sub\n", 1014, 3, 1},
        ErrorCase{"Select Case 1\nCase 1\n", 1014, 3, 1}));

TEST(Errors, DeepRecursionIsOutOfStackSpace) {
    script_test::Host h;
    h.engine.addCode(u"Function Down(n) : Down = Down(n + 1) : End Function");
    try {
        std::vector<automation::Variant> args = {automation::Variant(int32_t(1))};
        h.engine.run(u"Down", args);
        ADD_FAILURE() << "recursion did not stop";
    } catch (const script::ScriptError& e) {
        EXPECT_EQ(e.number(), 28);
        EXPECT_EQ(e.line(), 1);
    }
    // The host is usable afterwards, and recursion that ends still works.
    h.engine.addCode(
        u"Function Sum(n)\nIf n = 0 Then Sum = 0 Else Sum = n + Sum(n - 1)\nEnd Function\n"
        u"Out.Echo Sum(500)");
    EXPECT_EQ(h.text(), "125250");
}

// A thread's own stack bounds recursion too: on a thread with a small stack, recursion that
// goes through that stack (here through Eval) ends in error 28 before the value stack is full.
TEST(Errors, DeepRecursionOnASmallThreadStackIsOutOfStackSpace) {
    int number = 0;
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, size_t(4) << 20), 0);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void* p) -> void* {
                      script::Engine engine;
                      engine.addCode(
                          u"Function Down(n) : Down = Eval(\"Again(\" & (n + 1) & \")\") : End "
                          u"Function\nFunction Again(n) : Again = Down(n) : End Function");
                      std::vector<automation::Variant> args = {automation::Variant(int32_t(1))};
                      try {
                          engine.run(u"Down", args);
                      } catch (const script::ScriptError& e) {
                          *static_cast<int*>(p) = e.number();
                      }
                      return nullptr;
                  },
                  &number),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(number, 28);
}

// An engine made with a small stack holds fewer calls, and says so the same way.
TEST(Errors, ASmallStackEndsRecursionSooner) {
    const char16_t* code =
        u"Function Sum(n)\nIf n = 0 Then Sum = 0 Else Sum = n + Sum(n - 1)\nEnd Function";
    std::vector<automation::Variant> args = {automation::Variant(int32_t(500))};
    script::Engine small(script::Runtime::standard(), 1024);
    small.addCode(code);
    try {
        small.run(u"Sum", args);
        ADD_FAILURE() << "recursion did not stop";
    } catch (const script::ScriptError& e) {
        EXPECT_EQ(e.number(), 28);
    }
    args = {automation::Variant(int32_t(50))};
    EXPECT_EQ(small.run(u"Sum", args).longValue(), 1275);
    script::Engine usual;
    usual.addCode(code);
    args = {automation::Variant(int32_t(500))};
    EXPECT_EQ(usual.run(u"Sum", args).longValue(), 125250);
}

TEST(Errors, EvalAndExecuteErrorsStandAtTheirCaller) {
    script::ScriptError e = errorOf("x = 1\n  y = Eval(\"1 / 0\")");
    EXPECT_EQ(e.number(), 11);
    EXPECT_EQ(e.line(), 2);
    EXPECT_EQ(e.column(), 3);
    e = errorOf("Sub S\n Execute \"a = (1\"\nEnd Sub\nS");
    EXPECT_EQ(e.number(), 1006);
    EXPECT_EQ(e.line(), 2);
    EXPECT_EQ(run("On Error Resume Next\nExecute \"Nope 1\"\nOut.Echo Err.Number"), "13");
}

TEST(Errors, CompileErrorRunsNothing) {
    // A text that does not compile runs none of its statements and defines nothing.
    EXPECT_EQ(run("Out.Echo \"ran\"\nSub S : End Sub\nx = (1"), "error 1006");
}

TEST(OnError, ResumeNextGoesOnAfterTheStatement) {
    EXPECT_EQ(run("On Error Resume Next\nx = 1 / 0\nOut.Echo \"on\", Err.Number, Err.Description\n"
                  "Err.Clear\nOut.Echo Err.Number"),
              "on 11 Division by zero\n0");
}

TEST(OnError, ErrorInCalleePropagatesToCallerWithHandler) {
    // 1 / 0 in a procedure without a handler: its caller, which has one, goes on after the call.
    EXPECT_EQ(run("Sub Fails\n  x = 1 / 0\n  Out.Echo \"not reached\"\nEnd Sub\n"
                  "Sub Caller\n  On Error Resume Next\n  Fails\n  Out.Echo \"caller\", "
                  "Err.Number\nEnd Sub\n"
                  "Caller\nOut.Echo \"top\""),
              "caller 11\ntop");
}

TEST(OnError, AnErrorLeavesEveryProcedureUpToTheHandlerAndTheirLocalsGo) {
    // Each procedure left on the way stops at its call and drops its objects, innermost first;
    // the handler's procedure goes on, and the same calls run to their end without the error.
    const char* classC =
        "Class C\n Public name\n Private Sub Class_Terminate : Out.Echo \"gone\", name : End "
        "Sub\nEnd Class\n";
    EXPECT_EQ(run(QString::fromUtf8(classC) +
                  "Function Inner(x)\n Dim o : Set o = New C : o.name = \"inner\"\n"
                  " Inner = 10 / x\n Out.Echo \"inner after\"\nEnd Function\n"
                  "Function Middle(x)\n Dim o : Set o = New C : o.name = \"middle\"\n"
                  " Middle = Inner(x) + 1\n Out.Echo \"middle after\"\nEnd Function\n"
                  "Sub Outer\n On Error Resume Next\n r = Middle(0)\n Out.Echo \"outer\", "
                  "Err.Number, IsEmpty(r)\n Err.Clear\n r = Middle(5)\n Out.Echo \"outer\", "
                  "Err.Number, r\nEnd Sub\nOuter"),
              "gone inner\ngone middle\nouter 11 True\ninner after\ngone inner\nmiddle after\n"
              "gone middle\nouter 0 3");
    // Unhandled, the error names the statement that failed, not the calls above it.
    script::ScriptError e = errorOf(
        "Function Deep(n)\n  Deep = 10 / n\nEnd Function\n"
        "Function Mid2(n) : Mid2 = Deep(n) : End Function\nx = Mid2(0)");
    EXPECT_EQ(e.number(), 11);
    EXPECT_EQ(e.line(), 2);
    EXPECT_EQ(e.column(), 3);
}

// A procedure without arguments or locals takes no room on the value stack, and its recursion
// still ends in error 28.
TEST(OnError, RecursionWithoutSlotsIsOutOfStackSpace) {
    EXPECT_EQ(run("Sub S : S : End Sub\nOn Error Resume Next\nS\nOut.Echo Err.Number"), "28");
}

// A run stopped as a method's call starts lets go of the object the call was made on, so that
// the object still ends when the script lets go of it. The limit is checked every so many
// steps; a loop of three steps meets it on each of its steps in turn as the limit grows.
TEST(OnError, AMethodCallStoppedAsItStartsLetsGoOfItsObject) {
    for (uint64_t limit : {5000, 10000, 15000, 20000}) {
        script_test::Host h;
        h.engine.setStepLimit(limit);
        EXPECT_THROW(h.engine.addCode(
                         u"Class K\nPublic Sub Add : End Sub\n"
                         "Private Sub Class_Terminate : Out.Echo \"ended\" : End Sub\nEnd Class\n"
                         "Dim o : Set o = New K\nDo : o.Add : o.Add : Loop"),
                     script::ScriptError);
        h.engine.setStepLimit(0);
        h.engine.addCode(u"Set o = Nothing");
        EXPECT_EQ(h.text(), "ended") << "step limit " << limit;
    }
}

TEST(OnError, HandlerIsPerProcedure) {
    // The caller's handler does not hold inside the callee: the callee stops at its error.
    EXPECT_EQ(run("Sub Callee : Out.Echo 1 : Err.Raise 5 : Out.Echo 2 : End Sub\n"
                  "On Error Resume Next\nCallee\nOut.Echo \"after\", Err.Number"),
              "1\nafter 5");
}

TEST(OnError, GoToZeroRestoresFailure) {
    EXPECT_EQ(run("On Error Resume Next\nx = 1 / 0\nOn Error GoTo 0\nOut.Echo Err.Number\ny = 1 / "
                  "0\nOut.Echo \"no\""),
              "0\nerror 11");
}

TEST(OnError, ErrorInConditionEntersTheBlock) {
    // The statement after a failing If condition is the first one of its block.
    EXPECT_EQ(
        run("On Error Resume Next\nIf 1 / 0 Then\nOut.Echo \"inside\"\nEnd If\nOut.Echo \"after\""),
        "inside\nafter");
}

TEST(OnError, ErrObjectMembers) {
    EXPECT_EQ(run("On Error Resume Next\nErr.Raise vbObjectError + 1, \"Src\", \"Text\"\n"
                  "Out.Echo Err.Number - vbObjectError, Err.Source, Err.Description, Err\n"
                  "Err.Raise 9\nOut.Echo Err.Number, Err.Description\n"
                  "Err.Clear\nErr.Raise 9\nOut.Echo Err.Number, Err.Description"),
              "1 Src Text -2147221503\n9 Text\n9 Subscript out of range");
}

TEST(OnError, RuntimeErrorTextsNameTheCulprit) {
    script::ScriptError e = errorOf("Undefined 1");
    EXPECT_EQ(e.description(), "Type mismatch: 'Undefined'");
    EXPECT_EQ(errorOf("Option Explicit\nx = 1").description(), "Variable is undefined: 'x'");
}

}  // namespace
