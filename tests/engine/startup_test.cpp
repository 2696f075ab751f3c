// Start-up of the engine document: the layout read, the page sized and shown, the services
// bound; and the one message when the layout cannot be read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <ctime>

#include "ctrl_extenders.h"
#include "engine_test_support.h"
#include "model/yparser.h"
#include "ui/picture_box.h"

using namespace enginetest;
using automation::Variant;

namespace {

// Asks the script engine whether the name holds an object. A name that was never registered is an
// undeclared variable there, so IsObject answers False and the helper needs no error handling. The
// name is pasted into the expression, so it must be a plain identifier.
bool knownToScripts(Shown& s, const QString& name) {
    return s.eval(QStringLiteral("IsObject(%1)").arg(name)).boolValue();
}

}  // namespace

TEST(StartUp, LayoutThatCannotBeReadShowsTheMessageOnceAndLeavesThePageHidden) {
    // Each case fails at a different point: no file, a well-formed document without the expected
    // element, and text that does not parse. XML names are case-sensitive, so AREA does not count
    // as area. All three must end in the same single message.
    struct Case {
        const char* what;
        QString layoutText;
    } cases[] = {
        {"missing file", QString()},
        {"no area element", QStringLiteral("<?xml version=\"1.0\"?><screen><AREA/></screen>")},
        {"malformed", QStringLiteral("<?xml version=\"1.0\"?><screen><area><extras></screen>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Shown s(c.layoutText, 1);
        EXPECT_FALSE(s.started);
        // This has to be an ASSERT, since the lines below index the first call.
        ASSERT_EQ(s.dialogs->calls().size(), 1u);
        EXPECT_EQ(s.dialogs->calls()[0].text, QStringLiteral("レイアウト情報が読み込めません。"));
        EXPECT_EQ(s.dialogs->calls()[0].icon, ui::msgbox::Critical);
        EXPECT_EQ(s.dialogs->calls()[0].buttons, ui::msgbox::OKOnly);
        EXPECT_FALSE(s.doc().subForm()->visible());
        EXPECT_FALSE(knownToScripts(s, QStringLiteral("yDataControl")))
            << "no service is registered";
        EXPECT_FALSE(knownToScripts(s, QStringLiteral("yPrinter")));
        // A second show does not start again.
        s.doc().hide();
        s.doc().show();
        // Events are processed so that a start-up queued by show() would run before the messages
        // are counted again.
        QCoreApplication::processEvents();
        EXPECT_EQ(s.dialogs->calls().size(), 1u);
    }
}

TEST(StartUp, PageIsSizedFromTheSettingsAtTheTopLeftCorner) {
    Shown s(layout(label(QStringLiteral("lbl"), 1, QStringLiteral("x")), 180.25, 250));
    ASSERT_TRUE(s.started);
    auto sub = s.doc().subForm();
    EXPECT_TRUE(sub->visible());
    EXPECT_DOUBLE_EQ(sub->top(), 0);
    EXPECT_DOUBLE_EQ(sub->left(), 0);
    EXPECT_DOUBLE_EQ(sub->width(), 250);
    // The layout helper takes the height before the width. The height is expected at single
    // precision, and 180.25 is exactly representable there, so the cast loses nothing.
    EXPECT_DOUBLE_EQ(sub->height(), static_cast<double>(180.25f));
    EXPECT_TRUE(s.dialogs->calls().empty());
}

TEST(StartUp, AreaWithoutControlsShowsAnEmptyPageWithBothServicesRegistered) {
    Shown s(layout(QString()));
    ASSERT_TRUE(s.started);
    EXPECT_TRUE(s.doc().subForm()->visible());
    EXPECT_EQ(s.doc().ctrlExtenders()->Count(), 0);
    EXPECT_TRUE(knownToScripts(s, QStringLiteral("yDataControl")));
    EXPECT_TRUE(knownToScripts(s, QStringLiteral("yPrinter")));
    // The data control has its folder: demo.ini is read from it.
    EXPECT_EQ(s.eval(QStringLiteral("yDataControl.DBSource")).stringValue(), QString());
}

TEST(StartUp, DataControlReadsTheConnectionStringOfTheFolder) {
    Folder f(layout(QString()));
    // The value itself contains equals signs and a semicolon. Only the first equals sign separates
    // key from value, and everything after it must come back whole.
    f.write(QStringLiteral("demo.ini"), "[ADO]\r\nConnStr=Provider=SQLite;Data Source=demo.db\r\n");
    auto dialogs = std::make_shared<ui::ScriptedDialogs>();
    // The dialogs are installed for the whole process, so the earlier ones are kept and put back
    // at the end. The inner block destroys the document while the scripted dialogs are still in
    // place.
    auto previous = ui::Dialogs::install(dialogs);
    {
        engine::YEngine doc(f.path());
        ASSERT_TRUE(doc.startUp());
        // Going through the base Object lets the test call Eval by name, as automation does.
        auto& host = static_cast<automation::Object&>(*doc.scriptControl());
        EXPECT_EQ(host.call(u"Eval", {Variant("yDataControl.DBSource")}).stringValue(),
                  QStringLiteral("Provider=SQLite;Data Source=demo.db"));
    }
    ui::Dialogs::install(previous);
}

// What a save killed part-way left in the data folder is gone once the screen has started.
TEST(StartUp, StaleTemporariesOfTheDataFolderGo) {
    Folder f(layout(QString()));
    f.write(QStringLiteral(".d1.xml.0a1b2c.tmp"), "<DEPT>half");
    const QByteArray stale = QFile::encodeName(QDir(f.path()).filePath(".d1.xml.0a1b2c.tmp"));
    // Both the access and the modification time are set an hour back, so the file looks abandoned
    // and not like a save still in progress.
    struct timespec old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, stale.constData(), old, 0), 0);
    auto dialogs = std::make_shared<ui::ScriptedDialogs>();
    auto previous = ui::Dialogs::install(dialogs);
    {
        engine::YEngine doc(f.path());
        ASSERT_TRUE(doc.startUp());
        EXPECT_FALSE(QFile::exists(QFile::decodeName(stale)));
        // The clean-up must take the temporary file and leave the layout beside it alone.
        EXPECT_TRUE(QFile::exists(QDir(f.path()).filePath("demo.xml")));
    }
    ui::Dialogs::install(previous);
}

// Start-up builds the controls before it registers the services, so a script that uses a service
// at its top level fails while its control is being created. The message must name that step, the
// control and the error.
TEST(StartUp, FailurePartWayShowsOneMessageNamingStepControlAndErrorAndKeepsThePageHidden) {
    // The top-level statement runs while the label is built, before yDataControl exists.
    Shown s(layout(label(QStringLiteral("lbl"), 1, QStringLiteral("x"),
                         script(QStringLiteral("s"), QStringLiteral("yDataControl.Clear")))),
            1);
    EXPECT_FALSE(s.started);
    ASSERT_EQ(s.dialogs->calls().size(), 1u);
    const QString text = s.dialogs->calls()[0].text;
    EXPECT_TRUE(text.contains(QStringLiteral("コントロールの作成"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("lbl"))) << text.toStdString();
    // Either number is accepted: 424 is "object required" and 500 is "variable is undefined", and
    // both fit a name that does not exist yet.
    EXPECT_TRUE(text.contains(QStringLiteral("424")) || text.contains(QStringLiteral("500")))
        << text.toStdString();
    EXPECT_FALSE(s.doc().subForm()->visible());
}

// The unknown control stands before the label, so the label can be built only if the loop carries
// on past it. The count of 1 is the label alone, and no dialog reports the skipped control.
TEST(StartUp, UnknownControlTypeIsSkippedAndStartUpGoesOn) {
    Shown s(
        layout(QStringLiteral("<yfl:control type=\"combobox\" name=\"cbo\" top=\"1\" left=\"1\" "
                              "height=\"1\" width=\"1\"/>") +
               label(QStringLiteral("lbl"), 1, QStringLiteral("x"))));
    EXPECT_TRUE(s.started);
    EXPECT_EQ(s.doc().ctrlExtenders()->Count(), 1);
    EXPECT_TRUE(s.dialogs->calls().empty());
}
