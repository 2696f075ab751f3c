// ScriptControl: the add-members flag, AddCode's order of registration, Run of missing
// procedures and of procedures that need arguments, the time-out, and its own member table.
#include "script/script_control.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <functional>

#include "automation/error.h"
#include "automation/script_entry.h"
#include "script_test_support.h"

using automation::Variant;

namespace {

// A control as the scripts see it: Caption and Value.
class Control : public automation::Object {
public:
    QString caption;
    Variant value;
    const automation::ClassInfo& classInfo() const override {
        using M = automation::Members<Control>;
        static const automation::ClassInfo info(
            QStringLiteral("Control"),
            {M::property(
                 QStringLiteral("Caption"), [](Control& c) { return Variant(c.caption); },
                 [](Control& c, const Variant& v) { c.caption = automation::toText(v); }),
             M::property(
                 QStringLiteral("Value"), [](Control& c) { return c.value; },
                 [](Control& c, const Variant& v) { c.value = v; }, true)});
        return info;
    }
};

TEST(ScriptControl, DefaultsAndLanguage) {
    script::ScriptControl sc;
    EXPECT_EQ(sc.Language(), "VBScript");
    EXPECT_EQ(sc.Timeout(), 10000);
    sc.SetLanguage("vbscript");
    EXPECT_EQ(sc.Language(), "VBScript");
    try {
        sc.SetLanguage("JScript");
        ADD_FAILURE();
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), 380);
    }
}

TEST(ScriptControl, AddMembersFlagMakesMembersGlobal) {
    script::ScriptControl sc;
    auto with = std::make_shared<Control>();
    auto without = std::make_shared<Control>();
    sc.AddObject("lbl", with, true);
    sc.AddObject("txt", without, false);
    sc.AddCode("Caption = \"set bare\"\nValue = 5\ntxt.Caption = \"set by name\"");
    EXPECT_EQ(with->caption, "set bare");
    EXPECT_EQ(automation::toLong(with->value), 5);
    EXPECT_EQ(without->caption, "set by name");
    // Inside procedures too, and the name still works.
    sc.AddCode("Sub Check : lbl.Caption = Caption & \"!\" : End Sub");
    sc.Run("Check");
    EXPECT_EQ(with->caption, "set bare!");
    // The runtime's functions come before an object's members of the same name.
    EXPECT_EQ(automation::toText(sc.Eval("Len(\"abc\")")), "3");
}

TEST(ScriptControl, ScriptObjectAddedWithItsMembers) {
    // Assigning through an added object's members runs script code of that object: the
    // engine is entered again while the assignment is under way.
    script::ScriptControl sc;
    auto out = std::make_shared<script_test::Output>();
    sc.AddObject("Out", out);
    sc.AddCode(
        "Class Store\nPrivate v\nPublic Default Property Get Text : Text = v : End Property\n"
        "Public Property Let Text(x) : v = x & \"!\" : Out.Echo \"let \" & v : End Property\n"
        "End Class\nSet theStore = New Store");
    sc.AddObject("Form", sc.Eval("theStore").objectValue(), true);
    sc.AddCode("Text = \"hello\" & 1\nOut.Echo Form.Text\nForm = \"direct\"\nOut.Echo Text");
    EXPECT_EQ(out->lines, (QStringList{"let hello1!", "hello1!", "let direct!", "direct!"}));
}

TEST(ScriptControl, WithoutFlagBareNamesAreScriptVariables) {
    script::ScriptControl sc;
    auto c = std::make_shared<Control>();
    sc.AddObject("lbl", c, false);
    sc.AddCode("Caption = \"mine\"");
    EXPECT_EQ(c->caption, "");
    EXPECT_EQ(automation::toText(sc.Eval("Caption")), "mine");
}

TEST(ScriptControl, AddCodeOrder) {
    // Two controls a and b, each with a script added while it is built: b's code may refer
    // to a at top level; a's code may refer to b only inside procedures that run later.
    script::ScriptControl sc;
    auto a = std::make_shared<Control>();
    auto b = std::make_shared<Control>();
    sc.AddObject("a", a, true);
    sc.AddCode("Sub a_Click : b.Caption = \"clicked a\" : End Sub");
    try {
        sc.AddCode("b.Caption = \"too early\"");
        ADD_FAILURE() << "b is not known yet";
    } catch (const script::ScriptError& e) {
        EXPECT_EQ(e.number(), 424);
        EXPECT_EQ(e.line(), 1);
    }
    sc.AddObject("b", b, true);
    sc.AddCode("a.Caption = \"set by b\"");
    EXPECT_EQ(a->caption, "set by b");
    sc.Run("a_Click");
    EXPECT_EQ(b->caption, "clicked a");
}

TEST(ScriptControl, AddCodeErrorsNameLineAndColumn) {
    script::ScriptControl sc;
    try {
        sc.AddCode("x = 1\nIf x Then\n  y = (2\nEnd If");
        ADD_FAILURE();
    } catch (const script::ScriptError& e) {
        EXPECT_EQ(e.number(), 1006);
        EXPECT_EQ(e.line(), 3);
        EXPECT_EQ(e.column(), 9);
        EXPECT_TRUE(e.isCompileError());
    }
    try {
        sc.AddCode("Sub S\n  z = CInt(\"x\")\nEnd Sub\n\nS");
        ADD_FAILURE();
    } catch (const script::ScriptError& e) {
        EXPECT_EQ(e.number(), 13);
        EXPECT_EQ(e.line(), 2);
        EXPECT_EQ(e.column(), 3);
    }
    // The procedure of the text that failed at run time stays defined; the host goes on.
    EXPECT_TRUE(sc.engine().hasProcedure(u"S"));
    EXPECT_NO_THROW(sc.AddCode("Sub T : End Sub"));
}

TEST(ScriptControl, RunMissingAndWithParameters) {
    script::ScriptControl sc;
    sc.AddCode(
        "Dim calls\nSub NoArgs : calls = calls + 1 : End Sub\nSub NeedsOne(x) : calls = 100 : End "
        "Sub\n"
        "Function Answer : Answer = 42 : End Function");
    sc.Run("noargs");  // names are found without regard to letter case
    EXPECT_EQ(automation::toLong(sc.Eval("calls")), 1);
    EXPECT_EQ(automation::toLong(sc.Run("Answer")), 42);
    try {
        sc.Run("btnSave_Click");
        ADD_FAILURE();
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), 13);
    }
    try {
        sc.Run("NeedsOne");
        ADD_FAILURE();
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), 450);
    }
    EXPECT_EQ(automation::toLong(sc.Eval("calls")), 1);  // NeedsOne did not run
    EXPECT_FALSE(sc.RunIfDefined("btnSave_Click"));
    EXPECT_TRUE(sc.RunIfDefined("NoArgs"));
    // A procedure added later is found by a name that missed before.
    sc.AddCode("Sub btnSave_Click : calls = -1 : End Sub");
    EXPECT_TRUE(sc.RunIfDefined("btnSave_Click"));
    EXPECT_EQ(automation::toLong(sc.Eval("calls")), -1);
}

// Work put off until a script could see it (a load's fields waiting to be emptied) is done on
// every way into script code, before its first statement, and once.
namespace waiting {
std::shared_ptr<Control> control;
int runs = 0;
void work() {
    ++runs;
    control->caption = QStringLiteral("done %1").arg(runs);
}
}  // namespace waiting

TEST(ScriptControl, WorkWaitingForScriptsIsDoneFirstOnEveryWayIn) {
    script::ScriptControl sc;
    waiting::control = std::make_shared<Control>();
    waiting::runs = 0;
    sc.AddObject("lbl", waiting::control, false);
    sc.AddCode(
        "Dim seen\nSub Look : seen = lbl.Caption : End Sub\n"
        "Class Looker\n  Function Look : Look = lbl.Caption : End Function\nEnd Class\n"
        "Dim looking : Set looking = New Looker");
    const automation::ObjectRef looker = sc.Eval("looking").objectValue();
    const struct {
        const char* way;
        std::function<QString()> look;
    } ways[] = {
        {"Run",
         [&] {
             sc.Run("Look");
             return automation::toText(sc.Eval("seen"));
         }},
        {"Eval", [&] { return automation::toText(sc.Eval("lbl.Caption")); }},
        {"ExecuteStatement",
         [&] {
             sc.ExecuteStatement("seen = lbl.Caption");
             return automation::toText(sc.Eval("seen"));
         }},
        {"a script object's method", [&] { return automation::toText(looker->call(u"Look")); }},
    };
    int expected = 0;
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        automation::setWorkBeforeScripts(&waiting::work);
        ++expected;
        EXPECT_EQ(w.look(), QStringLiteral("done %1").arg(expected));
        EXPECT_EQ(waiting::runs, expected);
        // Done once: nothing waits any more.
        w.look();
        EXPECT_EQ(waiting::runs, expected);
    }
    waiting::control.reset();
}

TEST(ScriptControl, RunWritesByReferenceArgumentsBack) {
    script::ScriptControl sc;
    sc.AddCode("Sub Bump(n) : n = n + 1 : End Sub");
    std::vector<Variant> args = {Variant(int32_t(1))};
    sc.Run("Bump", args);
    EXPECT_EQ(automation::toLong(args[0]), 2);
}

TEST(ScriptControl, TimeoutStopsLoopAndHostStaysUsable) {
    script::ScriptControl sc;
    auto out = std::make_shared<script_test::Output>();
    sc.AddObject("Out", out);
    sc.SetTimeout(300);
    sc.AddCode("Sub Spin\n On Error Resume Next\n Do : Loop\n Out.Echo \"swallowed\"\nEnd Sub");
    QElapsedTimer clock;
    clock.start();
    try {
        sc.Run("Spin");
        ADD_FAILURE() << "the loop was not stopped";
    } catch (const script::ScriptError& e) {
        EXPECT_EQ(e.number(), automation::errc::Timeout);
        EXPECT_TRUE(e.isFatal());
        EXPECT_EQ(e.line(), 3);
    }
    qint64 ms = clock.elapsed();
    EXPECT_GE(ms, 300);
    EXPECT_LE(ms, 330);  // within 10 %
    EXPECT_TRUE(out->lines.isEmpty());
    // The host goes on: the next call gets a fresh time-out.
    sc.AddCode("Sub Quick : Out.Echo \"quick\" : End Sub");
    sc.Run("Quick");
    EXPECT_EQ(out->lines, QStringList{"quick"});
    sc.AddCode("Do : Loop Until True\nOut.Echo \"top\"");
    EXPECT_EQ(out->lines.size(), 2);
}

// A host object whose method waits for the user in a modal window, and may run a script
// procedure meanwhile (an event of that window).
class Dialog : public automation::Object {
public:
    script::ScriptControl* host = nullptr;
    const automation::ClassInfo& classInfo() const override {
        using M = automation::Members<Dialog>;
        static const automation::ClassInfo info(
            QStringLiteral("Dialog"),
            {M::method(QStringLiteral("Show"), [](Dialog& d, automation::Args a) {
                script::ModalWait wait;
                QElapsedTimer t;
                t.start();
                if (!a.empty()) d.host->Run(automation::toText(a[0]));
                while (t.elapsed() < 250) {
                }
                return Variant();
            })});
        return info;
    }
};

TEST(ScriptControl, WaitingForTheUserDoesNotCount) {
    script::ScriptControl sc;
    auto out = std::make_shared<script_test::Output>();
    auto dialog = std::make_shared<Dialog>();
    dialog->host = &sc;
    sc.AddObject("Out", out);
    sc.AddObject("Dlg", dialog);
    sc.SetTimeout(200);
    sc.AddCode(
        "Sub Click\n For i = 1 To 3 : Dlg.Show : Next\n Out.Echo \"done\"\nEnd Sub\nSub Spin : Do "
        ": Loop : End Sub");
    sc.Run("Click");  // 750 ms in the dialogs, far past the time-out, but none of it the script's
    EXPECT_EQ(out->lines, QStringList{"done"});
    // A script that runs inside the wait is timed again.
    EXPECT_THROW(sc.AddCode("Dlg.Show \"Spin\""), script::ScriptError);
}

TEST(ScriptControl, TimeoutAlsoStopsTopLevelCode) {
    script::ScriptControl sc;
    sc.SetTimeout(50);
    EXPECT_THROW(sc.AddCode("On Error Resume Next\nWhile True : x = x + 1 : Wend"),
                 script::ScriptError);
    sc.SetTimeout(-1);  // no time-out
    sc.AddCode("For i = 1 To 1000 : Next");
}

TEST(ScriptControl, IsAnAutomationObject) {
    auto sc = std::make_shared<script::ScriptControl>();
    automation::Object& o = *sc;
    o.let(u"Timeout", Variant(int32_t(5000)));
    EXPECT_EQ(sc->Timeout(), 5000);
    o.call(u"AddCode", {Variant("Function Sq(x) : Sq = x * x : End Function")});
    EXPECT_EQ(automation::toLong(o.call(u"Run", {Variant("Sq"), Variant(int32_t(7))})), 49);
    EXPECT_EQ(automation::toLong(o.call(u"Eval", {Variant("Sq(3) + 1")})), 10);
    o.call(u"Reset");
    EXPECT_FALSE(sc->RunIfDefined("Sq"));
}

TEST(ScriptControl, ObjectNamesAreUnique) {
    script::ScriptControl sc;
    sc.AddObject("x", std::make_shared<Control>());
    try {
        sc.AddObject("X", std::make_shared<Control>());
        ADD_FAILURE();
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), 457);
    }
}

}  // namespace
