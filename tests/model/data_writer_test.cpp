// The data document writer (XML get) on the sample department screen: the exact text, the
// order and count of the reads of each field's Value, escapes, and the failures.
#include "automation/datetime.h"
#include "model_test_support.h"
#include "xml/dom.h"

namespace model_tests {
namespace {

namespace errc = automation::errc;

Screen demoScreen() {
    Screen s;
    s.loadLayout(demoFile("demo.xml"));
    s.bind();
    return s;
}

void setRow(Screen& s, int k, std::initializer_list<Variant> values) {
    const char* fields[] = {"empno", "ename", "job", "mgr", "hiredate"};
    int i = 0;
    for (const Variant& v : values)
        s[QStringLiteral("%1_%2").arg(QString::fromUtf8(fields[i++])).arg(k)].value = v;
}

QStringList reads(int n, const QString& what) {
    return QStringList(QList<QString>(n, what));
}

TEST(DataWriter, WritesTheDocumentAndReadsFieldsInItsOrder) {
    Screen s = demoScreen();
    s[QStringLiteral("deptno_1")].value = Variant("20");
    s[QStringLiteral("dname_1")].value = Variant("Planning");
    setRow(s, 1,
           {Variant("7001"), Variant("Ito"), Variant("Clerk"), Variant(int32_t(7000)),
            Variant::date(*automation::dateFromParts(2004, 6, 1))});
    setRow(s, 2, {Variant::null(), Variant("ignored")});
    setRow(s, 3, {Variant("7003"), Variant("Mori"), Variant("Clerk"), Variant("7000"), Variant()});
    s.log->clear();

    QString text = s.parser->XML();
    EXPECT_EQ(
        text.split(QStringLiteral("\r\n")),
        (QStringList{"<DEPT deptno=\"20\">", "<deptno>20</deptno>", "<dname>Planning</dname>",
                     "<EMP empno=\"7001\">", "<empno>7001</empno>", "<ename>Ito</ename>",
                     "<job>Clerk</job>", "<mgr>7000</mgr>", "<hiredate>2004/06/01</hiredate>",
                     "</EMP>", "<EMP empno=\"7003\">", "<empno>7003</empno>", "<ename>Mori</ename>",
                     "<job>Clerk</job>", "<mgr>7000</mgr>", "<hiredate/>", "</EMP>", "</DEPT>"}));
    EXPECT_EQ(text.count(u'\n'), text.count(QStringLiteral("\r\n")));  // no bare line feeds
    EXPECT_TRUE(text.endsWith(u"</DEPT>"));

    // The reads that scripts see as DecodeValue: four for the department number and each
    // written employee number, two for every other non-empty field, one for an empty one.
    QStringList expected =
        reads(4, "deptno_1.Value?") + reads(2, "dname_1.Value?") + reads(4, "empno_1.Value?") +
        reads(2, "ename_1.Value?") + reads(2, "job_1.Value?") + reads(2, "mgr_1.Value?") +
        reads(2, "hiredate_1.Value?") + reads(1, "empno_2.Value?") + reads(4, "empno_3.Value?") +
        reads(2, "ename_3.Value?") + reads(2, "job_3.Value?") + reads(2, "mgr_3.Value?") +
        reads(1, "hiredate_3.Value?");
    for (int k = 4; k <= 10; ++k) expected << QStringLiteral("empno_%1.Value?").arg(k);
    EXPECT_EQ(*s.log, expected);

    // Read back, the third row fills the second.
    for (auto& e : s.live) e->value = Variant();
    s.parser->SetXML(text);
    EXPECT_TRUE(s[QStringLiteral("empno_2")].value.sameAs(Variant("7003")));
    EXPECT_TRUE(s[QStringLiteral("hiredate_2")].value.sameAs(Variant(QString())));
    EXPECT_TRUE(s[QStringLiteral("empno_3")].value.isEmpty());
    EXPECT_EQ(s.parser->XML(), text);  // rows carry no numbers: the text is the same
}

TEST(DataWriter, EmptyDepartmentAndRowCases) {
    {
        // Empty department number: nothing else is looked up, so a layout without rows is fine.
        Screen s;
        s.parser->SetControls(yControls::create());
        auto deptno = makeControl(ect_TextBox, QStringLiteral("deptno"), QStringLiteral("1"));
        s.parser->Controls()->Add(deptno, deptno->Name());
        s.bind();
        for (Variant blank : {Variant(), Variant::null(), Variant(QString())}) {
            s.log->clear();
            s[QStringLiteral("deptno_1")].value = blank;
            EXPECT_EQ(s.parser->XML(), u"");
            EXPECT_EQ(*s.log, QStringList{"deptno_1.Value?"});
        }
        s[QStringLiteral("deptno_1")].value = Variant("10");
        EXPECT_EQ(errorOf([&] { s.parser->XML(); }), errc::NotFound);  // now dname_1 is needed
    }
    Screen s = demoScreen();
    s[QStringLiteral("deptno_1")].value = Variant("10");
    EXPECT_EQ(s.parser->XML(),
              u"<DEPT deptno=\"10\">\r\n<deptno>10</deptno>\r\n<dname/>\r\n</DEPT>");

    // Only the tenth row; an eleventh row in the layout is never read.
    auto extra = makeControl(ect_TextBox, QStringLiteral("empno"), QStringLiteral("11"));
    s.parser->Controls()->Add(extra, extra->Name());
    s.live.clear();
    s.bind();
    s[QStringLiteral("deptno_1")].value = Variant("10");
    setRow(s, 10, {Variant("7010"), Variant(QString()), Variant("j"), Variant("m"), Variant("h")});
    s[QStringLiteral("empno_11")].value = Variant("7011");
    s.log->clear();
    EXPECT_EQ(s.parser->XML(),
              u"<DEPT deptno=\"10\">\r\n<deptno>10</deptno>\r\n<dname/>\r\n<EMP empno=\"7010\">\r\n"
              u"<empno>7010</empno>\r\n<ename/>\r\n<job>j</job>\r\n<mgr>m</mgr>\r\n"
              u"<hiredate>h</hiredate>\r\n</EMP>\r\n</DEPT>");
    EXPECT_FALSE(s.log->join(u' ').contains(u"_11"));
}

TEST(DataWriter, EscapesValuesAndWritesOtherKindsUnderTheKeys) {
    Screen s = demoScreen();
    s[QStringLiteral("deptno_1")].value = Variant("2\"0<&>");
    s[QStringLiteral("dname_1")].value = Variant("R&D");
    QStringList lines = s.parser->XML().split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[0], u"<DEPT deptno=\"2&quot;0&lt;&amp;&gt;\">");
    EXPECT_EQ(lines[1], u"<deptno>2\"0&lt;&amp;&gt;</deptno>");
    EXPECT_EQ(lines[2], u"<dname>R&amp;D</dname>");

    // Under a writer's key, a label writes its caption and a button an empty line; the
    // element is named by the layout name, not the key.
    s.control(QStringLiteral("dname_1"))->SetControlType(ect_Label);
    s.control(QStringLiteral("dname_1"))->SetControlName(QStringLiteral("section"));
    s[QStringLiteral("dname_1")].caption = Variant("見出し");
    s[QStringLiteral("deptno_1")].value = Variant("10");
    setRow(s, 1, {Variant("1"), Variant("x")});
    s.control(QStringLiteral("ename_1"))->SetControlType(ect_CommandButton);
    lines = s.parser->XML().split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines[2], u"<section>見出し</section>");
    EXPECT_EQ(lines[5], u"");
    EXPECT_EQ(lines[6], u"<job/>");
}

// What is written reads back as it was: CR stays CR (in an element and in an attribute), and
// tab and LF in an attribute stay themselves.
TEST(DataWriter, ValuesReadBackUnchanged) {
    Screen s = demoScreen();
    const QString deptno = QStringLiteral("1\r\n\t2");
    const QString dname = QStringLiteral("a\rb\r\nc\nd\te &<>\"'");
    s[QStringLiteral("deptno_1")].value = Variant(deptno);
    s[QStringLiteral("dname_1")].value = Variant(dname);
    setRow(s, 1, {Variant("7"), Variant(QStringLiteral("\rx\r"))});
    xml::Document doc;
    ASSERT_TRUE(doc.loadXML(s.parser->XML())) << doc.parseError().toStdString();
    xml::Node dept = doc.documentElement();
    EXPECT_EQ(dept.attribute(0).nodeValue(), deptno);
    EXPECT_EQ(dept.firstElementByTagName(u"deptno").text(), deptno);
    EXPECT_EQ(dept.firstElementByTagName(u"dname").text(), dname);
    EXPECT_EQ(dept.firstElementByTagName(u"ename").text(), u"\rx\r");
}

// A value holding a character that XML cannot carry fails the whole document, naming the
// field and the character: a document that could not be read back is never handed out.
TEST(DataWriter, AValueXmlCannotCarryFailsNamingTheFieldAndTheCharacter) {
    struct Case {
        const char* key;
        QString value;
        const char* character;
    } cases[] = {
        {"deptno_1", QStringLiteral("1") + QChar(0x1B), "U+001B"},
        {"dname_1", QString(QChar(0)), "U+0000"},
        {"empno_2", QStringLiteral("7\x01"), "U+0001"},
        {"ename_2", QStringLiteral("ok\x0B"), "U+000B"},
        {"hiredate_2", QString(QChar(0xFFFF)), "U+FFFF"},
        {"job_2", QString(QChar(0xD800)) + u'x', "U+D800"},
    };
    for (const Case& c : cases) {
        Screen s = demoScreen();
        s[QStringLiteral("deptno_1")].value = Variant("10");
        setRow(s, 2, {Variant("7"), Variant("name")});
        s[QString::fromLatin1(c.key)].value = Variant(c.value);
        QString description;
        try {
            s.parser->XML();
            ADD_FAILURE() << c.key << ": written";
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.number(), errc::InvalidProcedureCall) << c.key;
            description = e.description();
        }
        EXPECT_TRUE(description.contains(QStringLiteral("\"%1\"").arg(c.key)))
            << description.toStdString();
        EXPECT_TRUE(description.contains(QLatin1String(c.character))) << description.toStdString();
    }
    // A pair of surrogates is one character, and is written.
    Screen s = demoScreen();
    s[QStringLiteral("deptno_1")].value = Variant("10");
    s[QStringLiteral("dname_1")].value = Variant(QStringLiteral("𠮷"));
    EXPECT_TRUE(s.parser->XML().contains(QStringLiteral("<dname>𠮷</dname>")));
}

TEST(DataWriter, FailsAsAWholeOnMissingKeysAndControls) {
    Screen s = demoScreen();
    s[QStringLiteral("deptno_1")].value = Variant("10");
    s.control(QStringLiteral("ename_4"))->SetEntity(nullptr);
    s.parser->Controls()->Remove(Variant("ename_4"));
    EXPECT_EQ(s.parser->XML().count(u"<EMP"), 0);  // row 4 empty: its name is not needed
    s[QStringLiteral("empno_4")].value = Variant("7004");
    EXPECT_EQ(errorOf([&] { s.parser->XML(); }), errc::NotFound);

    Screen t = demoScreen();
    t[QStringLiteral("deptno_1")].value = Variant("10");
    t[QStringLiteral("empno_2")].value = Variant("7002");
    t.control(QStringLiteral("job_2"))->SetEntity(nullptr);
    EXPECT_EQ(errorOf([&] { t.parser->XML(); }), errc::MissingObject);
    t.control(QStringLiteral("deptno_1"))->SetEntity(nullptr);
    EXPECT_EQ(errorOf([&] { t.parser->XML(); }), errc::MissingObject);
    t[QStringLiteral("deptno_1")].withdrawn.insert(QStringLiteral("value"));
    t.control(QStringLiteral("deptno_1"))->SetEntity(t.live.value(QStringLiteral("deptno_1")));
    EXPECT_EQ(errorOf([&] { t.parser->XML(); }), errc::NotSupported);

    EXPECT_EQ(errorOf([] { yParser::create()->XML(); }), errc::MissingObject);
    Screen noDept;
    noDept.parser->SetControls(yControls::create());
    EXPECT_EQ(errorOf([&] { noDept.parser->XML(); }), errc::NotFound);
}

}  // namespace
}  // namespace model_tests
