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

using namespace enginetest;

namespace {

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
    const QString text = QStringLiteral("<fieldtype>text</fieldtype><size>20</size>");
    return layout(textbox(QStringLiteral("deptno"), 1, text) +
                  textbox(QStringLiteral("dname"), 1, text) +
                  textbox(QStringLiteral("ename"), 1, text) +
                  textbox(QStringLiteral("ename"), 2, text, script(QStringLiteral("s"), code)));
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
    const QString text = QStringLiteral("<fieldtype>text</fieldtype><size>20</size>");
    Shown s(layout(
        textbox(QStringLiteral("deptno"), 1, text) +
        textbox(QStringLiteral("dname"), 1, text,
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
