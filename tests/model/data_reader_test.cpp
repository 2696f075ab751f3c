// The data document reader (XML let, LoadXML): which text boxes receive which values, in which
// order, what is passed over, the failures with the values already written kept, and
// documents in CP932 or with hostile DTDs.
#include "automation/limits.h"
#include "model_test_support.h"

namespace model_tests {
namespace {

namespace errc = automation::errc;

Screen deptScreen() {
    Screen s;
    s.loadLayout(fixture("layout_dept_rows.xml"));
    s.bind();
    s[QStringLiteral("hiredate_1")].value = Variant("keep");
    s.log->clear();
    return s;
}

TEST(DataReader, WritesEachValueIntoTheTextBoxFoundByName) {
    Screen s = deptScreen();
    s.parser->SetXML(QStringLiteral(R"(<?xml version="1.0" encoding="Shift-JIS"?>
<wrapper><other/>
<DEPT deptno="99">
  <Deptno>10</Deptno>
  <DNAME>first</DNAME>
  <dname>A &amp; B</dname>
  <unknown>x</unknown>
  <empno>not at department level</empno>
  <EMP/>
  <Emp empno="1"><EMPNO> 7002 </EMPNO><ename/><JOB>Clerk</JOB><sal>300</sal><hiredate>2004/06/01</hiredate></Emp>
  <EMP><empno>7003</empno><job>x</job></EMP>
</DEPT></wrapper>)"));
    // Department fields by ControlName (the label named deptno is passed over, the first text
    // box wins over deptno_2); rows by position among the EMP elements, so the first one,
    // without children, still counts; the third row has no text boxes (a label and a button).
    EXPECT_EQ(*s.log, (QStringList{
                          "DeptNo_1.Value=10",
                          "dname_1.Value=first",
                          "dname_1.Value=A & B",
                          "empno_2.Value= 7002 ",
                          "ename_2.Value=",
                          "job_2.Value=Clerk",
                          "sal_2.Value=300",
                          "hiredate_2.Value=2004/06/01",
                      }));
    EXPECT_TRUE(s[QStringLiteral("ename_2")].value.sameAs(Variant(QString())));
    EXPECT_TRUE(s[QStringLiteral("empno_1")].value.isEmpty());
    EXPECT_TRUE(s[QStringLiteral("hiredate_1")].value.sameAs(Variant("keep")));  // not mentioned
    EXPECT_TRUE(s[QStringLiteral("deptno_2")].value.isEmpty());
    EXPECT_TRUE(s[QStringLiteral("deptno_9")].caption.sameAs(Variant(QString())));
    EXPECT_TRUE(s[QStringLiteral("job_3")].value.isEmpty());
    EXPECT_TRUE(s[QStringLiteral("empno_3")].value.isEmpty());
}

TEST(DataReader, DocumentsWithoutDeptChangeNothing) {
    TempFile malformed("<DEPT><deptno>10</deptno>");
    TempFile valid("<DEPT><deptno>10</deptno></DEPT>");
    struct Case {
        const char* what;
        std::function<void(yParser&)> read;
    } cases[] = {
        {"lower-case root",
         [](yParser& p) { p.SetXML(QStringLiteral("<dept><deptno>1</deptno></dept>")); }},
        {"prefixed DEPT",
         [](yParser& p) {
             p.SetXML(QStringLiteral("<x:DEPT xmlns:x='u'><deptno>1</deptno></x:DEPT>"));
         }},
        {"zero-length text", [](yParser& p) { p.SetXML(QString()); }},
        {"malformed text",
         [](yParser& p) { p.SetXML(QStringLiteral("<DEPT><deptno>1</deptno>")); }},
        {"missing file", [](yParser& p) { p.LoadXML(Variant(fixture("data_missing.xml"))); }},
        {"malformed file", [&](yParser& p) { p.LoadXML(Variant(malformed.path())); }},
        {"no path", [](yParser& p) { p.LoadXML(Variant()); }},
    };
    for (const Case& c : cases) {
        Screen s = deptScreen();
        auto before = s.values();
        c.read(*s.parser);
        EXPECT_EQ(s.values(), before) << c.what;
        EXPECT_TRUE(s.log->isEmpty()) << c.what;
    }
    Screen s = deptScreen();
    s.parser->LoadXML(Variant(valid.path()));
    EXPECT_EQ(*s.log, QStringList{"DeptNo_1.Value=10"});
}

TEST(DataReader, Cp932DocumentsLoadExactly) {
    Screen s = deptScreen();
    s.parser->LoadXML(Variant(fixture("data_cp932_dname.xml")));
    EXPECT_TRUE(s[QStringLiteral("dname_1")].value.sameAs(Variant(QStringLiteral("企画①～㈱"))));

    // The sample documents as a data file control would load them.
    Screen demo;
    demo.loadLayout(demoFile("demo.xml"));
    demo.bind();
    demo.parser->LoadXML(Variant(demoFile("dept10.xml")));
    EXPECT_TRUE(demo[QStringLiteral("dname_1")].value.sameAs(Variant(QStringLiteral("企画①～㈱"))));
    EXPECT_TRUE(demo[QStringLiteral("ename_4")].value.sameAs(Variant(QStringLiteral("髙橋健"))));
    EXPECT_TRUE(demo[QStringLiteral("mgr_1")].value.sameAs(Variant(QString())));
    demo.parser->LoadXML(Variant(demoFile("dept20.xml")));
    EXPECT_TRUE(
        demo[QStringLiteral("dname_1")].value.sameAs(Variant(QStringLiteral("営業部 & 販売"))));
    EXPECT_TRUE(demo[QStringLiteral("ename_3")].value.sameAs(Variant(QStringLiteral("中村①"))));
}

TEST(DataReader, FailuresKeepTheValuesAlreadyWritten) {
    {
        Screen s = deptScreen();
        s.control(QStringLiteral("job_1"))->SetEntity(nullptr);
        EXPECT_EQ(errorOf([&] {
                      s.parser->SetXML(
                          QStringLiteral("<DEPT><deptno>10</deptno><EMP><ename>Ito</ename><job>x</"
                                         "job><mgr>1</mgr></EMP></DEPT>"));
                  }),
                  errc::MissingObject);
        EXPECT_EQ(*s.log, (QStringList{"DeptNo_1.Value=10", "ename_1.Value=Ito"}));
    }
    {
        // The field's own failure reaches the caller unchanged.
        Screen s = deptScreen();
        s[QStringLiteral("dname_1")].failWritesWith = errc::InvalidPropertyValue;
        EXPECT_EQ(errorOf([&] {
                      s.parser->SetXML(QStringLiteral(
                          "<DEPT><deptno>10</deptno><dname>x</dname><deptno>11</deptno></DEPT>"));
                  }),
                  errc::InvalidPropertyValue);
        EXPECT_EQ(*s.log, QStringList{"DeptNo_1.Value=10"});
    }
    // No layout: a value to place needs Controls; a document that places nothing does not.
    for (const char* text : {"<DEPT><dname>x</dname></DEPT>", "<DEPT><EMP><x/></EMP></DEPT>"}) {
        auto fresh = yParser::create();
        EXPECT_EQ(errorOf([&] { fresh->SetXML(QString::fromUtf8(text)); }), errc::MissingObject)
            << text;
    }
    for (const char* text : {"<DEPT><EMP/><foo/></DEPT>", "<DEPT/>"}) {
        auto fresh = yParser::create();
        EXPECT_EQ(errorOf([&] { fresh->SetXML(QString::fromUtf8(text)); }), 0) << text;
    }
}

TEST(DataReader, TheRowCounterOverflowsPast32767) {
    auto rows = [](int n, const char* last) {
        QString text = QStringLiteral("<DEPT>");
        for (int i = 1; i < n; ++i) text += QStringLiteral("<EMP/>");
        return text + QString::fromUtf8(last) + QStringLiteral("</DEPT>");
    };
    Screen s;
    s.parser->SetControls(yControls::create());
    auto last = makeControl(ect_TextBox, QStringLiteral("empno"), QStringLiteral("32767"));
    s.parser->Controls()->Add(last, last->Name());
    s.bind();
    s.parser->SetXML(rows(32767, "<EMP><empno>x</empno></EMP>"));
    EXPECT_EQ(*s.log, QStringList{"empno_32767.Value=x"});
    EXPECT_EQ(errorOf([&] { s.parser->SetXML(rows(32768, "<EMP/>")); }), errc::Overflow);
}

TEST(DataReader, LookupsFailWhereAWalkInLayoutOrderWould) {
    // A text box that has properties but no occurrence cannot say its name: a row lookup that
    // reaches it fails, one that matches before it does not.
    auto unnamed = makeControl(ect_TextBox, QStringLiteral("odd"));
    auto caption = yProperty::create();
    caption->SetName(QStringLiteral("caption"));
    unnamed->Properties()->Add(caption, caption->Name());
    auto ename = makeControl(ect_TextBox, QStringLiteral("ename"), QStringLiteral("1"));

    Screen s;
    s.parser->SetControls(yControls::create());
    s.parser->Controls()->Add(ename, QStringLiteral("ename_1"));
    s.parser->Controls()->Add(unnamed, QStringLiteral("odd"));
    s.bind();
    s.parser->SetXML(QStringLiteral("<DEPT><dname>d</dname><EMP><ename>a</ename></EMP></DEPT>"));
    EXPECT_EQ(*s.log, QStringList{"ename_1.Value=a"});
    EXPECT_EQ(errorOf([&] {
                  s.parser->SetXML(
                      QStringLiteral("<DEPT><EMP><ename>b</ename><job>c</job></EMP></DEPT>"));
              }),
              errc::NotFound);
    EXPECT_EQ(s.log->last(), u"ename_1.Value=b");
}

// A document that declares entities, or that is larger than any department, is refused with
// an error that names it and says why, and no field is written.
TEST(DataReader, HostileDocumentsAreRefusedWhole) {
    // Nested references to entities that are never declared: the library would take seconds
    // to report them one by one.
    QByteArray undeclared = "<!DOCTYPE DEPT [";
    for (int i = 0; i < 8; ++i) {
        undeclared += "<!ENTITY e" + QByteArray::number(i) + " \"";
        for (int j = 0; j < 8; ++j) undeclared += "&u" + QByteArray::number(i) + ";";
        undeclared += "\">";
    }
    undeclared += "]><DEPT><deptno>10</deptno><dname>&e7;</dname></DEPT>";
    TempFile nested(undeclared);
    // One byte over the limit, with the values first where a reader would find them.
    QByteArray large = "<DEPT><deptno>10</deptno><dname>x</dname>";
    large += QByteArray(automation::limits::kMaxDataDocumentBytes + 1 - large.size() - 7, ' ');
    large += "</DEPT>";
    TempFile oversized(large);

    struct Case {
        const char* what;
        QString path;
        const char* says;
    } cases[] = {
        {"external entities", fixture("data_external_entity.xml"), "the entity \"secret\""},
        {"nested internal entities", fixture("data_billion_laughs.xml"), "the entity \"lol0\""},
        {"in an attribute", fixture("data_billion_laughs_attribute.xml"), "declares the entity"},
        {"undeclared references", nested.path(), "entity declarations are not accepted"},
        {"larger than the limit", oversized.path(), "is larger than 8 MB"},
    };
    for (const Case& c : cases) {
        Screen s = deptScreen();
        QString description;
        try {
            s.parser->LoadXML(Variant(c.path));
            ADD_FAILURE() << c.what << ": read";
        } catch (const automation::Error& e) {
            EXPECT_EQ(e.number(), errc::InvalidProcedureCall) << c.what;
            description = e.description();
        }
        EXPECT_TRUE(description.contains(QString::fromUtf8(c.says)))
            << c.what << ": " << description.toStdString();
        EXPECT_TRUE(description.contains(c.path)) << c.what;
        EXPECT_TRUE(s.log->isEmpty()) << c.what;
    }

    // The same documents given as text; one exactly at the limit is read.
    Screen s = deptScreen();
    EXPECT_EQ(errorOf([&] { s.parser->SetXML(QString::fromLatin1(large)); }),
              errc::InvalidProcedureCall);
    EXPECT_EQ(errorOf([&] { s.parser->SetXML(QString::fromLatin1(undeclared)); }),
              errc::InvalidProcedureCall);
    EXPECT_TRUE(s.log->isEmpty());
    large.remove(large.size() - 8, 1);
    TempFile atTheLimit(large);
    s.parser->LoadXML(Variant(atTheLimit.path()));
    EXPECT_EQ(*s.log, (QStringList{"DeptNo_1.Value=10", "dname_1.Value=x"}));
}

}  // namespace
}  // namespace model_tests
