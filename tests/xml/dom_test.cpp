// The DOM facade on real libxml2: tree shape, strictness, Shift-JIS as CP932, and documents
// that try to read local files or expand without bound.
#include "xml/dom.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace {

const QString kFixtures = QStringLiteral(YFL_FIXTURES);

QString fixture(const char* name) {
    return kFixtures + u'/' + QString::fromUtf8(name);
}

// "企画①～㈱" in code page 932: ① and ㈱ are NEC row 13, 0x8160 is the full-width tilde.
const QByteArray kCp932Bytes("\x8a\xe9\x89\xe6\x87\x40\x81\x60\x87\x8a");
const QString kCp932Text = QStringLiteral("企画①～㈱");

TEST(Dom, TreeDropsBlankTextAndKeepsNamesValuesAndOrder) {
    xml::Document doc;
    ASSERT_TRUE(
        doc.loadXML(uR"(<?xml version="1.0"?>
<?xml-stylesheet type="text/xsl" href="demo.xsl"?>
<root b="2" xmlns:yfl="urn:x" a="1">
    <!-- note -->
    <yfl:control Type="TextBox">
        <yfl:caption>A &amp; <![CDATA[<B>]]> C</yfl:caption>
        <empty/>
        <blank>   </blank>
        <cdata><![CDATA[  ]]></cdata>
    </yfl:control>
    <area><deep><area id="second"/></deep></area>
</root>)"));
    EXPECT_TRUE(doc.parseError().isEmpty());
    xml::Node top = doc.documentNode();
    ASSERT_EQ(top.childCount(), 2);  // the stylesheet instruction and the root; no blank text
    EXPECT_EQ(top.child(0).type(), xml::NodeType::ProcessingInstruction);
    EXPECT_EQ(top.child(0).nodeName(), u"xml-stylesheet");

    xml::Node root = doc.documentElement();
    EXPECT_EQ(root.nodeName(), u"root");
    // A namespace declaration is no attribute, wherever it stands.
    ASSERT_EQ(root.attributeCount(), 2);
    EXPECT_EQ(root.attribute(0).nodeName(), u"b");  // document order, not sorted
    EXPECT_EQ(root.attribute(1).nodeValue(), u"1");
    EXPECT_TRUE(root.attribute(2).isNull());

    ASSERT_EQ(root.childCount(), 3);
    EXPECT_EQ(root.child(0).type(), xml::NodeType::Comment);
    EXPECT_EQ(root.child(0).nodeName(), u"#comment");
    EXPECT_EQ(root.child(0).baseName(), u"");
    EXPECT_EQ(root.child(0).childCount(), 0);

    xml::Node control = root.child(1);
    EXPECT_EQ(control.nodeName(), u"yfl:control");
    EXPECT_EQ(control.baseName(), u"control");
    EXPECT_EQ(control.attribute(0).nodeName(), u"Type");
    EXPECT_EQ(control.attribute(0).text(), u"TextBox");
    ASSERT_EQ(control.childCount(), 4);
    xml::Node caption = control.child(0);
    EXPECT_EQ(caption.baseName(), u"caption");
    EXPECT_EQ(caption.text(), u"A & <B> C");
    EXPECT_EQ(caption.childCount(), 3);  // text, CDATA, text
    EXPECT_EQ(caption.child(1).nodeName(), u"#cdata-section");
    EXPECT_EQ(control.child(1).childCount(), 0);
    EXPECT_EQ(control.child(1).text(), u"");
    EXPECT_EQ(control.child(2).childCount(), 0);  // white space alone is no text node
    EXPECT_EQ(control.child(3).text(), u"  ");    // but a CDATA section stays as written
    EXPECT_TRUE(control.child(4).isNull());
    EXPECT_TRUE(control.nodeValue().isNull());

    EXPECT_EQ(root.text(), u"A & <B> C  ");  // comments are not text content

    // The first element of that exact name in document order, at any depth.
    EXPECT_EQ(doc.firstElementByTagName(u"area").attributeCount(), 0);
    EXPECT_EQ(doc.elementsByTagName(u"area").size(), 2u);
    EXPECT_TRUE(doc.firstElementByTagName(u"AREA").isNull());
    EXPECT_TRUE(doc.firstElementByTagName(u"control").isNull());
    EXPECT_EQ(doc.firstElementByTagName(u"yfl:caption"), caption);
    EXPECT_EQ(doc.firstElementByTagName(u"*"), root);
}

// Text arrives from the parser in pieces; what a reader sees is the text as written, whatever
// the pieces were.
TEST(Dom, TextsSectionsAndAttributeValuesAsWritten) {
    struct Case {
        QByteArray xml;
        int children;        // of the root
        QString firstValue;  // of the root's first child
    };
    const QByteArray longText(100000, 'x');
    const Case cases[] = {
        {"<a><![CDATA[]]></a>", 1, QStringLiteral("")},  // an empty section is a node
        {"<a><![CDATA[x]]><![CDATA[y]]></a>", 1, QStringLiteral("xy")},  // joined, as libxml2 does
        {"<a><![CDATA[x]]> <![CDATA[y]]></a>", 2, QStringLiteral("x")},
        {"<a>x<!--c-->y</a>", 3, QStringLiteral("x")},
        {"<a> <!--c--> </a>", 1, QStringLiteral("c")},
        {"<a>" + longText + "&amp;" + QByteArray(5000, ' ') + "</a>", 1,
         QString::fromLatin1(longText) + u'&' + QString(5000, u' ')},
        {"<a>&#65; <b/></a>", 2, QStringLiteral("A ")},  // a character reference is text
    };
    for (const Case& c : cases) {
        xml::Document doc;
        ASSERT_TRUE(doc.loadBytes(c.xml)) << c.xml.left(60).toStdString();
        xml::Node root = doc.documentElement();
        EXPECT_EQ(root.childCount(), c.children) << c.xml.left(60).toStdString();
        EXPECT_EQ(root.child(0).nodeValue(), c.firstValue) << c.xml.left(60).toStdString();
    }

    xml::Document doc;
    ASSERT_TRUE(doc.loadBytes(
        "<!DOCTYPE a [<!-- in the DTD --><?pi in the DTD?><!ATTLIST a d CDATA 'default'>]>"
        "<a v='&amp;&lt;&#38;&#x26;lt;&quot;' w=' x&#10;y '/>"));
    ASSERT_EQ(doc.documentNode().childCount(), 1);  // the DTD's comment and PI are not content
    xml::Node a = doc.documentElement();
    ASSERT_EQ(a.attributeCount(), 2);  // nor is a value the DTD supplies by default
    EXPECT_EQ(a.attribute(0).nodeValue(), u"&<&&lt;\"");
    EXPECT_EQ(a.attribute(1).nodeValue(), u" x\ny ");

    // Lines past 65,535 are counted in full.
    ASSERT_TRUE(doc.loadBytes("<a>" + QByteArray(70000, '\n') + "<b c='1'/></a>"));
    EXPECT_EQ(doc.documentElement().child(0).line(), 70001);
    EXPECT_EQ(doc.documentElement().child(0).attribute(0).line(), 70001);
}

TEST(Dom, MalformedInputLeavesNoNodes) {
    const char16_t* cases[] = {
        u"",
        u"<a>",
        u"<a></b>",
        u"<a/><b/>",
        u"text only",
        u"<a>&undefined;</a>",
        u"<yfl:control/>",  // a prefix nobody declared
        u"<a b='1' b='2'/>",
        u"<a><!-- -- --></a>",
    };
    for (const char16_t* text : cases) {
        xml::Document doc;
        ASSERT_TRUE(doc.loadXML(u"<ok/>"));
        EXPECT_FALSE(doc.loadXML(QString::fromUtf16(text)))
            << QString::fromUtf16(text).toStdString();
        EXPECT_FALSE(doc.hasContent());
        EXPECT_TRUE(doc.documentElement().isNull());
        EXPECT_TRUE(doc.firstElementByTagName(u"*").isNull());
        EXPECT_FALSE(doc.parseError().isEmpty());
    }
}

TEST(Dom, LoadReadsFilesAndFailsSoftly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString good = dir.filePath(QStringLiteral("good.xml"));
    QString bad = dir.filePath(QStringLiteral("bad.xml"));
    QFile f(good);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\xEF\xBB\xBF<a>\xE6\xB0\x8F</a>");  // UTF-8 with a byte order mark
    f.close();
    QFile g(bad);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("<a>\xff</a>");  // not UTF-8
    g.close();

    xml::Document doc;
    ASSERT_TRUE(doc.load(good));
    EXPECT_EQ(doc.documentElement().text(), u"氏");
    ASSERT_TRUE(doc.load(QUrl::fromLocalFile(good).toString()));
    EXPECT_EQ(doc.documentElement().text(), u"氏");

    EXPECT_FALSE(doc.load(bad));
    EXPECT_FALSE(doc.hasContent());
    ASSERT_TRUE(doc.load(good));
    EXPECT_FALSE(doc.load(dir.filePath(QStringLiteral("missing.xml"))));
    EXPECT_FALSE(doc.hasContent());
    EXPECT_FALSE(doc.load(dir.path()));  // a folder is not a document
    EXPECT_FALSE(doc.load(QString()));
}

TEST(Dom, ShiftJisNamesDecodeAsCodePage932) {
    for (const char* name : {"Shift-JIS", "Shift_JIS", "shift_jis", "SJIS", "x-sjis", "Windows-31J",
                             "MS_Kanji", "csShiftJIS"}) {
        QByteArray bytes = QByteArray("<?xml version=\"1.0\" encoding=\"") + name + "\"?><a>" +
                           kCp932Bytes + "</a>";
        xml::Document doc;
        ASSERT_TRUE(doc.loadBytes(bytes)) << name << ": " << doc.parseError().toStdString();
        EXPECT_EQ(doc.documentElement().text(), kCp932Text) << name;
    }
    xml::Document doc;
    ASSERT_TRUE(doc.load(fixture("data_cp932_dname.xml")));
    EXPECT_EQ(doc.firstElementByTagName(u"dname").text(), kCp932Text);
}

TEST(Dom, ShiftJisAcrossConversionChunksAndBadBytes) {
    // Far longer than libxml2's conversion chunks, starting at an odd offset, so that some
    // two-byte characters are cut in two between chunks.
    QByteArray body;
    QString expected;
    for (int i = 0; i < 20000; ++i) {
        body += kCp932Bytes;
        body += 'x';
        expected += kCp932Text + u'x';
    }
    xml::Document doc;
    ASSERT_TRUE(doc.loadBytes("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>" + body + "</a>"));
    EXPECT_EQ(doc.documentElement().text(), expected);

    // 0x85 0x40 is an unassigned row of code page 932.
    EXPECT_FALSE(doc.loadBytes("<?xml version=\"1.0\" encoding=\"Shift-JIS\"?><a>\x85\x40</a>"));
    EXPECT_FALSE(doc.hasContent());
}

TEST(Dom, TextIgnoresTheDeclaredEncoding) {
    xml::Document doc;
    ASSERT_TRUE(doc.loadXML(QStringLiteral("<?xml version=\"1.0\" encoding=\"Shift-JIS\"?><a>") +
                            kCp932Text + QStringLiteral("</a>")));
    EXPECT_EQ(doc.documentElement().text(), kCp932Text);
}

// No document this program reads declares entities: one that does is refused at the first
// declaration, and says which; a DOCTYPE without entities, the predefined entities and
// character references are read as ever.
TEST(Dom, DocumentsThatDeclareEntitiesAreRefused) {
    struct Case {
        const char* text;
        const char* says;  // "" when the document is read
    } cases[] = {
        {R"(<!DOCTYPE a [<!ENTITY co "Acme">]><a>&co;</a>)", "the entity \"co\" (line 1)"},
        {"<!DOCTYPE a [\n<!ELEMENT a ANY>\n<!ENTITY % p \"x\">]><a/>", "the entity \"p\" (line 3)"},
        {R"(<!DOCTYPE a [<!NOTATION n SYSTEM "n"><!ENTITY u SYSTEM "u" NDATA n>]><a/>)",
         "the entity \"u\""},
        {R"(<!DOCTYPE a [<!ENTITY x SYSTEM "file:///etc/passwd">]><a>&x;</a>)", "the entity \"x\""},
        // Never used, and followed by a reference to one that is never declared.
        {R"(<!DOCTYPE a [<!ENTITY b "&c;&c;">]><a/>)", "the entity \"b\""},
        {R"(<!DOCTYPE a [<!ELEMENT a (#PCDATA)>]><a>&lt;&#13;&#x41;</a>)", ""},
    };
    for (const Case& c : cases) {
        for (bool asBytes : {false, true}) {
            xml::Document doc;
            bool loaded = asBytes ? doc.loadBytes(QByteArray(c.text))
                                  : doc.loadXML(QString::fromUtf8(c.text));
            if (!*c.says) {
                ASSERT_TRUE(loaded) << c.text << doc.parseError().toStdString();
                EXPECT_EQ(doc.documentElement().text(), u"<\rA");
                EXPECT_EQ(doc.refusal(), xml::Document::Refusal::None);
                continue;
            }
            EXPECT_FALSE(loaded) << c.text;
            EXPECT_FALSE(doc.hasContent()) << c.text;
            EXPECT_EQ(doc.refusal(), xml::Document::Refusal::EntityDeclared) << c.text;
            EXPECT_TRUE(doc.parseError().contains(QString::fromUtf8(c.says)))
                << c.text << " gives " << doc.parseError().toStdString();
        }
    }
    // A malformed document is no refusal.
    xml::Document doc;
    EXPECT_FALSE(doc.loadXML(u"<a>"));
    EXPECT_EQ(doc.refusal(), xml::Document::Refusal::None);
}

// A limit on the bytes read: a longer file is refused without being read to its end (a
// device that never ends among them).
TEST(Dom, FilesLongerThanTheLimitAreRefused) {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("a.xml"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<a>12345</a>");
    f.close();
    xml::Document doc;
    EXPECT_TRUE(doc.load(path, 12));
    EXPECT_FALSE(doc.load(path, 11));
    EXPECT_EQ(doc.refusal(), xml::Document::Refusal::TooLarge);
    EXPECT_FALSE(doc.hasContent());
    EXPECT_FALSE(doc.load(QStringLiteral("/dev/zero"), 1 << 20));
    EXPECT_EQ(doc.refusal(), xml::Document::Refusal::TooLarge);
    EXPECT_TRUE(doc.load(path));
}

// Watches a file for being opened or read while `parse` runs.
int opensDuring(const QString& path, const std::function<void()>& parse) {
    int fd = inotify_init1(IN_NONBLOCK);
    EXPECT_GE(fd, 0);
    int wd = inotify_add_watch(fd, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS);
    EXPECT_GE(wd, 0);
    parse();
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    close(fd);
    return n > 0 ? int(n) : 0;
}

TEST(Dom, ExternalEntitiesAndDtdsAreNeverRead) {
    QString secret = fixture("data_secret.txt");
    // The watch itself works: reading the file is seen.
    ASSERT_GT(opensDuring(secret,
                          [&] {
                              QFile f(secret);
                              f.open(QIODevice::ReadOnly);
                          }),
              0);

    QString cwd = QDir::currentPath();
    QDir::setCurrent(kFixtures);  // relative system identifiers would resolve here
    for (const char* name : {"data_external_entity.xml", "layout_external_dtd.xml"}) {
        xml::Document doc;
        bool loaded = false;
        EXPECT_EQ(opensDuring(secret, [&] { loaded = doc.load(fixture(name)); }), 0) << name;
        EXPECT_FALSE(doc.documentNode().text().contains(u"TOP-SECRET")) << name;
        if (loaded) {
            EXPECT_FALSE(doc.documentElement().isNull());
        }
    }
    xml::Document doc;
    ASSERT_TRUE(doc.load(fixture("layout_external_dtd.xml")));
    EXPECT_EQ(doc.firstElementByTagName(u"caption").text(), u"氏名");
    EXPECT_FALSE(doc.load(fixture("data_external_entity.xml")));
    EXPECT_EQ(doc.refusal(), xml::Document::Refusal::EntityDeclared);
    QDir::setCurrent(cwd);
}

TEST(Dom, ExpansionBombsAreRefusedQuickly) {
    QByteArray quadratic = "<!DOCTYPE a [<!ENTITY big \"" + QByteArray(100000, 'x') + "\">]><a>";
    for (int i = 0; i < 2000; ++i) quadratic += "&big;";
    quadratic += "</a>";
    struct Case {
        const char* what;
        std::function<bool(xml::Document&)> load;
    } cases[] = {
        {"nested, in content",
         [](xml::Document& d) { return d.load(fixture("data_billion_laughs.xml")); }},
        {"nested, in an attribute",
         [](xml::Document& d) { return d.load(fixture("data_billion_laughs_attribute.xml")); }},
        {"one large entity used often", [&](xml::Document& d) { return d.loadBytes(quadratic); }},
    };
    for (const Case& c : cases) {
        xml::Document doc;
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(c.load(doc)) << c.what;
        EXPECT_LT(t.elapsed(), 1000) << c.what;
        EXPECT_FALSE(doc.hasContent()) << c.what;
        EXPECT_FALSE(doc.parseError().isEmpty()) << c.what;
    }
}

}  // namespace
