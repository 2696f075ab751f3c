// The designer's byte-preserving layout document: untouched documents come back byte for byte,
// edits change only their own bytes, in the document's encoding, and the layout loader reads
// the result as meant.
#include "layout_source.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "automation/conversions.h"
#include "automation/error.h"
#include "automation/text_codec.h"
#include "model/yparser.h"
#include "xml/dom.h"

using automation::Variant;
using designer::ControlDraft;
using designer::LayoutSource;

namespace {

// A file that cannot be opened records a failure but does not stop the test. The result is then
// empty, so the comparison that follows fails as well.
QByteArray readFile(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(path);
    return f.readAll();
}

// What the screen's loader makes of the bytes: control -> "top,left,height,width|prop=value..."
QStringList loaded(const QByteArray& bytes) {
    // The bytes pass through the XML reader and yParser, not through LayoutSource, so a test that
    // compares these lines checks what the edited file means to another reader and not just what
    // the editor believes it wrote.
    xml::Document doc;
    EXPECT_TRUE(doc.loadBytes(bytes)) << qPrintable(doc.parseError());
    auto parser = yflparser::yParser::create();
    parser->loadLayoutDocument(doc);
    QStringList out;
    // A layout without controls gives an empty list. Callers that index the result therefore check
    // its size first or know that a control is there.
    if (!parser->Controls()) return out;
    auto it = automation::objectOf(parser->get(u"Controls")).enumerate();
    Variant item;
    while (it->next(item)) {
        automation::Object& c = automation::objectOf(item);
        QString line = automation::toText(c.get(u"ControlName")) + u':';
        // Each of the four numbers is followed by a comma, the last one too, so top='5.0' left='7'
        // height='6' width='30' reads "lbl:5,7,6,30," before the first "|". The number's spelling
        // in the file is lost here; only its value counts.
        for (auto m : {u"Top", u"Left", u"Height", u"Width"})
            line += automation::toText(c.get(m)) + u',';
        auto props = automation::objectOf(c.get(u"Properties")).enumerate();
        Variant p;
        while (props->next(p))
            line += u'|' + automation::toText(automation::objectOf(p).get(u"Name")) + u'=' +
                    automation::toText(automation::objectOf(p).get(u"Value"));
        auto scripts = automation::objectOf(c.get(u"Scripts")).enumerate();
        while (scripts->next(p))
            line += QStringLiteral("|script ") +
                    automation::toText(automation::objectOf(p).get(u"Name")) + u'=' +
                    automation::toText(automation::objectOf(p).get(u"Text"));
        out << line;
    }
    return out;
}

// A Shift-JIS document with what hand-written layouts carry: CRLF line ends, comments, an
// element the loader does not know, single quotes, extra attributes in their own order, and a
// script whose "ゾ" ends in the byte of "]" just before "]>".
QByteArray shiftJisLayout() {
    // In CP932 "ゾ" is the bytes 83 5D, so "ゾ]>" is 83 5D 5D 3E and holds the byte pattern of
    // "]]>". A search for the end of the CDATA section on raw bytes would stop inside the string.
    // The three controls also differ on purpose: index 0 has properties and no script, index 1 has
    // both, and index 2 is self-closing with no children at all.
    const QString text = QStringLiteral(
        "<?xml version='1.0' encoding='Shift_JIS'?>\r\n"
        "<!-- 部門画面 -->\r\n"
        "<layout xmlns:yfl='urn:qorda:layout'>\r\n"
        "\t<notes>手書き ①㈱</notes>\r\n"
        "\t<area>\r\n"
        "\t\t<extras><page name='pageheight'>100</page><page "
        "name='pagewidth'>200</page></extras>\r\n"
        "\t\t<yfl:control   width='30' name='lbl' type='label' top='5.0' left='7' height='6' "
        "data-x='1'>\r\n"
        "\t\t\t<caption>ゾーン①</caption>\r\n"
        "\t\t\t<occurrence>1</occurrence>\r\n"
        "\t\t</yfl:control>\r\n"
        "\t\t<yfl:control type='commandbutton' name='btn' top='20' left='7' height='9' "
        "width='30'>\r\n"
        "\t\t\t<caption>読込</caption>\r\n"
        "\t\t\t<occurrence>1</occurrence>\r\n"
        "\t\t\t<yfl:script name='btn_events'><![CDATA[s = \"ゾ]>\"]]></yfl:script>\r\n"
        "\t\t</yfl:control>\r\n"
        "\t\t<yfl:control type='line' name='line1' top='40' left='0' height='0' width='200'/>\r\n"
        "\t</area>\r\n"
        "</layout>\r\n");
    // The declaration says Shift_JIS, but "①" and "㈱" exist only in the CP932 extension of it, so
    // the bytes are made with the CP932 table.
    return automation::cp932::encode(text);
}

}  // namespace

TEST(LayoutSource, UntouchedDocumentsAreSavedByteForByte) {
    QStringList paths{QStringLiteral(YFL_SOURCE_DIR "/examples/qorda/demo.xml")};
    for (const QString& name : QDir(QStringLiteral(YFL_FIXTURES)).entryList({"layout_*.xml"}))
        paths << QStringLiteral(YFL_FIXTURES "/") + name;
    QTemporaryDir dir;
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        QByteArray original = readFile(path);
        LayoutSource source;
        // Loading is the only step allowed to throw. An error from saving is outside the try and
        // fails the test.
        try {
            source = LayoutSource::load(path);
        } catch (const automation::Error& e) {
            // A layout that names an external DTD is refused by the reader, as by the screen.
            EXPECT_TRUE(path.contains(u"external")) << qPrintable(e.description());
            // A refused layout has nothing to save, so the round goes on to the next path.
            continue;
        }
        const QString out = dir.filePath(QStringLiteral("out.xml"));
        // Saving goes to a separate file in the temporary folder, which each round overwrites, so
        // the samples themselves are not touched.
        source.save(out);
        EXPECT_EQ(readFile(out), original);
    }
    LayoutSource sjis = LayoutSource::fromBytes(shiftJisLayout());
    // The helper builds the same bytes on every call, so a second call serves as the expected
    // value.
    EXPECT_EQ(sjis.bytes(), shiftJisLayout());
    // The encoding is reported in lower case although the document spells it Shift_JIS.
    EXPECT_EQ(sjis.encoding(), QStringLiteral("shift_jis"));
    ASSERT_EQ(sjis.controls().size(), 3u);
    EXPECT_EQ(sjis.controls()[0].propertyText(u"caption"), QStringLiteral("ゾーン①"));
    EXPECT_EQ(sjis.controls()[1].scripts().at(0)->text, QStringLiteral("s = \"ゾ]>\""));
    EXPECT_EQ(sjis.pageValue(u"pagewidth", 0), 200);
}

TEST(LayoutSource, MovingOneControlChangesOnlyItsTopAndLeft) {
    const QString path = QStringLiteral(YFL_SOURCE_DIR "/examples/qorda/demo.xml");
    const QByteArray original = readFile(path);
    LayoutSource source = LayoutSource::load(path);
    const int index = 4;  // dname
    // This is a copy taken before the edits. Its value offsets refer to the original bytes, which
    // is what the expected file is built from below.
    const designer::SourceControl before = source.controls()[index];
    ASSERT_EQ(before.name(), QStringLiteral("dname"));
    // The sample has top 18 and left 95, so the new values are 20.5 and 105.
    source.setNumber(index, QStringLiteral("top"), before.number(u"top") + 2.5);
    source.setNumber(index, QStringLiteral("left"), before.number(u"left") + 10);

    // The expected file: the original with exactly the two values replaced.
    QByteArray expected = original;
    const auto* left = before.attribute(u"left");
    const auto* top = before.attribute(u"top");
    // The later value has to be replaced first. Writing "20.5" over "18" adds two bytes and would
    // shift the offsets of left, while replacing left leaves the offsets of top valid. The
    // assertion guards that order if the sample's attributes are ever rearranged.
    ASSERT_LT(top->valueBegin, left->valueBegin);
    expected.replace(left->valueBegin, left->valueEnd - left->valueBegin, "105");
    expected.replace(top->valueBegin, top->valueEnd - top->valueBegin, "20.5");
    EXPECT_EQ(source.bytes(), expected);
    EXPECT_TRUE(loaded(source.bytes()).at(index).startsWith(u"dname:20.5,105,7,70,"));

    // The same number written differently keeps what the author wrote.
    LayoutSource sjis = LayoutSource::fromBytes(shiftJisLayout());
    // The file holds '5.0', which equals 5, so nothing may be written; formatting the number again
    // would turn it into '5'.
    sjis.setNumber(0, QStringLiteral("top"), 5);
    EXPECT_EQ(sjis.bytes(), shiftJisLayout());
}

TEST(LayoutSource, EditsKeepTheEncodingAndEverythingElse) {
    LayoutSource s = LayoutSource::fromBytes(shiftJisLayout());
    const QByteArray original = s.bytes();
    // The text mixes markup characters, which must be escaped, with "①" and "～", which must
    // survive the trip through CP932.
    s.setProperty(0, QStringLiteral("caption"), QStringLiteral("社員 <名> & ①～"));
    s.setProperty(2, QStringLiteral("occurrence"), QStringLiteral("1"));  // was <.../>
    s.setProperty(1, QStringLiteral("tooltip"), QStringLiteral("ẞ読"));   // not in CP932
    // This replaces the existing script of that name. Its text contains "]]>", which would end a
    // CDATA section early if it were written as it stands.
    s.setScript(1, QStringLiteral("btn_events"), QStringLiteral("If a < b Then x = \"]]>\""));
    // This control had no script, so the element has to be created. The CRLF inside the text reads
    // back as a single LF below, because XML readers normalize line ends.
    s.setScript(0, QStringLiteral("lbl_events"), QStringLiteral("Sub lbl_1_Click()\r\nEnd Sub"));
    // The attribute is delimited by single quotes in the file, so the apostrophe has to be written
    // as an entity.
    s.setAttribute(0, QStringLiteral("data-x"), QStringLiteral("a'b"));

    const QByteArray& out = s.bytes();
    // Still Shift-JIS with CRLF, the untouched prolog, notes and line ends as they were.
    EXPECT_TRUE(out.startsWith(original.left(original.indexOf("<area>"))));
    // Equal counts mean that no LF stands without its CR, including those in the lines the edits
    // added.
    EXPECT_EQ(out.count("\r\n"), out.count('\n'));
    EXPECT_TRUE(out.contains("data-x='a&apos;b'"));
    // A character the encoding lacks becomes a numeric reference, here U+1E9E, while the "読"
    // beside it needs none.
    EXPECT_TRUE(out.contains("&#x1E9E;"));
    const QStringList controls = loaded(out);
    ASSERT_EQ(controls.size(), 3);
    EXPECT_EQ(controls[0], QStringLiteral("lbl:5,7,6,30,|caption=社員 <名> & ①～|occurrence=1"
                                          "|script lbl_events=Sub lbl_1_Click()\nEnd Sub"));
    EXPECT_EQ(controls[1], QStringLiteral("btn:20,7,9,30,|caption=読込|occurrence=1|tooltip=ẞ読"
                                          "|script btn_events=If a < b Then x = \"]]>\""));
    EXPECT_EQ(controls[2], QStringLiteral("line1:40,0,0,200,|occurrence=1"));

    // Taking the additions out again restores the line structure around them.
    LayoutSource t = LayoutSource::fromBytes(shiftJisLayout());
    t.setProperty(1, QStringLiteral("tooltip"), QStringLiteral("x"));
    t.removeProperty(1, QStringLiteral("tooltip"));
    EXPECT_EQ(t.bytes(), shiftJisLayout());
}

// Text goes into the layout by the program's one rule for XML: a CR comes back as a CR, and a
// character that XML cannot carry is refused, naming it, with the file as it was.
TEST(LayoutSource, EditedTextReadsBackAsTypedOrIsRefused) {
    LayoutSource s = LayoutSource::fromBytes(shiftJisLayout());
    // A bare CR in the file would be read back as LF, so it has to be written as a character
    // reference.
    s.setProperty(0, QStringLiteral("caption"), QStringLiteral("a\rb"));
    EXPECT_TRUE(s.bytes().contains("a&#13;b"));
    EXPECT_TRUE(loaded(s.bytes())[0].contains(QStringLiteral("caption=a\rb")));
    // The snapshot already holds the CR edit, so the refused edit must leave that earlier change
    // in place too.
    const QByteArray before = s.bytes();
    try {
        s.setProperty(0, QStringLiteral("caption"), QStringLiteral("bell\x07"));
        ADD_FAILURE() << "the character was written";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), 5);
        EXPECT_TRUE(e.description().contains(QStringLiteral("U+0007")))
            << e.description().toStdString();
    }
    EXPECT_EQ(s.bytes(), before);
}

TEST(LayoutSource, ControlsAreAddedRemovedAndPastedInPlace) {
    // The area holds only its extras, so there is no neighbouring control to copy the indentation
    // from or to insert beside.
    const QByteArray emptyArea =
        "<?xml version=\"1.0\"?>\n<layout xmlns:yfl=\"urn:qorda:layout\">\n  <area>\n"
        "    <extras>\n      <page name=\"pageheight\">100</page>\n    </extras>\n  </area>\n"
        "</layout>\n";
    LayoutSource s = LayoutSource::fromBytes(emptyArea);
    // The four numbers are top, left, height and width, in that order, as the expected text below
    // shows.
    ControlDraft field{QStringLiteral("textbox"),
                       QStringLiteral("amount"),
                       10,
                       20,
                       7,
                       30,
                       {{QStringLiteral("occurrence"), QStringLiteral("1")},
                        {QStringLiteral("fieldtype"), QStringLiteral("number")}}};
    // Index -1 appends, and the call returns the index of the new control, which is 0 in an empty
    // area.
    EXPECT_EQ(s.insertControl(-1, field), 0);
    ControlDraft line{QStringLiteral("line"), QStringLiteral("rule"), 30, 0, 0, 99.95, {}};
    // Inserting at 0 puts the line before the text box, which moves from index 0 to 1. Indexes
    // held from before an insertion or removal must be worked out again.
    EXPECT_EQ(s.insertControl(0, line), 0);
    // A draft without properties is written as a self-closing element, and 99.95 keeps both
    // decimals.
    EXPECT_EQ(s.bytes(),
              QByteArray("<?xml version=\"1.0\"?>\n<layout xmlns:yfl=\"urn:qorda:layout\">\n"
                         "  <area>\n    <extras>\n      <page name=\"pageheight\">100</page>\n"
                         "    </extras>\n"
                         "    <yfl:control type=\"line\" name=\"rule\" top=\"30\" left=\"0\" "
                         "height=\"0\" width=\"99.95\"/>\n"
                         "    <yfl:control type=\"textbox\" name=\"amount\" top=\"10\" "
                         "left=\"20\" height=\"7\" width=\"30\">\n"
                         "      <occurrence>1</occurrence>\n"
                         "      <fieldtype>number</fieldtype>\n"
                         "    </yfl:control>\n  </area>\n</layout>\n"));

    // A copied control goes back as it was written, and can then be moved like any other.
    const QString copied = s.controlText(1);
    EXPECT_EQ(s.insertControlText(-1, copied), 2);
    // The copy arrives with occurrence 1 like its source. The edit through index 2 gives it 2, and
    // the original at index 1 is not the one addressed.
    s.setProperty(2, QStringLiteral("occurrence"), QStringLiteral("2"));
    EXPECT_EQ(loaded(s.bytes()).at(2),
              QStringLiteral("amount:10,20,7,30,|occurrence=2|fieldtype=number"));
    // Well-formed XML that is not a control is refused, as is the cut-off tag after it, and the
    // count of three shows that neither left anything behind.
    EXPECT_THROW(s.insertControlText(-1, QStringLiteral("<caption>x</caption>")),
                 automation::Error);
    EXPECT_THROW(s.insertControlText(-1, QStringLiteral("<yfl:control")), automation::Error);
    EXPECT_EQ(s.controls().size(), 3u);

    s.removeControl(2);
    // After the last control is gone, index 0 is removed twice: first the line, then the text box
    // that has moved down from 1 to 0. The whitespace added with each control must go with it for
    // the bytes to match the start.
    s.removeControl(0);
    s.removeControl(0);
    EXPECT_EQ(s.bytes(), emptyArea);
    EXPECT_THROW(s.removeControl(0), automation::Error);
}

TEST(LayoutSource, DocumentsThatCannotBeEditedAreRefusedWithTheReason) {
    struct Case {
        const char* what;
        // The UTF-16 case passes its length of 6 explicitly because the text contains zero bytes;
        // without it the array would end at the first one, after three bytes.
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"malformed", "<?xml version=\"1.0\"?><layout><area></layout>", "cannot be edited"},
        {"UTF-16", QByteArray("\xFF\xFE<\0?\0", 6), "UTF-16"},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"EUC-JP\"?><layout/>", "EUC-JP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // The result is dropped because the refusal has to come from reading the bytes, before
            // there is a document to edit.
            LayoutSource::fromBytes(c.bytes);
            ADD_FAILURE() << "accepted";
        } catch (const automation::Error& e) {
            EXPECT_TRUE(e.description().contains(QLatin1String(c.reason), Qt::CaseInsensitive))
                << qPrintable(e.description());
        }
    }
    // Adding to a document without an area says so rather than inventing one.
    LayoutSource none = LayoutSource::fromBytes("<?xml version=\"1.0\"?><layout/>");
    // A layout without an area is still accepted for reading; only the insertion throws.
    EXPECT_FALSE(none.hasArea());
    EXPECT_THROW(
        none.insertControl(
            -1, ControlDraft{QStringLiteral("label"), QStringLiteral("x"), 0, 0, 0, 0, {}}),
        automation::Error);
}
