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
<root xmlns:yfl="urn:x" b="2" a="1">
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
    ASSERT_EQ(root.attributeCount(), 3);
    EXPECT_EQ(root.attribute(0).nodeName(), u"xmlns:yfl");
    EXPECT_EQ(root.attribute(0).nodeValue(), u"urn:x");
    EXPECT_EQ(root.attribute(1).nodeName(), u"b");  // document order, not sorted
    EXPECT_EQ(root.attribute(2).nodeValue(), u"1");
    EXPECT_TRUE(root.attribute(3).isNull());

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

TEST(Dom, InternalEntitiesExpandInPlace) {
    xml::Document doc;
    ASSERT_TRUE(
        doc.loadXML(uR"(<!DOCTYPE a [<!ENTITY co "Acme &amp; Co"><!ENTITY el "<b>x</b>">]>
<a n="[&co;]">pre &co; post&el;</a>)"));
    xml::Node a = doc.documentElement();
    EXPECT_EQ(a.attribute(0).nodeValue(), u"[Acme & Co]");
    EXPECT_EQ(a.text(), u"pre Acme & Co postx");
    ASSERT_EQ(a.childCount(), 2);
    EXPECT_EQ(a.child(1).nodeName(), u"b");
}

// Blank text is dropped only when it stays blank once joined with the texts around it,
// including the content of entities on either side.
TEST(Dom, BlankTextBesideEntitiesJoinsBeforeItIsDropped) {
    const QString dtd = QStringLiteral(
        "<!DOCTYPE a [<!ENTITY sp \"  \"><!ENTITY t \"x \"><!ENTITY tail \"<i/> \">]>");
    struct Case {
        const char* body;
        const char* children;  // node names, with the value of each text in brackets
    } cases[] = {
        {"<a><b/>&t;  <c/></a>", "b|#text[x   ]|c"},
        {"<a><b/>  &t;<c/></a>", "b|#text[  x ]|c"},
        {"<a><b/>&sp;<c/></a>", "b|c"},
        {"<a><b/> &sp; <c/></a>", "b|c"},
        {"<a>&sp;y</a>", "#text[  y]"},
        {"<a>&tail;z</a>", "i|#text[ z]"},
        {"<a>&tail;<c/></a>", "i|c"},
    };
    for (const Case& c : cases) {
        xml::Document doc;
        ASSERT_TRUE(doc.loadXML(dtd + QString::fromUtf8(c.body))) << c.body;
        QStringList seen;
        xml::Node a = doc.documentElement();
        for (int i = 0; i < a.childCount(); ++i) {
            xml::Node n = a.child(i);
            seen << (n.type() == xml::NodeType::Text ? n.nodeName() + u'[' + n.nodeValue() + u']'
                                                     : n.nodeName());
        }
        EXPECT_EQ(seen.join(u'|').toStdString(), c.children) << c.body;
    }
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
    // The external entity contributes nothing; the text around it stays.
    ASSERT_TRUE(doc.load(fixture("data_external_entity.xml"))) << doc.parseError().toStdString();
    EXPECT_EQ(doc.firstElementByTagName(u"dname").text(), u"AB");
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
