// Broken layouts: each gives at most one message and never a crash, and the author's check
// names the problem of each.
#include <gtest/gtest.h>

#include "engine_test_support.h"
#include "layout_check.h"

using namespace enginetest;

namespace {

// Joins every problem the check finds in the folder with newlines, so a test can search the whole
// report for a fragment and also print it when an expectation fails. No problems gives an empty
// text.
QString report(const QString& folder) {
    QStringList lines;
    for (const auto& p : engine::checkLayout(folder)) lines << engine::formatProblem(p);
    return lines.join(u'\n');
}

}  // namespace

TEST(BrokenLayouts, AtMostOneMessageAndTheCheckNamesTheProblem) {
    // Used twice in one layout for the duplicate names case. The kind of control matters there:
    // two labels of one name are expected to give error 457, two buttons of one name error 727.
    const QString okLabel = label(QStringLiteral("ok"), 1, QStringLiteral("ok"));
    struct Case {
        const char* what;
        QString layoutText;
        QString problem;  // a fragment of what the check says
    } cases[] = {
        {"bad number",
         layout(QStringLiteral(
             "<yfl:control type=\"label\" name=\"a\" top=\"abc\"><caption>x</caption>"
             "<occurrence>1</occurrence></yfl:control>")),
         QStringLiteral("error 13")},
        {"duplicate names", layout(okLabel + okLabel), QStringLiteral("error 457")},
        {"missing occurrence",
         layout(QStringLiteral(
             "<yfl:control type=\"label\" name=\"a\"><caption>x</caption></yfl:control>")),
         QStringLiteral("error 5")},
        {"script syntax error",
         layout(
             label(QStringLiteral("a"), 1, QStringLiteral("x"),
                   script(QStringLiteral("s"), QStringLiteral("Sub a_Click\nIf Then\nEnd Sub")))),
         QStringLiteral("line 2")},
        {"unknown type",
         layout(QStringLiteral("<yfl:control type=\"combobox\" name=\"cbo\" top=\"1\" left=\"1\" "
                               "height=\"1\" width=\"1\"/>")),
         QStringLiteral("cbo")},
        {"name of a child of the document",
         layout(button(QStringLiteral("yPrinter"), 1, QStringLiteral("p"))),
         QStringLiteral("error 727")},
        {"two buttons of one name",
         layout(button(QStringLiteral("b"), 1, QStringLiteral("b")) +
                button(QStringLiteral("b"), 2, QStringLiteral("b"))),
         QStringLiteral("error 727")},
        {"button without caption",
         layout(QStringLiteral("<yfl:control type=\"commandbutton\" name=\"b\" top=\"1\" "
                               "left=\"1\" height=\"5\" width=\"9\">"
                               "<occurrence>1</occurrence></yfl:control>")),
         QStringLiteral("\"caption\" is missing")},
        {"size not a number",
         layout(textbox(QStringLiteral("t"), 1,
                        QStringLiteral("<fieldtype>text</fieldtype><size>abc</size>"))),
         QStringLiteral("not a number")},
        {"no page width",
         QStringLiteral("<?xml version=\"1.0\"?><s xmlns:yfl=\"u\"><area><extras><p "
                        "name=\"pageheight\">10</p></extras></area></s>"),
         QStringLiteral("\"pagewidth\" is missing")},
        {"failing top-level statement",
         layout(label(QStringLiteral("a"), 1, QStringLiteral("x"),
                      script(QStringLiteral("s"), QStringLiteral("Dim x\nx = 1 / 0")))),
         QString()},  // compiles: only running it shows the fault
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The layout is first brought up as a screen; the block ends that screen before the
            // check reads the same text from a folder of its own.
            Shown s(c.layoutText, 1);
            // An upper bound only: a layout that comes up without a message passes too.
            EXPECT_LE(s.dialogs->calls().size(), 1u);
            EXPECT_TRUE(s.dialogs->failures().isEmpty());
        }
        Folder f(c.layoutText);
        const QString problems = report(f.path());
        // The check has already run by now, so even a case without a fragment shows that it gets
        // through the layout.
        if (c.problem.isEmpty()) continue;
        EXPECT_TRUE(problems.contains(c.problem)) << problems.toStdString();
    }
}

// One fault in each of three controls: a name the document already uses, a script that does not
// compile, and a textbox with nothing inside it.
TEST(BrokenLayouts, CheckListsEveryProblemNotJustTheFirst) {
    Folder f(layout(button(QStringLiteral("yPrinter"), 1, QStringLiteral("p")) +
                    label(QStringLiteral("a"), 1, QStringLiteral("x"),
                          script(QStringLiteral("s"), QStringLiteral("If"))) +
                    textbox(QStringLiteral("t"), 1, QString())));
    const auto problems = engine::checkLayout(f.path());
    // The count is exact: a check that stopped at the first fault would give 1, and a fault
    // reported twice would give more than 3.
    EXPECT_EQ(problems.size(), 3u) << report(f.path()).toStdString();
    // The same label without its script must give no problem, which shows that the check does not
    // complain about every layout.
    Folder good(layout(label(QStringLiteral("a"), 1, QStringLiteral("x"))));
    EXPECT_TRUE(engine::checkLayout(good.path()).empty());
}
