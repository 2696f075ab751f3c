// The rule for text written into XML: whatever it writes reads back through the parser as the
// text it was given, in an element and in an attribute; what XML cannot carry is refused.
#include "xml/xml_text.h"

#include <gtest/gtest.h>

#include "automation/error.h"
#include "xml/dom.h"

namespace {

// Each text is escaped once as an attribute value and once as element content, then parsed back
// from a single document.
TEST(XmlText, WhatIsWrittenReadsBackUnchanged) {
    // A parser turns a raw CR or CR LF into LF, and a raw tab or line end in an attribute into a
    // space, so these texts survive only if such characters are written as references. The last
    // one holds a surrogate pair, which must stay whole.
    const QString texts[] = {
        QStringLiteral("plain 企画①～"),
        QStringLiteral("a & b < c > d \" e ' f"),
        QStringLiteral("cr\r, lf\n, both\r\n, tab\t."),
        QStringLiteral("\r\rx\n\n"),
        QStringLiteral("]]> and &amp; as written"),
        QStringLiteral("pair 𠮷 and U+FFFD \uFFFD"),
    };
    for (const QString& text : texts) {
        const QString document = QStringLiteral("<a v=\"") + xml::escape(text, u"v", true) +
                                 QStringLiteral("\">") + xml::escape(text, u"a") +
                                 QStringLiteral("</a>");
        xml::Document doc;
        // Stops the test here, since the node checks below need a parsed tree.
        ASSERT_TRUE(doc.loadXML(document)) << doc.parseError().toStdString();
        EXPECT_EQ(doc.documentElement().attribute(0).nodeValue(), text) << document.toStdString();
        EXPECT_EQ(doc.documentElement().text(), text) << document.toStdString();
    }
}

TEST(XmlText, CharactersXmlCannotCarryAreRefusedByName) {
    // Positions in the message count from 1: in "ab\x1F" the bad character has index 2 and is
    // reported at position 3. The last two cases are surrogates without their partner.
    struct Case {
        QString text;
        const char* says;
    } cases[] = {
        {QString(QChar(0)), "U+0000 (at position 1)"},
        {QStringLiteral("ab\x1F"), "U+001F (at position 3)"},
        {QStringLiteral("x") + QChar(0xFFFE), "U+FFFE"},
        {QString(QChar(0xDC00)) + u'x', "U+DC00"},
        {QStringLiteral("x") + QChar(0xD83D), "U+D83D"},
    };
    for (const Case& c : cases) {
        EXPECT_GE(xml::findUnwritable(c.text), 0);
        for (bool attribute : {false, true}) {
            try {
                xml::escape(c.text, u"ename_3", attribute);
                // Reached only when escape returns without throwing.
                ADD_FAILURE() << c.says;
            } catch (const automation::Error& e) {
                EXPECT_EQ(e.number(), 5);
                EXPECT_TRUE(e.description().contains(u"\"ename_3\"")) << c.says;
                EXPECT_TRUE(e.description().contains(QLatin1String(c.says)))
                    << e.description().toStdString();
            }
        }
    }
    // Tab, CR and LF are the only characters below U+0020 that XML 1.0 allows, and a complete
    // surrogate pair is one valid character.
    EXPECT_EQ(xml::findUnwritable(u"tab\tcr\rlf\n𠮷"), -1);
}

}  // namespace
