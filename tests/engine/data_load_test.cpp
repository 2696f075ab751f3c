// Loading a data document into the screen: every field is emptied and then filled, each step
// seen by the scripts as EncodeValue and (when the text changes) Change, with the text the
// field shows at that moment; afterwards each field shows its last text, caret at the start,
// unless a script moved it after the field was filled, and looks as its editor does once the
// editor holds that text (a box that was only filled has no editor yet).
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>

#include "automation/conversions.h"
#include "controls/field_box.h"
#include "engine_test_support.h"
#include "model/ycollections.h"
#include "model/yparser.h"

using namespace enginetest;

namespace {

// The settings of every field here: text of up to 20 bytes.
const QString kTextField = QStringLiteral("<fieldtype>text</fieldtype><size>20</size>");

// Loads a department whose one row holds `row` (the elements of an EMP).
void loadRow(Shown& s, const QString& row) {
    s.doc().controls()->item(engine::kDataControl)->call(
        u"SetXML",
        {automation::Variant(QStringLiteral("<DEPT><EMP>%1</EMP></DEPT>").arg(row))});
}

QString fieldsWithLoggingScripts() {
    QString code = QStringLiteral("Dim log\n");
    for (const char* f : {"deptno_1", "dname_1", "ename_1", "ename_2"})
        code += QStringLiteral(
                    "Sub %1_EncodeValue\n  log = log & \"%1 E[\" & %1.Text & \"] \"\nEnd Sub\n")
                    .arg(QString::fromLatin1(f));
    for (const char* f : {"deptno_1", "dname_1", "ename_1"})
        code +=
            QStringLiteral("Sub %1_Change\n  log = log & \"%1 C[\" & %1.Text & \"] \"\nEnd Sub\n")
                .arg(QString::fromLatin1(f));
    // Once its row is read, a script puts the caret of a field read before.
    code += QStringLiteral(
        "Sub ename_2_Change\n"
        "  log = log & \"ename_2 C[\" & ename_2.Text & \"] \"\n"
        "  If ename_2.Text <> \"\" Then deptno_1.SelStart = 1\n"
        "End Sub\n");
    return layout(textbox(QStringLiteral("deptno"), 1, kTextField) +
                  textbox(QStringLiteral("dname"), 1, kTextField) +
                  textbox(QStringLiteral("ename"), 1, kTextField) +
                  textbox(QStringLiteral("ename"), 2, kTextField, script(QStringLiteral("s"), code)));
}

yflControls::FieldBox* boxOf(Shown& s, const QString& field) {
    return qobject_cast<yflControls::FieldBox*>(
        s.doc().controls()->item(field)->control()->surface());
}

// What the field shows: the box, or the editor lying over it once there is one.
QImage shown(yflControls::FieldBox& box) {
    return (box.hasEditor() ? box.editor()->grab() : box.grab()).toImage();
}

}  // namespace

TEST(DataLoad, EveryStepIsSeenByTheScriptsAndTheEditorsShowTheLastText) {
    Shown s(fieldsWithLoggingScripts());
    ASSERT_TRUE(s.started);
    auto& host = *s.doc().scriptControl();
    host.call(u"ExecuteStatement",
              {automation::Variant(QStringLiteral(
                  "deptno_1.Value = \"old\" : ename_1.Value = \"same\" : dname_1.Value = \"gone\" "
                  ": log = \"\""))});
    auto data = s.doc().controls()->item(engine::kDataControl);
    data->call(u"SetXML", {automation::Variant(QStringLiteral(
                              "<DEPT><deptno>10</deptno><EMP><ename>same</ename></EMP>"
                              "<EMP><ename>b</ename></EMP></DEPT>"))});

    EXPECT_EQ(automation::toText(s.eval(QStringLiteral("log"))),
              QStringLiteral("deptno_1 E[old] deptno_1 C[] dname_1 E[gone] dname_1 C[] "
                             "ename_1 E[same] ename_1 C[] ename_2 E[] "
                             "deptno_1 E[] deptno_1 C[10] ename_1 E[] ename_1 C[same] "
                             "ename_2 E[] ename_2 C[b] "));

    struct Shows {
        const char* field;
        QString text;
        int caret;
        bool editor;
    } shows[] = {
        {"deptno_1", QStringLiteral("10"), 1, true},  // moved by the script after it was filled
        {"dname_1", QString(), 0, false},
        {"ename_1", QStringLiteral("same"), 0, false},
        {"ename_2", QStringLiteral("b"), 0, false},
    };
    for (const auto& f : shows) {
        SCOPED_TRACE(f.field);
        yflControls::FieldBox* box = boxOf(s, QString::fromLatin1(f.field));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), f.text);
        EXPECT_EQ(box->selStart(), f.caret);
        EXPECT_EQ(box->selLength(), 0);
        EXPECT_EQ(box->hasEditor(), f.editor);
        // What the field paints before its editor is needed, then with the editor holding the
        // text (putting the caret where it is needs the editor's own copy of the text).
        const QImage before = shown(*box);
        yflControls::FieldTextBox* editor = box->editor();
        editor->setSelStart(editor->selStart());
        EXPECT_EQ(editor->toPlainText(), f.text);
        EXPECT_EQ(editor->textCursor().position(), f.caret);
        EXPECT_FALSE(editor->textCursor().hasSelection());
        EXPECT_EQ(editor->grab().toImage(), before);
    }
}

TEST(DataLoad, EventsWithoutAProcedureStayQuietWhileTheOthersRunOnEveryLoad) {
    // dname_1 handles Change only; deptno_1 handles nothing.
    Shown s(layout(
        textbox(QStringLiteral("deptno"), 1, kTextField) +
        textbox(QStringLiteral("dname"), 1, kTextField,
                script(QStringLiteral("s"),
                       QStringLiteral("Dim log\nSub dname_1_Change\n"
                                      "  log = log & \"[\" & dname_1.Text & \"]\"\nEnd Sub")))));
    ASSERT_TRUE(s.started);
    auto data = s.doc().controls()->item(engine::kDataControl);
    // The first load finds the field empty already: emptying it changes nothing.
    const struct {
        QString dname;
        QString log;
    } loads[] = {{QStringLiteral("a"), QStringLiteral("[a]")},
                 {QStringLiteral("b"), QStringLiteral("[][b]")},
                 {QStringLiteral("c"), QStringLiteral("[][c]")}};
    for (const auto& [dname, expected] : loads) {
        SCOPED_TRACE(dname.toStdString());
        s.doc().scriptControl()->call(u"ExecuteStatement",
                                      {automation::Variant(QStringLiteral("log = \"\""))});
        data->call(u"SetXML", {automation::Variant(QStringLiteral("<DEPT><deptno>%1</deptno>"
                                                                  "<dname>%1</dname></DEPT>")
                                                       .arg(dname))});
        EXPECT_EQ(automation::toText(s.eval(QStringLiteral("log"))), expected);
        EXPECT_EQ(boxOf(s, QStringLiteral("deptno_1"))->text(), dname);
    }
}

// Whether an event has a procedure is read from the host's definitions as they stand when the
// event comes: in any letter case, for control names with underscores of their own, never for
// a procedure that only ends like one, and for a procedure that a script defined earlier in
// the same load.
TEST(DataLoad, EventsFindTheProceduresAsTheyStandWhenTheyCome) {
    const QString code = QStringLiteral(
        "Dim log, defined\n"
        "Sub A_B_1_CHANGE\n"
        "  log = log & \"[ab \" & a_b_1.Text & \"]\"\n"
        "  If Not defined Then\n"
        "    defined = True\n"
        "    ExecuteGlobal \"Sub c_2_Change : log = log & \"\"[c2 \"\" & c_2.Text & \"\"]\"\" : "
        "End Sub\"\n"
        "  End If\n"
        "End Sub\n"
        "Sub b_1_Change\n  log = log & \"[not a control]\"\nEnd Sub\n");
    Shown s(layout(textbox(QStringLiteral("a_b"), 1, kTextField) + textbox(QStringLiteral("c"), 1, kTextField) +
                   textbox(QStringLiteral("c"), 2, kTextField, script(QStringLiteral("s"), code))));
    ASSERT_TRUE(s.started);
    auto data = s.doc().controls()->item(engine::kDataControl);
    const struct {
        QString variant;
        QString log;
    } loads[] = {
        // The fields start empty: only the filling changes them, and c_2's procedure comes
        // from a_b_1's, which ran before it.
        {QStringLiteral("1"), QStringLiteral("[ab x1][c2 z1]")},
        {QStringLiteral("2"), QStringLiteral("[ab ][c2 ][ab x2][c2 z2]")},
    };
    for (const auto& [variant, expected] : loads) {
        SCOPED_TRACE(variant.toStdString());
        s.doc().scriptControl()->call(u"ExecuteStatement",
                                      {automation::Variant(QStringLiteral("log = \"\""))});
        data->call(u"SetXML",
                   {automation::Variant(QStringLiteral("<DEPT><EMP><a_b>x%1</a_b><c>y%1</c></EMP>"
                                                       "<EMP><c>z%1</c></EMP></DEPT>")
                                            .arg(variant))});
        EXPECT_EQ(automation::toText(s.eval(QStringLiteral("log"))), expected);
    }
}

// Emptying and filling walk many fields ahead of the one being written; a field's script that
// takes layout controls away, renames one, adds one or gives the parser another collection
// while that walk goes on changes what the load reaches, never what it has already read.
TEST(DataLoad, ScriptsChangingTheLayoutDuringALoadLeaveNothingStale) {
    const QString code = QStringLiteral(
        "Dim old, armed\n"
        "Sub Fill\n  Dim i\n  For i = 1 To 20 : Layout.Controls(\"c_\" & i).Entity.Value = "
        "\"old\" : Next\n  e_19.Value = \"old\"\n  armed = True\nEnd Sub\n"
        // First seen while emptying: a field ahead goes, another is added again at the end.
        "Sub c_1_EncodeValue\n"
        "  If armed And c_1.Text = \"old\" Then\n"
        "    Layout.Controls.Remove \"c_6\"\n"
        "    Layout.Controls.Add Layout.Controls(\"c_3\")\n"
        "  End If\n"
        "End Sub\n"
        // Still emptying: the parser gets a collection of c_10 to c_20 only.
        "Sub c_2_EncodeValue\n"
        "  Dim i\n"
        "  If armed And c_2.Text = \"old\" Then\n"
        "    Set old = Layout.Controls\n"
        "    For i = 10 To 20 : Fresh.Add old(\"c_\" & i) : Next\n"
        "    Set Layout.Controls = Fresh\n"
        "  End If\n"
        "End Sub\n"
        // While filling: fields just ahead go, one is renamed, one is added.
        "Sub c_12_EncodeValue\n"
        "  If armed And c_12.Text = \"\" Then\n"
        "    Layout.Controls.Remove 5\n"
        "    Layout.Controls.Remove 5\n"
        "    Layout.Controls(5).Name = \"d\"\n"
        "    Layout.Controls.Add old(\"e_19\")\n"
        "  End If\n"
        "End Sub\n");
    QString body;
    for (int k = 1; k <= 20; ++k) body += textbox(QStringLiteral("c"), k, kTextField);
    body += textbox(QStringLiteral("e"), 19, kTextField, script(QStringLiteral("s"), code));
    Shown s(layout(body));
    ASSERT_TRUE(s.started);
    auto& host = *s.doc().scriptControl();
    host.call(u"AddObject", {automation::Variant(QStringLiteral("Layout")),
                             automation::Variant(automation::ObjectRef(s.doc().parser()))});
    host.call(u"AddObject",
              {automation::Variant(QStringLiteral("Fresh")),
               automation::Variant(automation::ObjectRef(yflparser::yControls::create()))});
    s.run(QStringLiteral("Fill"));

    QString document = QStringLiteral("<DEPT>");
    for (int k = 1; k <= 20; ++k)
        document += k == 19 ? QStringLiteral("<EMP><c>v19</c><e>w19</e></EMP>")
                            : QStringLiteral("<EMP><c>v%1</c></EMP>").arg(k);
    auto data = s.doc().controls()->item(engine::kDataControl);
    data->call(u"SetXML", {automation::Variant(document + QStringLiteral("</DEPT>"))});

    auto shows = [&](const QString& field) { return boxOf(s, field)->text(); };
    for (int k = 1; k <= 20; ++k) {
        SCOPED_TRACE(k);
        QString expected;
        if (k == 6)
            expected = QStringLiteral("old");  // gone before the emptying reached it
        else if (k >= 10 && k != 14 && k != 15 && k != 16)
            expected = QStringLiteral("v%1").arg(k);  // in the new collection when its row came
        EXPECT_EQ(shows(QStringLiteral("c_%1").arg(k)), expected);
    }
    EXPECT_EQ(shows(QStringLiteral("e_19")), QStringLiteral("w19"));  // added before its row
}

// A field that nobody hears being emptied takes the emptying along with the value the
// document writes. Whatever runs in between still finds every field emptied in layout order
// before the writes, as if each had been emptied at once: here c_1's procedure runs while it
// is emptied (a_1 and b_1 before it are empty, d_1 after it not yet) and again when it is
// filled (a_1 filled, b_1 not yet, d_1 empty), on later loads too, once the quiet fields are
// known.
TEST(DataLoad, ScriptsFindTheFieldsEmptiedInOrderWhileQuietFieldsWaitForTheirValues) {
    const QString code = QStringLiteral(
        "Dim log\n"
        "Sub ResetLog : log = \"\" : End Sub\n"
        "Sub c_1_Change\n"
        "  log = log & \"[\" & a_1.Value & \"|\" & b_1.Value & \"|\" & d_1.Text & \"]\"\n"
        "End Sub\n");
    Shown s(layout(textbox(QStringLiteral("a"), 1, kTextField) + textbox(QStringLiteral("b"), 1, kTextField) +
                   textbox(QStringLiteral("c"), 1, kTextField, script(QStringLiteral("s"), code)) +
                   textbox(QStringLiteral("d"), 1, kTextField)));
    ASSERT_TRUE(s.started);
    const struct {
        QString row;
        QString log;
        QStringList shows;  // a_1, b_1, c_1, d_1 afterwards
    } loads[] = {
        {QStringLiteral("<a>A1</a><c>C1</c><b>B1</b><d>D1</d>"),
         QStringLiteral("[A1||]"),
         {"A1", "B1", "C1", "D1"}},
        {QStringLiteral("<a>A2</a><c>C2</c><b>B2</b>"),
         QStringLiteral("[||D1][A2||]"),
         {"A2", "B2", "C2", ""}},
        {QStringLiteral("<a>A3</a><c>C3</c><d>D3</d>"),
         QStringLiteral("[||][A3||]"),
         {"A3", "", "C3", "D3"}},
        {QStringLiteral("<c>C4</c><b>B4</b>"), QStringLiteral("[||D3][||]"), {"", "B4", "C4", ""}},
    };
    for (const auto& [row, expected, shows] : loads) {
        SCOPED_TRACE(row.toStdString());
        // Running a procedure leaves the definitions as they are (a statement given as text
        // would change them, and with them what is known to be quiet).
        s.run(QStringLiteral("ResetLog"));
        loadRow(s, row);
        EXPECT_EQ(automation::toText(s.eval(QStringLiteral("log"))), expected);
        const char* fields[] = {"a_1", "b_1", "c_1", "d_1"};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(fields[i]);
            EXPECT_EQ(boxOf(s, QString::fromLatin1(fields[i]))->text(), shows[i]);
            EXPECT_EQ(automation::toText(s.eval(QStringLiteral("%1.Value").arg(fields[i]))),
                      shows[i]);
        }
    }
}

// With no procedure at all, the fields the document leaves out end up empty, the others show
// their values, a field whose editor is up is emptied at once and shows the same, and each
// field's record of changes holds Value once.
TEST(DataLoad, QuietFieldsEndAsIfEmptiedFirst) {
    Shown s(layout(textbox(QStringLiteral("a"), 1, kTextField) + textbox(QStringLiteral("b"), 1, kTextField) +
                   textbox(QStringLiteral("c"), 1, kTextField)));
    ASSERT_TRUE(s.started);
    loadRow(s, QStringLiteral("<a>1</a><b>1</b><c>1</c>"));
    boxOf(s, QStringLiteral("b_1"))->editor();  // b_1's editor is up from here on
    for (const char* f : {"a_1", "b_1", "c_1"})
        s.doc().controls()->saveSettings(QString::fromLatin1(f));
    loadRow(s, QStringLiteral("<c>2</c><a>2</a>"));
    const struct {
        const char* field;
        QString text;
    } shows[] = {{"a_1", QStringLiteral("2")}, {"b_1", QString()}, {"c_1", QStringLiteral("2")}};
    for (const auto& f : shows) {
        SCOPED_TRACE(f.field);
        const QString field = QString::fromLatin1(f.field);
        EXPECT_EQ(boxOf(s, field)->text(), f.text);
        EXPECT_EQ(boxOf(s, field)->selStart(), 0);
        EXPECT_EQ(automation::toText(s.eval(field + QStringLiteral(".Value"))), f.text);
        EXPECT_EQ(s.doc().controls()->changedProperties(field), QStringList({"Value"}));
    }
    EXPECT_TRUE(boxOf(s, QStringLiteral("b_1"))->hasEditor());
}

// A procedure that loads another document while a load goes on: everything waiting is
// emptied before the procedure runs, and the inner load empties and fills as a load always
// did; the outer one then goes on with the rest of its document.
TEST(DataLoad, ALoadStartedByAProcedureDuringALoadEmptiesAndFillsAsEver) {
    const QString code = QStringLiteral(
        "Dim log\n"
        "Sub ResetLog : log = \"\" : End Sub\n"
        "Sub b_1_Change\n"
        "  log = log & \"[\" & a_1.Text & \"|\" & b_1.Text & \"|\" & c_1.Text & \"]\"\n"
        "  If b_1.Text = \"go\" Then yDataControl.SetXML \"<DEPT><EMP><a>inner</a></EMP></DEPT>\"\n"
        "End Sub\n");
    Shown s(layout(textbox(QStringLiteral("a"), 1, kTextField) +
                   textbox(QStringLiteral("b"), 1, kTextField, script(QStringLiteral("s"), code)) +
                   textbox(QStringLiteral("c"), 1, kTextField)));
    ASSERT_TRUE(s.started);
    auto load = [&](const QString& row) {
        s.run(QStringLiteral("ResetLog"));
        loadRow(s, row);
    };
    load(QStringLiteral("<a>1</a><b>1</b><c>1</c>"));  // the quiet fields are known from here on
    load(QStringLiteral("<a>A</a><b>go</b><c>C</c>"));
    // Emptied (a_1 before it empty, c_1 not yet), filled with "go" (a_1 filled, c_1 emptied),
    // emptied again by the inner load (a_1 already empty, c_1 too).
    EXPECT_EQ(automation::toText(s.eval(QStringLiteral("log"))),
              QStringLiteral("[||1][A|go|][||]"));
    const struct {
        const char* field;
        QString text;
    } shows[] = {{"a_1", QStringLiteral("inner")}, {"b_1", QString()}, {"c_1", QStringLiteral("C")}};
    for (const auto& f : shows) {
        SCOPED_TRACE(f.field);
        EXPECT_EQ(boxOf(s, QString::fromLatin1(f.field))->text(), f.text);
    }
}
