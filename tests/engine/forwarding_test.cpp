// Event forwarding: an event of a live control runs <name>_<event> with no arguments; missing,
// failing and parameterised procedures are silent to the user (one line on standard error for
// a failure), and events caused by a procedure run nested inside it.
#include <gtest/gtest.h>

#include <QTest>

#include "automation/conversions.h"
#include "ctrl_extenders.h"
#include "engine_test_support.h"

using namespace enginetest;

namespace {

// A click in the middle of the control, where the button is painted.
void click(Shown& s, const QString& name) {
    // ASSERT_NE returns from this helper alone, which is why it must be void; after a failure here
    // the calling test still goes on.
    auto ext = s.doc().controls()->item(name);
    QWidget* surface = ext->control()->surface();
    ASSERT_NE(surface, nullptr);
    // With no position given, QTest clicks the centre of the widget.
    QTest::mouseClick(surface, Qt::LeftButton);
}

QString log(Shown& s) {
    // Reads the script's global variable log; while nothing has been assigned to it, the text is
    // empty.
    return automation::toText(s.eval(QStringLiteral("log")));
}

}  // namespace

TEST(Forwarding, ClickRunsTheProcedureNamedAfterControlAndEvent) {
    // The button has occurrence 1, yet its procedure is btnSave_Click without the number, whereas
    // the text boxes below are addressed as a_1.
    Shown s(layout(button(
        QStringLiteral("btnSave"), 1, QStringLiteral("保存"),
        script(QStringLiteral("s"),
               QStringLiteral("Dim log\nSub btnSave_Click\nlog = log & \"clicked\"\nEnd Sub")))));
    ASSERT_TRUE(s.started);
    s.doc().window()->show();
    click(s, QStringLiteral("btnSave"));
    EXPECT_EQ(log(s), QStringLiteral("clicked"));
}

TEST(Forwarding, MissingFailingAndParameterisedProceduresAreSilent) {
    // A procedure that fails keeps what it did before the failure, so log holds "before" and never
    // "after". The one with a parameter fails at the call, since an event passes no arguments, and
    // its body leaves log empty.
    struct Case {
        const char* what;
        QString code;
        QString expectedLog;
        bool writesALine;
    } cases[] = {
        {"no procedure", QStringLiteral("Dim log"), QString(), false},
        {"fails half-way",
         QStringLiteral(
             "Dim log\nSub b_Click\nlog = \"before\"\nlog = 1 / 0\nlog = \"after\"\nEnd Sub"),
         QStringLiteral("before"), true},
        {"takes a parameter", QStringLiteral("Dim log\nSub b_Click(x)\nlog = \"ran\"\nEnd Sub"),
         QString(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Shown s(layout(button(QStringLiteral("b"), 1, QStringLiteral("b"),
                              script(QStringLiteral("s"), c.code))));
        ASSERT_TRUE(s.started);
        s.doc().window()->show();
        // Capturing starts after start-up and showing the window, so the text holds just what the
        // click wrote.
        testing::internal::CaptureStderr();
        click(s, QStringLiteral("b"));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(log(s), c.expectedLog);
        EXPECT_TRUE(s.dialogs->calls().empty()) << "no message is shown";
        if (c.writesALine) {
            EXPECT_NE(err.find("b_Click"), std::string::npos) << err;
            // One newline means one line: a failure is reported once, and the line names the
            // procedure.
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        } else {
            EXPECT_EQ(err, "");
        }
    }
}

TEST(Forwarding, EventsCausedByAProcedureRunNestedInsideIt) {
    // Each assignment differs from the text before it ("v", "x1", "x2"), so each raises Change;
    // the test on n ends the chain at the third call.
    const QString code = QStringLiteral(
        "Dim log, n\n"
        "Sub a_1_Change\n"
        "  n = n + 1\n"
        "  log = log & \"<\" & n\n"
        "  If n < 3 Then a_1.Value = \"x\" & n\n"
        "  log = log & \">\"\n"
        "End Sub\n"
        "Sub Go\n  a_1.Value = \"v\"\nEnd Sub\n");
    Shown s(layout(textbox(QStringLiteral("a"), 1,
                           QStringLiteral("<fieldtype>text</fieldtype><size>10</size>"),
                           script(QStringLiteral("s"), code))));
    ASSERT_TRUE(s.started);
    s.run(QStringLiteral("Go"));
    // The closing brackets come together because each inner Change finishes before the assignment
    // that caused it returns. Events queued until the procedure ended would give <1><2><3>
    // instead.
    EXPECT_EQ(log(s), QStringLiteral("<1<2<3>>>"));
}

TEST(Forwarding, ServicesAreReachableFromEventProcedures) {
    // Clear comes first in the procedure, so if yDataControl could not be reached, the procedure
    // would fail there and log would stay empty.
    Shown s(layout(button(
        QStringLiteral("b"), 1, QStringLiteral("b"),
        script(
            QStringLiteral("s"),
            QStringLiteral(
                "Dim log\nSub b_Click\nyDataControl.Clear\nlog = TypeName(yPrinter)\nEnd Sub")))));
    ASSERT_TRUE(s.started);
    s.doc().window()->show();
    click(s, QStringLiteral("b"));
    EXPECT_EQ(log(s), QStringLiteral("yPrinter"));
}

TEST(Forwarding, AProcedureAddedAfterTheEventFoundNoneRunsOnTheNextEvent) {
    // Code defined afterwards by the host (AddCode) and by a running script (ExecuteGlobal).
    const QString handler =
        QStringLiteral("Sub a_1_Change\n  log = log & \"[\" & a_1.Text & \"]\"\nEnd Sub");
    // The handler becomes a VBScript string expression: quotes are doubled first, then line breaks
    // turn into pieces joined with vbLf. The other order would double the quotes that the joining
    // itself adds. Sub a_1_Change and its next line thus become "Sub a_1_Change" & vbLf & "  log =
    // ...".
    const QString code = QStringLiteral(
                             "Dim log\n"
                             "Sub SetX\n  a_1.Value = \"x\"\nEnd Sub\n"
                             "Sub SetY\n  a_1.Value = \"y\"\nEnd Sub\n"
                             "Sub Define\n  ExecuteGlobal \"%1\"\nEnd Sub\n")
                             .arg(QString(handler)
                                      .replace(u'"', QStringLiteral("\"\""))
                                      .replace(u'\n', QStringLiteral("\" & vbLf & \"")));
    for (const bool byScript : {false, true}) {
        SCOPED_TRACE(byScript ? "ExecuteGlobal" : "AddCode");
        Shown s(layout(textbox(QStringLiteral("a"), 1,
                               QStringLiteral("<fieldtype>text</fieldtype><size>10</size>"),
                               script(QStringLiteral("s"), code))));
        ASSERT_TRUE(s.started);
        // This first change makes the event look for a procedure and find none, so a result
        // remembered from it would show up as a missing call below.
        s.run(QStringLiteral("SetX"));
        EXPECT_EQ(log(s), QString()) << "no procedure yet";
        if (byScript)
            s.run(QStringLiteral("Define"));
        else
            s.doc().scriptControl()->call(u"AddCode", {automation::Variant(handler)});
        // A different value is needed to raise Change again; the log then holds [y] alone, as the
        // earlier change is not replayed.
        s.run(QStringLiteral("SetY"));
        EXPECT_EQ(log(s), QStringLiteral("[y]"));
    }
}

TEST(Forwarding, EventsFollowTheControlsToAnotherScriptHost) {
    Shown s(layout(textbox(QStringLiteral("a"), 1,
                           QStringLiteral("<fieldtype>text</fieldtype><size>10</size>"),
                           script(QStringLiteral("s"),
                                  QStringLiteral("Dim log\nSub SetX\n  a_1.Value = \"x\"\nEnd Sub\n"
                                                 "Sub SetY\n  a_1.Value = \"y\"\nEnd Sub\n")))));
    ASSERT_TRUE(s.started);
    // Each host has its own log variable, so the result shows which host ran the procedure.
    automation::ObjectRef other =
        scriptHost(QStringLiteral("Dim log\nSub a_1_Change\n  log = log & \"changed\"\nEnd Sub"));
    s.run(QStringLiteral("SetX"));
    EXPECT_EQ(log(s), QString()) << "the screen's host has no procedure for the change";
    // From here events go to the other host, while SetY itself still runs in the document's own
    // host.
    s.doc().ctrlExtenders()->set(u"ScriptControl", automation::Variant(other));
    s.run(QStringLiteral("SetY"));
    // The answer is read from the other host; s.eval would read the log of the screen's own
    // scripts.
    EXPECT_EQ(
        automation::toText(other->call(u"Eval", {automation::Variant(QStringLiteral("log"))})),
        QStringLiteral("changed"));
}
