// yDataControl on a real screen: a layout loaded into the model, real fields and labels bound
// through Entity, real data documents in and out, and scripted answers to the file dialogs.
#include <gtest/gtest.h>

#include <QLabel>

#include "automation/conversions.h"
#include "automation/error.h"
#include "automation/limits.h"
#include "model/ycollections.h"
#include "services/ycommon.h"
#include "services/ydatacontrol.h"
#include "services_test_support.h"
#include "ui/common_dialog.h"
#include "ui/scripted_dialogs.h"

using namespace servicestest;
using automation::Variant;
using yflObjects::yDataControl;

namespace {

const QString kProlog = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"Shift-JIS\"?>\r\n"
    "<?xml-stylesheet type=\"text/xsl\" href=\"demo.xsl\"?>\r\n");

class DataControl : public ::testing::Test {
protected:
    Screen screen{"services_screen.xml"};
    std::shared_ptr<yDataControl> control = std::make_shared<yDataControl>();
    TempFile noIni{"", QStringLiteral("nothing.txt")};

    void SetUp() override { control->Init(noIni.folder(), screen.parser); }

    // Every text box holds something, the label its caption.
    void fillEverything() {
        for (const QString& key : screen.textBoxes())
            screen.setValue(key, Variant(QStringLiteral("1")));
    }
    // The keys of the text boxes whose Value is not Empty.
    QStringList filled() const {
        QStringList keys;
        for (const QString& key : screen.textBoxes())
            if (!screen.value(key).isEmpty()) keys << key;
        return keys;
    }
};

}  // namespace

TEST_F(DataControl, ClearEmptiesEveryFieldAndNoLabel) {
    fillEverything();
    ASSERT_EQ(filled().size(), screen.textBoxes().size());
    control->Clear();
    for (const QString& key : screen.textBoxes()) {
        const Variant v = screen.value(key);
        // Empty itself, not a zero-length text.
        EXPECT_TRUE(v.isEmpty()) << key.toStdString() << " holds "
                                 << automation::typeName(v).toStdString();
    }
    EXPECT_EQ(screen.value(QStringLiteral("lblDname_1")).stringValue(), QStringLiteral("部門名"));
    // The command button keeps its caption (it has no Value to clear); the line has no live
    // control here, so touching it would have failed.
    EXPECT_EQ(screen.value(QStringLiteral("btnSave")).stringValue(), QStringLiteral("保存"));
}

TEST_F(DataControl, SetXmlWithOnlyADepartmentLeavesEveryOtherFieldEmpty) {
    fillEverything();
    control->SetXML(
        QStringLiteral("<DEPT deptno=\"20\"><deptno>20</deptno><dname>R&amp;D</dname></DEPT>"));
    EXPECT_EQ(filled(), QStringList({QStringLiteral("deptno_1"), QStringLiteral("dname_1")}));
    EXPECT_EQ(automation::toText(screen.value(QStringLiteral("deptno_1"))), QStringLiteral("20"));
    EXPECT_EQ(automation::toText(screen.value(QStringLiteral("dname_1"))), QStringLiteral("R&D"));
}

TEST_F(DataControl, LoadXmlEmptiesThenReadsTheFile) {
    fillEverything();
    TempFile doc(QStringLiteral("<DEPT><deptno>30</deptno><dname>営業</dname>"
                                "<EMP><empno>7001</empno><ename>伊藤</ename></EMP></DEPT>")
                     .toUtf8(),
                 QStringLiteral("d30.xml"));
    control->LoadXML(doc.path());
    EXPECT_EQ(filled(), QStringList({QStringLiteral("deptno_1"), QStringLiteral("dname_1"),
                                     QStringLiteral("empno_1"), QStringLiteral("ename_1")}));
    EXPECT_EQ(automation::toText(screen.value(QStringLiteral("ename_1"))), QStringLiteral("伊藤"));

    // A file that is not there reads nothing, but the screen was emptied first.
    control->LoadXML(doc.folder() + QStringLiteral("/missing.xml"));
    EXPECT_TRUE(filled().isEmpty());
}

// A document that is refused (it declares entities, or is larger than any department) is
// refused before the screen is emptied: what the user sees stays, and the error says why.
TEST_F(DataControl, ARefusedDocumentLeavesTheScreenAsItWas) {
    fillEverything();
    const QStringList everything = filled();
    TempFile declaring("<!DOCTYPE DEPT [<!ENTITY x \"y\">]><DEPT><deptno>&x;</deptno></DEPT>",
                       QStringLiteral("entities.xml"));
    QByteArray large = "<DEPT><deptno>1</deptno>";
    large += QByteArray(automation::limits::kMaxDataDocumentBytes, ' ') + "</DEPT>";
    TempFile oversized(large, QStringLiteral("large.xml"));
    for (const TempFile* doc : {&declaring, &oversized}) {
        QString description;
        try {
            control->LoadXML(doc->path());
        } catch (const automation::Error& e) {
            description = e.description();
        }
        EXPECT_TRUE(description.contains(doc->path())) << description.toStdString();
        EXPECT_EQ(filled(), everything) << doc->path().toStdString();
    }
    EXPECT_NE(errorOf([&] { control->SetXML(QString::fromLatin1(large)); }), 0);
    EXPECT_EQ(filled(), everything);
}

TEST_F(DataControl, GetXmlInEachMode) {
    control->SetXML(QStringLiteral(
        "<DEPT><deptno>20</deptno><dname>Planning</dname>"
        "<EMP><empno>7001</empno><ename>Ito</ename><job>Clerk</job><mgr>7000</mgr></EMP></DEPT>"));
    const QString bare = control->GetXML(1);
    EXPECT_TRUE(bare.startsWith(QLatin1String("<DEPT deptno=\"20\">\r\n<deptno>20</deptno>\r\n")))
        << bare.toStdString();

    // Mode 2 reads the fields twice: once to see that there is a department, once for the text.
    const int before = screen.fieldReads();
    const QString forFile = control->GetXML(2);
    const int readsOfFile = screen.fieldReads() - before;
    EXPECT_TRUE(forFile.startsWith(kProlog)) << forFile.toStdString();
    EXPECT_TRUE(forFile.endsWith(QLatin1String("\r\n</EMP>\r\n</DEPT>"))) << forFile.toStdString();
    EXPECT_EQ(forFile, kProlog + bare);
    const int readsOfBare = [&] {
        const int start = screen.fieldReads();
        control->GetXML(1);
        return screen.fieldReads() - start;
    }();
    EXPECT_GT(readsOfBare, 0);
    EXPECT_EQ(readsOfFile, 2 * readsOfBare);

    // Any other mode is a zero-length text that reads no field.
    for (int16_t mode : {0, 3, -1}) {
        const int start = screen.fieldReads();
        EXPECT_EQ(control->GetXML(mode), QString()) << mode;
        EXPECT_EQ(screen.fieldReads(), start) << mode;
    }

    // Without a department number there is nothing to save, and no prolog either.
    screen.setValue(QStringLiteral("deptno_1"), Variant());
    EXPECT_EQ(control->GetXML(2), QString());
    EXPECT_EQ(control->GetXML(1), QString());
}

TEST_F(DataControl, FailuresGoToTheCaller) {
    auto fresh = std::make_shared<yDataControl>();
    // Before Init there is no parser: every member that needs it is the missing-object error,
    // except the modes of GetXML that read nothing.
    EXPECT_EQ(errorOf([&] { fresh->Clear(); }), automation::errc::MissingObject);
    EXPECT_EQ(errorOf([&] { fresh->LoadXML(QStringLiteral("x.xml")); }),
              automation::errc::MissingObject);
    EXPECT_EQ(errorOf([&] { fresh->SetXML(QStringLiteral("<DEPT/>")); }),
              automation::errc::MissingObject);
    EXPECT_EQ(errorOf([&] { fresh->GetXML(1); }), automation::errc::MissingObject);
    EXPECT_EQ(errorOf([&] { fresh->GetXML(2); }), automation::errc::MissingObject);
    EXPECT_EQ(fresh->GetXML(0), QString());

    // A parser without a layout has no controls to clear.
    fresh->Init(noIni.folder(), yflparser::yParser::create());
    EXPECT_EQ(errorOf([&] { fresh->Clear(); }), automation::errc::MissingObject);

    // A text box without its live control stops Clear there; the fields before it are empty.
    fillEverything();
    screen.parser->Controls()->itemByKey(QStringLiteral("ename_1"))->SetEntity(nullptr);
    EXPECT_EQ(errorOf([&] { control->SetXML(QStringLiteral("<DEPT><deptno>1</deptno></DEPT>")); }),
              automation::errc::MissingObject);
    EXPECT_TRUE(screen.value(QStringLiteral("empno_1")).isEmpty());
    EXPECT_FALSE(screen.value(QStringLiteral("job_1")).isEmpty());
}

TEST_F(DataControl, GetFilePathAsksAndRemembers) {
    ui::ScopedDialogs dialogs;
    dialogs->answerOpenFile(QStringLiteral("/data/d1.xml"))
        .cancelFile(ui::ScriptedDialogs::Kind::SaveFile)
        .answerSaveFile(QStringLiteral("/data/d2.xml"));

    EXPECT_EQ(control->GetFilePath(1), QStringLiteral("/data/d1.xml"));
    // Another mode shows nothing and hands out the name chosen last.
    EXPECT_EQ(control->GetFilePath(0), QStringLiteral("/data/d1.xml"));
    EXPECT_EQ(control->GetFilePath(7), QStringLiteral("/data/d1.xml"));
    // A cancel is a zero-length text and no message; the name stays for the next dialog.
    EXPECT_EQ(control->GetFilePath(2), QString());
    EXPECT_EQ(control->GetFilePath(2), QStringLiteral("/data/d2.xml"));

    const auto& calls = dialogs->calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, ui::ScriptedDialogs::Kind::OpenFile);
    EXPECT_EQ(calls[1].kind, ui::ScriptedDialogs::Kind::SaveFile);
    EXPECT_EQ(calls[2].kind, ui::ScriptedDialogs::Kind::SaveFile);
    for (const auto& call : calls) {
        EXPECT_EQ(call.filter, QStringLiteral("XMLﾌｧｲﾙ(*.xml)|*.xml"));
        EXPECT_EQ(call.title, QString());
    }
    EXPECT_EQ(calls[0].fileName, QString());
    EXPECT_EQ(calls[1].fileName, QStringLiteral("/data/d1.xml"));
    EXPECT_EQ(dialogs->pendingAnswers(), 0);
}

// What scripts call: the members by name, with the mode passed by reference and left as it
// was, and the parser checked for its class.
TEST_F(DataControl, LateBoundMembers) {
    control->SetXML(QStringLiteral("<DEPT><deptno>20</deptno></DEPT>"));
    Variant mode(int16_t(2));
    Variant text =
        control->invoke(u"getxml", automation::CallKind::Method, automation::Args(&mode, 1));
    EXPECT_TRUE(text.stringValue().startsWith(kProlog));
    EXPECT_EQ(mode.type(), automation::VarType::Integer);
    EXPECT_EQ(mode.integerValue(), 2);
    EXPECT_TRUE(control->byRefMask(control->findMember(u"GetXML")) & 1);

    Variant wrong[] = {Variant(QStringLiteral("/x")),
                       Variant(std::static_pointer_cast<automation::Object>(control))};
    EXPECT_EQ(errorOf([&] { control->invoke(u"Init", automation::CallKind::Method, wrong); }),
              automation::errc::TypeMismatch);
    Variant notObject[] = {Variant(QStringLiteral("/x")), Variant(int32_t(1))};
    EXPECT_EQ(errorOf([&] { control->invoke(u"Init", automation::CallKind::Method, notObject); }),
              automation::errc::ObjectRequired);
    EXPECT_EQ(control->parser(), screen.parser);  // neither failed call replaced it
}

// Placed on a document, the control keeps exactly the size of its icon.
TEST(DataControlSurface, AlwaysTheSizeOfItsIcon) {
    QWidget widget;
    ui::ControlContainer document(&widget, ui::ScaleMode::Millimeters);
    ui::ExtenderRef live =
        document.add(yflObjects::yCommon::kDataControlClassId, QStringLiteral("yDataControl"));
    auto& control = static_cast<yDataControl&>(*live->control());
    EXPECT_EQ(control.width(), 480);
    EXPECT_EQ(control.height(), 480);
    live->setWidth(50);
    live->setHeight(30);
    EXPECT_EQ(control.width(), 480);
    EXPECT_EQ(control.height(), 480);
    EXPECT_EQ(control.childGeometry(control.img()), QRectF(0, 0, 480, 480));
    EXPECT_FALSE(control.img()->pixmap().isNull());
}

TEST_F(DataControl, ADocumentWithAValueNoFieldCanShowIsRefusedBeforeTheScreenIsEmptied) {
    const qsizetype longest = automation::limits::kMaxShownText;
    auto documentWith = [](const QString& ename2) {
        return QStringLiteral(
                   "<DEPT><deptno>30</deptno><dname>営業</dname>"
                   "<EMP><empno>7001</empno><ename>伊藤</ename></EMP>"
                   "<EMP><empno>7002</empno><ename>%1</ename></EMP></DEPT>")
            .arg(ename2);
    };
    TempFile tooLong(documentWith(QString(longest + 1, u'x')).toUtf8(), QStringLiteral("long.xml"));
    fillEverything();
    for (const auto& read : std::vector<std::function<void()>>{
             [&] { control->LoadXML(tooLong.path()); },
             [&] { control->SetXML(documentWith(QString(longest + 1, u'x'))); }}) {
        try {
            read();
            ADD_FAILURE() << "the document was read";
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.number(), automation::errc::InvalidPropertyValue);
            EXPECT_TRUE(e.description().contains(u"ename_2")) << e.description().toStdString();
        }
        // Nothing was emptied, nothing written.
        EXPECT_EQ(filled().size(), screen.textBoxes().size());
        EXPECT_EQ(automation::toText(screen.value(QStringLiteral("ename_1"))), QStringLiteral("1"));
    }

    // The longest value a field shows is read like any other.
    control->SetXML(documentWith(QString(longest, u'y')));
    EXPECT_EQ(automation::toText(screen.value(QStringLiteral("ename_2"))).size(), longest);
    EXPECT_EQ(automation::toText(screen.value(QStringLiteral("dname_1"))), QStringLiteral("営業"));
}
