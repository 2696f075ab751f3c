// The connection string of "demo.ini": GetIniString on real files, and yDataControl.Init
// reading it from the data folder.
#include <gtest/gtest.h>

#include <QFile>

#include "automation/text_codec.h"
#include "services/ycommon.h"
#include "services/ydatacontrol.h"
#include "services_test_support.h"
#include "ui/control_container.h"

using namespace servicestest;
using yflObjects::yCommon::GetIniString;

namespace {

QString ado(const QString& path) {
    return GetIniString(path, QStringLiteral("ADO"), QStringLiteral("ConnStr"));
}

}  // namespace

TEST(GetIniString, FindsTheValueOfOneKeyOfOneSection) {
    struct Case {
        const char* name;
        QByteArray file;
        QString expected;
    };
    const Case cases[] = {
        {"the text after the equals sign, with its own = and ;",
         "[ADO]\nConnStr=Provider=MSDAORA;Data Source=orcl;User ID=scott ;Password=ti ger\n",
         QStringLiteral("Provider=MSDAORA;Data Source=orcl;User ID=scott ;Password=ti ger")},
        {"blanks around the key and value, CR LF lines, another key first",
         "; settings\r\n[ADO]\r\nUser=x\r\n  ConnStr \t=  DSN=demo  \r\n",
         QStringLiteral("DSN=demo")},
        {"section and key in any letter case", "[ado]\nconnstr=lower\n", QStringLiteral("lower")},
        {"an indented line is a key of its own, not a continuation",
         "[ADO]\nOther=1\n    ConnStr=indented\n", QStringLiteral("indented")},
        {"the first of two keys", "[ADO]\nConnStr=first\nConnStr=second\n",
         QStringLiteral("first")},
        {"a quoted value loses its quotes", "[ADO]\nConnStr=\"DSN=demo\"\n",
         QStringLiteral("DSN=demo")},
        {"the key in another section", "[DB]\nConnStr=elsewhere\n[ADO]\nUser=x\n", QString()},
        {"the key before any section", "ConnStr=nowhere\n[ADO]\n", QString()},
        {"no section ADO", "[ADOX]\nConnStr=x\n", QString()},
        {"a commented-out key", "[ADO]\n;ConnStr=old\n#ConnStr=older\n", QString()},
        {"an empty value", "[ADO]\nConnStr=\n", QString()},
        {"a UTF-8 file with BOM", "\xEF\xBB\xBF[ADO]\nConnStr=\xE9\x83\xA8\xE9\x96\x80\n",
         QStringLiteral("部門")},
        {"an empty file", "", QString()},
    };
    for (const Case& c : cases) {
        TempFile file(c.file);
        EXPECT_EQ(ado(file.path()), c.expected) << c.name;
    }
}

TEST(GetIniString, MissingFileGivesAZeroLengthText) {
    TempFile file("[ADO]\nConnStr=x\n");
    EXPECT_EQ(ado(file.folder() + QStringLiteral("/none.ini")), QString());
    EXPECT_EQ(ado(file.folder()), QString());  // a folder is no file
}

TEST(GetIniString, ALongValueIsCutTo1023Characters) {
    QString value;
    for (int i = 0; i < 1100; ++i) value += QChar(u'a' + i % 26);
    TempFile file("[ADO]\nConnStr=" + value.toUtf8() + "\nAfter=1\n");
    const QString got = ado(file.path());
    EXPECT_EQ(got.size(), 1023);
    EXPECT_EQ(got, value.left(1023));
    // The line after the long one is still read as a line of its own.
    EXPECT_EQ(GetIniString(file.path(), QStringLiteral("ADO"), QStringLiteral("After")), "1");

    // A character outside the basic plane is not cut in half at the limit.
    QString wide = QString(1022, u'x') + QString::fromUcs4(U"\U0002000B") + u'y';
    TempFile wideFile("[ADO]\nConnStr=" + wide.toUtf8() + "\n");
    EXPECT_EQ(ado(wideFile.path()), QString(1022, u'x'));
}

TEST(GetIniString, AFileThatIsNotUtf8IsReadAsCodePage932) {
    // Saved by a Japanese desktop: a comment and the value in CP932, with ① and ～, which
    // plain Shift-JIS does not have.
    EXPECT_EQ(ado(fixture("services_demo_cp932.ini")),
              QStringLiteral("Provider=SQLite;Data Source=部門①～.db"));
    // The same text as UTF-16 with BOM reads the same.
    QString text = QStringLiteral("[ADO]\r\nConnStr=部門①～\r\n");
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    TempFile file(utf16);
    EXPECT_EQ(ado(file.path()), QStringLiteral("部門①～"));
    // Bytes that are neither encoding give no value rather than a garbled one.
    TempFile broken("[ADO]\nConnStr=\x81\xFF\n");
    EXPECT_EQ(ado(broken.path()), QString());
}

// Init reads demo.ini of the folder once; DBSource is also the scripts' to change.
TEST(DataControlInit, ReadsTheConnectionStringOfTheDataFolder) {
    TempFile ini("[ADO]\nConnStr=DSN=first;PWD=secret\n");
    auto parser = yflparser::yParser::create();
    auto control = std::make_shared<yflObjects::yDataControl>();
    EXPECT_EQ(control->DBSource(), QString());

    control->Init(ini.folder(), parser);
    EXPECT_EQ(control->parser(), parser);
    EXPECT_EQ(control->get(u"DBSource").stringValue(), QStringLiteral("DSN=first;PWD=secret"));
    // A trailing separator on the folder makes no difference.
    control->Init(ini.folder() + u'/', parser);
    EXPECT_EQ(control->DBSource(), QStringLiteral("DSN=first;PWD=secret"));

    // A later change of the file waits for the next Init.
    {
        QFile f(ini.path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[ADO]\nConnStr=DSN=second\n");
    }
    EXPECT_EQ(control->DBSource(), QStringLiteral("DSN=first;PWD=secret"));
    control->let(u"DBSource", automation::Variant(QStringLiteral("DSN=script")));
    EXPECT_EQ(control->DBSource(), QStringLiteral("DSN=script"));
    control->Init(ini.folder(), parser);
    EXPECT_EQ(control->DBSource(), QStringLiteral("DSN=second"));

    // A folder without demo.ini: no connection string, and no message.
    TempFile other("x", QStringLiteral("other.ini"));
    control->Init(other.folder(), parser);
    EXPECT_EQ(control->DBSource(), QString());
}

// The connection string is a secret: placed on a document and saved, the control writes no
// setting at all, so it never reaches a saved form.
TEST(DataControlInit, TheConnectionStringIsNeverSaved) {
    TempFile ini("[ADO]\nConnStr=PWD=secret\n");
    QWidget widget;
    ui::ControlContainer document(&widget, ui::ScaleMode::Millimeters);
    ui::ExtenderRef live =
        document.add(yflObjects::yCommon::kDataControlClassId, QStringLiteral("yDataControl"));
    automation::Variant args[] = {automation::Variant(ini.folder()),
                                  automation::Variant(std::static_pointer_cast<automation::Object>(
                                      yflparser::yParser::create()))};
    live->invoke(u"Init", automation::CallKind::Method, args);
    EXPECT_EQ(live->get(u"DBSource").stringValue(), QStringLiteral("PWD=secret"));
    ui::PropertyBag saved = document.saveSettings(QStringLiteral("yDataControl"));
    EXPECT_EQ(saved.count(), 0);
    EXPECT_FALSE(saved.toText().contains(QLatin1String("secret")));
}
