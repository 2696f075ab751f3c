// Procedures and classes: ByRef (the default) and ByVal, the parenthesis rule, array
// elements and object variables passed by reference, functions and their results, classes
// with properties, default members, Me, New, Class_Initialize/Class_Terminate, GetRef, Eval
// and Execute, and late-bound calls on host objects (by-reference arguments, indexed
// properties, default members, For Each).
#include <gtest/gtest.h>

#include "automation/error.h"
#include "script_test_support.h"

using automation::Args;
using automation::Variant;
using script_test::run;

namespace {

// Whole scripts are run and the text they echo is compared with the text expected, for procedures,
// functions, classes and calls on host objects. The rows of the tables all pass through the one
// parameterized test, which gives the script to run() and compares its whole output at once. The
// HostObjects tests need an object written in C++, so runWithCounter puts a new Counter into a new
// host under the name C, runs the script and returns its text, or an error line if the script
// fails. The last test goes the other way: C++ fetches a script object and calls its members.
struct Case {
    // Reaches the log only through PrintTo. The tables pass no name generator, so googletest
    // numbers the cases, as in Arguments/Procedures.Run/0, and this label tells which row failed.
    const char* name;
    // One complete script. Both \n and ":" end a statement, and a row may mix them. The pointer is
    // to a string literal, so googletest can copy the struct freely.
    const char* code;
    // All the text echoed by the script: the arguments of one Echo are parted by a space, and
    // successive Echo calls by \n, with none after the last. Out.Echo a, b with 7 and 1 gives "7
    // 1".
    const char* output;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing case would be shown as the raw bytes of three pointers.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Holds no state; it only ties the parameter type to the test, so that several tables can be
// instantiated for the same body.
class Procedures : public ::testing::TestWithParam<Case> {};

TEST_P(Procedures, Run) {
    const Case& c = GetParam();
    // The script is streamed after the comparison, so a failure shows the source that ran next to
    // the two texts.
    EXPECT_EQ(run(QString::fromUtf8(c.code)).toStdString(), c.output) << c.code;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, Procedures,
    ::testing::Values(
        Case{"ByRefDefault", "Sub Inc(x) : x = x + 1 : End Sub\na = 1 : Inc a : Out.Echo a", "2"},
        Case{"ParenthesizedIsByValue",
             "Sub Inc(x) : x = x + 1 : End Sub\na = 1 : Inc (a) : Out.Echo a", "1"},
        Case{"CallKeepsByRef", "Sub Inc(x) : x = x + 1 : End Sub\na = 1 : Call Inc(a) : Out.Echo a",
             "2"},
        Case{"CallDoubleParens",
             "Sub Inc(x) : x = x + 1 : End Sub\na = 1 : Call Inc((a)) : Out.Echo a", "1"},
        Case{"FunctionCallIsByRef",
             "Function F(x) : x = 7 : F = 1 : End Function\na = 1 : b = F(a)\nOut.Echo a, b",
             "7 1"},
        Case{"ExpressionArgument",
             "Sub Inc(x) : x = x + 1 : End Sub\na = 1 : Inc a + 0 : Out.Echo a", "1"},
        Case{"ByVal", "Sub S(ByVal x) : x = 9 : End Sub\na = 1 : S a : Out.Echo a", "1"},
        Case{
            "ArrayElementByRef",
            "Sub Inc(x) : x = x + 1 : End Sub\nDim arr(1)\narr(0) = 1\nInc arr(0)\nOut.Echo arr(0)",
            "2"},
        Case{"ArrayElementParenthesized",
             "Sub Inc(x) : x = x + 1 : End Sub\nDim arr(1)\narr(0) = 1\nInc (arr(0))\nOut.Echo "
             "arr(0)",
             "1"},
        Case{"ArrayElementInProcedure",
             "Sub Inc(x) : x = x + 1 : End Sub\nSub T\n Dim a(2)\n a(1) = 5\n Inc a(1)\n Out.Echo "
             "a(1)\nEnd Sub\nT",
             "6"},
        Case{"SwapElements",
             "Sub Swap(a, b) : Dim t : t = a : a = b : b = t : End Sub\nDim v(1) : v(0) = \"x\" : "
             "v(1) = \"y\"\n"
             "Swap v(0), v(1) : Out.Echo v(0), v(1)",
             "y x"},
        Case{"ObjectVariableByRef",
             "Class C : Public N : End Class\nSub Inc(x) : x = x + 1 : End Sub\nSet o = New C : "
             "o.N = 1\n"
             "Inc o.N : Out.Echo o.N",
             "2"},
        Case{"PropertyGetIsByValue",
             "Class C : Private m : Public Property Get N : N = m : End Property\n"
             "Public Property Let N(v) : m = v : Out.Echo \"let\" : End Property : End Class\n"
             "Sub Inc(x) : x = x + 1 : End Sub\nSet o = New C : o.N = 1\nInc o.N : Out.Echo o.N",
             "let\n1"},
        Case{"ByRefChain",
             "Sub Inc(x) : x = x + 1 : End Sub\nSub Twice(y) : Inc y : Inc y : End Sub\n"
             "a = 1 : Twice a : Out.Echo a",
             "3"},
        Case{"ByRefArrayReDim",
             "Sub Grow(a) : ReDim Preserve a(UBound(a) + 1) : a(UBound(a)) = \"n\" : End Sub\n"
             "x = Array(\"o\") : Grow x : Grow x : Out.Echo UBound(x), x(2)",
             "2 n"},
        Case{"UndeclaredGlobalByRef", "Sub Inc(x) : x = x + 1 : End Sub\nInc fresh\nOut.Echo fresh",
             "1"},
        Case{"MissingArgumentIsError",
             "Sub S(a, b) : End Sub\nOn Error Resume Next\nS 1\nOut.Echo Err.Number", "450"}));

// Inside a function its bare name is the result variable, so F = F * 3 turns 2 into 6, while the
// name with arguments, as in Fib(n - 1), is a new call. An undeclared name assigned in a procedure
// stays local (y is Empty outside) unless a global of that name exists: g goes from 1 to 3 in two
// calls. The same text "x = 1" style differs by entry point: Eval compares and leaves x alone,
// Execute assigns.
INSTANTIATE_TEST_SUITE_P(
    Functions, Procedures,
    ::testing::Values(
        Case{"Recursion",
             "Function Fib(n)\nIf n < 2 Then Fib = n Else Fib = Fib(n - 1) + Fib(n - 2)\nEnd "
             "Function\n"
             "Out.Echo Fib(15)",
             "610"},
        Case{"ResultStartsEmpty", "Function F : End Function\nOut.Echo IsEmpty(F)", "True"},
        Case{"ResultReadInside", "Function F : F = 2 : F = F * 3 : End Function\nOut.Echo F()",
             "6"},
        Case{
            "ExitFunction",
            "Function F(x)\nF = \"small\"\nIf x < 5 Then Exit Function\nF = \"big\"\nEnd Function\n"
            "Out.Echo F(1), F(9)",
            "small big"},
        Case{"ExitSub", "Sub S : Out.Echo 1 : Exit Sub : Out.Echo 2 : End Sub\nS", "1"},
        Case{"CallBeforeDefinition",
             "Out.Echo Later(2)\nFunction Later(x) : Later = x * 10 : End Function", "20"},
        Case{"LocalsAreLocal",
             "x = \"global\"\nSub S : Dim x : x = \"local\" : End Sub\nS : Out.Echo x", "global"},
        Case{"ImplicitLocal", "Sub S : y = 5 : End Sub\nS : Out.Echo IsEmpty(y)", "True"},
        Case{"GlobalSeenFromProcedure", "g = 1\nSub S : g = g + 1 : End Sub\nS : S : Out.Echo g",
             "3"},
        Case{"GetRef",
             "Function Twice(x) : Twice = x * 2 : End Function\nSet f = GetRef(\"Twice\")\n"
             "Out.Echo f(21), TypeName(f)",
             "42 Object"},
        Case{"EvalSeesLocals",
             "Function F(a) : Dim b : b = 10 : F = Eval(\"a * b\") : End Function\nOut.Echo F(4)",
             "40"},
        Case{"EvalComparesWithEquals", "x = 1\nOut.Echo Eval(\"x = 1\"), x", "True 1"},
        Case{"ExecuteAssigns", "Sub S : Dim v : Execute \"v = 5\" : Out.Echo v : End Sub\nS", "5"},
        Case{"ExecuteGlobalDefines",
             "ExecuteGlobal \"Function G(x) : G = x + 1 : End Function\"\nOut.Echo G(1)", "2"}));

// Calls of script procedures and methods from script code, whose frames the interpreter runs
// in its own loop: what each call holds must last as long as the call.
INSTANTIATE_TEST_SUITE_P(
    CallsInTheLoop, Procedures,
    ::testing::Values(
        Case{"ProcedureReplacedWhileItRuns",
             "Sub S : ExecuteGlobal \"Sub S : Out.Echo 2 : End Sub\" : Out.Echo 1 : End Sub\n"
             "S : S",
             "1\n2"},
        Case{
            "MethodDropsTheLastReferenceToItsObject",
            "Class C\n Public name\n Private Sub Class_Terminate : Out.Echo \"gone\" : End Sub\n"
            " Function DropMe(v) : Set keep = Nothing : Out.Echo \"still\", name : DropMe = v * 2 :"
            " End Function\nEnd Class\n"
            "Set keep = New C : keep.name = \"k\"\nr = keep.DropMe(21)\nOut.Echo r",
            "still k\ngone\n42"},
        Case{"MethodArgumentsByReference",
             "Class C : Sub Bump(x) : x = x + 1 : End Sub : End Class\nSet o = New C\n"
             "n = 1 : o.Bump n : o.Bump n\nDim a(2) : a(1) = 5 : o.Bump a(1)\nOut.Echo n, a(1)",
             "3 6"},
        Case{
            "MethodErrorsReachTheCaller",
            "Class C\n Function Fails(x) : Fails = 1 / x : End Function\n"
            " Private Function Secret : Secret = 1 : End Function\nEnd Class\n"
            "Set o = New C\nOn Error Resume Next\nx = o.Fails(0)\nOut.Echo Err.Number, IsEmpty(x)\n"
            "Err.Clear\nx = o.Secret()\nOut.Echo Err.Number",
            "11 True\n438"},
        Case{"RecursiveMethodsOverALinkedList",
             "Class Node\n Public nxt, v\n Function Sum\n"
             "  If IsObject(nxt) Then Sum = v + nxt.Sum() Else Sum = v\n End Function\nEnd Class\n"
             "Set head = Nothing\nFor i = 1 To 300\n Set n = New Node : n.v = i\n"
             " If Not head Is Nothing Then Set n.nxt = head\n Set head = n\nNext\n"
             "Out.Echo head.Sum(), head.Sum()",
             "45150 45150"}));

// Termination is immediate, not deferred: "out init" is echoed before "after", and the handler can
// still read Tag. With two references, only the loss of the second echoes "gone". MeAndChaining
// relies on Add returning the same object, so N passes through 1 and 3 to 6. In
// ArgumentsIndexWhatAMemberGives the property takes no parameters, so the (1) is applied to the
// array it returns and gives "b".
INSTANTIATE_TEST_SUITE_P(
    Classes, Procedures,
    ::testing::Values(
        Case{"TypeNameOfInstance",
             "Class MyThing : End Class\nSet t = New MyThing\nOut.Echo TypeName(t)", "MyThing"},
        Case{"Properties",
             "Class P\nPrivate mX\nPublic Property Get X : X = mX : End Property\n"
             "Public Property Let X(v) : mX = v * 2 : End Property\nEnd Class\nSet pt = New P : "
             "pt.X = 3 : Out.Echo pt.X",
             "6"},
        Case{"PropertySet",
             "Class H\nPrivate mO\nPublic Property Set O(v) : Set mO = v : End Property\n"
             "Public Property Get O : Set O = mO : End Property\nEnd Class\nSet holder = New H\n"
             "Set holder.O = New H\nOut.Echo TypeName(holder.O)",
             "H"},
        Case{"IndexedProperty",
             "Class L\nPrivate a(3)\nPublic Property Get Item(i) : Item = a(i) : End Property\n"
             "Public Property Let Item(i, v) : a(i) = v : End Property\nEnd Class\n"
             "Set lst = New L : lst.Item(2) = \"two\" : Out.Echo lst.Item(2)",
             "two"},
        Case{"DefaultProperty",
             "Class D\nPublic Default Property Get Value : Value = \"dv\" : End Property\nEnd "
             "Class\n"
             "Set dd = New D : s = dd : Out.Echo s, dd & \"!\"",
             "dv dv!"},
        Case{"DefaultWithIndex",
             "Class V\nPublic Default Function At(i) : At = i * i : End Function\nEnd Class\n"
             "Set sq = New V : Out.Echo sq(4)",
             "16"},
        Case{"MeAndChaining",
             "Class C\nPublic N\nPublic Function Add(k) : N = N + k : Set Add = Me : End "
             "Function\nEnd Class\n"
             "Set obj = New C : obj.Add(1).Add(2).Add 3 : Out.Echo obj.N",
             "6"},
        Case{"PrivateMemberHidden",
             "Class C : Private Secret : Private Sub Hide : End Sub : End Class\nSet obj = New C\n"
             "On Error Resume Next\nobj.Hide\nOut.Echo Err.Number",
             "438"},
        Case{"MethodsCallEachOther",
             "Class C\nPrivate Function Two : Two = 2 : End Function\n"
             "Public Function Four : Four = Two() * Me.Two : End Function\nEnd Class\n"
             "Set obj = New C : Out.Echo obj.Four",
             "4"},
        Case{"InitializeAndTerminate",
             "Class C\nPublic Tag\nPrivate Sub Class_Initialize : Tag = \"init\" : Out.Echo \"in\" "
             ": End Sub\n"
             "Private Sub Class_Terminate : Out.Echo \"out \" & Tag : End Sub\nEnd Class\n"
             "Set obj = New C\nOut.Echo obj.Tag\nSet obj = Nothing\nOut.Echo \"after\"",
             "in\ninit\nout init\nafter"},
        Case{"TerminateWhenLastReferenceGoes",
             "Class C : Private Sub Class_Terminate : Out.Echo \"gone\" : End Sub : End Class\n"
             "Set a = New C : Set b = a\nSet a = Nothing : Out.Echo \"one left\"\nSet b = Nothing",
             "one left\ngone"},
        Case{"ArgumentsIndexWhatAMemberGives",
             "Class C : Public Property Get List : List = Array(\"a\", \"b\") : End Property : End "
             "Class\n"
             "Set obj = New C : Out.Echo obj.List(1), obj.List()(0)",
             "b a"},
        Case{"FieldArrays",
             "Class C : Public a(2) : End Class\nSet obj = New C : obj.a(1) = 5 : Out.Echo "
             "obj.a(1), UBound(obj.a)",
             "5 2"},
        Case{"NewUndefinedClass", "On Error Resume Next\nSet x = New Nope\nOut.Echo Err.Number",
             "506"},
        Case{"LetWithoutDefaultFails",
             "Class C : End Class\nSet obj = New C\nOn Error Resume Next\nx = obj\nOut.Echo "
             "Err.Number",
             "438"}));

// A host object as late binding sees it: a by-reference method, an indexed property with
// get and let, a default member and For Each.
class Counter : public automation::Object {
public:
    // Backs the default member Value, so a script's plain C = 7 lands here.
    int value = 0;
    // Three cells that start Empty. The bounds test in Cell has the limit 2 written out, so a
    // change of this size must be made there too.
    std::vector<Variant> cells = {Variant(), Variant(), Variant()};

    const automation::ClassInfo& classInfo() const override {
        using M = automation::Members<Counter>;
        // Built on the first call and shared by every Counter, so the lambdas capture nothing and
        // get their instance as the first parameter. Being static, it also outlives the reference
        // returned. The closing true makes Value the default member, and bit 0 of 0b1 marks the
        // first argument of Twice as by reference.
        static const automation::ClassInfo info(
            QStringLiteral("Counter"),
            {M::property(
                 QStringLiteral("Value"), [](Counter& c) { return Variant(int32_t(c.value)); },
                 [](Counter& c, const Variant& v) { c.value = automation::toLong(v); }, true),
             M::method(
                 QStringLiteral("Twice"),
                 [](Counter&, Args a) {
                     // Copied before the slot is overwritten, so the call can return the old
                     // value: with 4 passed in, the result is 4 and the argument becomes 8.
                     Variant old = a[0];
                     // Storing into the argument slot is what sends the value back to the caller.
                     // The int32_t gives it the subtype Long, which the test with the unassigned
                     // name u checks.
                     a[0] = Variant(int32_t(automation::toLong(a[0]) * 2));
                     return old;
                 },
                 0b1),
             M::raw(QStringLiteral("Cell"), automation::CallKind::Get | automation::CallKind::Let,
                    [](Counter& c, automation::CallKind k, Args a) -> Variant {
                        int i = automation::toLong(a[0]);
                        // The vector's operator[] checks nothing, so the range is tested before
                        // either access. The script sees this as error 9.
                        if (i < 0 || i > 2)
                            throw automation::Error(automation::errc::SubscriptOutOfRange);
                        // One raw member serves both directions, and on Let the new value follows
                        // the index: C.Cell(1) = "b" arrives as a[0] = 1 and a[1] = "b".
                        if (k == automation::CallKind::Let) {
                            c.cells[i] = a[1];
                            // An assignment has no result to hand on, so an empty Variant is
                            // returned.
                            return {};
                        }
                        return c.cells[i];
                    })});
        return info;
    }
    // Each call gives a separate enumerator owned by its caller, so nested loops over one Counter
    // would keep their own positions.
    std::unique_ptr<automation::Enumerator> enumerate() override {
        struct E : automation::Enumerator {
            std::vector<Variant> items;
            size_t i = 0;
            // Returns false at the end and leaves out as it was; otherwise it fills out and moves
            // on by one.
            bool next(Variant& out) override {
                if (i >= items.size()) return false;
                out = items[i++];
                return true;
            }
        };
        auto e = std::make_unique<E>();
        // A copy of the cells, so assigning to C.Cell inside a loop does not change what that loop
        // still has to visit.
        e->items = cells;
        return e;
    }
};

// Every call has its own host and counter, so nothing carries over from one script to the next. A
// caller that wants to look at the counter afterwards passes out.
QString runWithCounter(const QString& code, std::shared_ptr<Counter>* out = nullptr) {
    script_test::Host h;
    auto c = std::make_shared<Counter>();
    // Set before the script runs, so it is filled even if the script fails. The shared pointer
    // keeps the counter alive after the host is destroyed on return.
    if (out) *out = c;
    // Has to come before addCode, which runs the top-level statements, and those already use C.
    h.engine.addObject(QStringLiteral("C"), c);
    try {
        h.engine.addCode(code);
    } catch (const automation::Error& e) {
        // An error the script did not handle becomes the returned text in place of anything echoed
        // before it, so a test fails on a readable comparison instead of an exception.
        return QStringLiteral("error %1 %2").arg(e.number()).arg(e.description());
    }
    return h.text();
}

// Twice writes to its argument slot in the same way each time; what varies is where the value must
// land: a global, an array element, a local of a procedure, or a name not yet in use.
TEST(HostObjects, ByReferenceArgumentsWriteBack) {
    EXPECT_EQ(runWithCounter("v = 4\nold = C.Twice(v)\nOut.Echo old, v"), "4 8");
    EXPECT_EQ(runWithCounter("v = 4\nC.Twice (v)\nOut.Echo v"), "4");  // parenthesised: a copy
    EXPECT_EQ(runWithCounter("Dim a(1) : a(1) = 3\nC.Twice a(1)\nOut.Echo a(1)"), "6");
    EXPECT_EQ(runWithCounter("Sub S : Dim w : w = 5 : C.Twice w : Out.Echo w : End Sub\nS"), "10");
    // A name never assigned is declared by the write-back, as a plain assignment would.
    EXPECT_EQ(runWithCounter("C.Twice u\nOut.Echo TypeName(u)"), "Long");
}

TEST(HostObjects, IndexedPropertiesAndDefaultMember) {
    std::shared_ptr<Counter> c;
    // C = 7 has no Set, so it goes to the default member and does not replace the object. C.Value
    // still works after it, and C + 1 reads the default again and gives 8.
    EXPECT_EQ(runWithCounter(
                  "C.Cell(1) = \"b\"\nOut.Echo C.Cell(1)\nC = 7\nOut.Echo C, C + 1, C.Value", &c),
              "b\n7 8 7");
    // Read from C++ after the host is gone, which shows that the assignment reached the object
    // itself.
    EXPECT_EQ(c->value, 7);
    // Resume Next lets the script go on after each failure, and the second error replaces the
    // first in Err.Number without an Err.Clear between them.
    EXPECT_EQ(runWithCounter("On Error Resume Next\nx = C.Cell(5)\nOut.Echo "
                             "Err.Number\nC.Missing\nOut.Echo Err.Number"),
              "9\n438");
}

TEST(HostObjects, ForEachEnumerates) {
    // Cell 1 is never assigned. Its Empty joins as no text, so the "[]" in the middle proves that
    // it was visited and not skipped.
    EXPECT_EQ(runWithCounter("C.Cell(0) = 1 : C.Cell(2) = \"z\"\nFor Each x In C : s = s & \"[\" & "
                             "x & \"]\" : Next\nOut.Echo s"),
              "[1][][z]");
    // A number cannot be enumerated, so the loop statement itself raises 451 and the body does not
    // matter.
    EXPECT_EQ(runWithCounter("On Error Resume Next\nFor Each x In 5 : Next\nOut.Echo Err.Number"),
              "451");
}

TEST(HostObjects, ScriptObjectsReachableFromHost) {
    // A script object handed to the host answers late-bound calls like any object.
    script_test::Host h;
    // The pieces join into one UTF-16 literal, since a part without a prefix takes the prefix of
    // its neighbours. The code must run first, because it creates the theAcc that eval looks up.
    h.engine.addCode(
        u"Class Acc : Public Total : Public Sub Add(ByRef n) : Total = Total + n : n = 0 : End "
        u"Sub\n"
        "Public Default Property Get Value : Value = \"acc\" & Total : End Property : End Class\n"
        "Set theAcc = New Acc");
    automation::Variant acc = h.engine.eval(u"theAcc");
    // ASSERT and not EXPECT: the next line dereferences the object, so the test must stop here if
    // there is none.
    ASSERT_TRUE(acc.isObject());
    // Only a reference; acc holds the object and has to stay in scope as long as o is used.
    automation::Object& o = *acc.objectValue();
    EXPECT_EQ(o.typeName(), "Acc");
    // A named vector, because invoke writes the by-reference result into it: Add sets n to 0 and
    // args[0] changes from 5 to 0.
    std::vector<Variant> args = {Variant(int32_t(5))};
    o.invoke(u"Add", automation::CallKind::Method, args);
    EXPECT_EQ(automation::toLong(args[0]), 0);  // written back through the by-reference parameter
    // Total starts Empty and counts as 0 in the sum, so one Add of 5 leaves 5.
    EXPECT_EQ(automation::toText(o.get(u"Total")), "5");
    // valueOf on an object reads its default property, here "acc" joined to the total.
    EXPECT_EQ(automation::toText(automation::valueOf(acc)), "acc5");
    EXPECT_FALSE(o.hasMember(u"Nope"));
}

}  // namespace
