// The author's check: each broken layout gets a line naming its culprit control, the line
// and column of its element, and the error start-up would meet; large layouts are judged
// before anything is built; nothing is written to the data folder.
#include "layout_check.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "automation/limits.h"
#include "engine_test_support.h"

using namespace enginetest;

namespace {

// A layout with one element a line: line 1 the declaration, 2 the root, 3 the area, 4-7 the
// page settings, and the body from line 8.
QString lined(const QString& body,
              const QString& pages = QStringLiteral("<page name=\"pageheight\">180</page>\n"
                                                    "<page name=\"pagewidth\">250</page>\n")) {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<screen xmlns:yfl=\"urn:test-yfl\">\n"
               "<area>\n"
               "<extras>\n%1</extras>\n"
               "<yfl:control type=\"label\" name=\"good\"><caption>g</caption>"
               "<occurrence>1</occurrence></yfl:control>\n"
               "%2</area></screen>\n")
        .arg(pages, body);
}

// The least a label needs to pass the check; occurrence 1 makes the label named a reachable as
// a_1.
const QString kLabelTail = QStringLiteral("<caption>x</caption><occurrence>1</occurrence>");

// No problems give an empty text, which the sample layout's test compares with; elsewhere this
// text explains a wrong count.
QString report(const std::vector<engine::LayoutProblem>& problems) {
    QStringList lines;
    for (const auto& p : problems) lines << engine::formatProblem(p);
    return lines.join(u'\n');
}

}  // namespace

TEST(LayoutCheck, EachBrokenLayoutNamesItsCulpritAndItsPlace) {
    struct Case {
        const char* what;
        QString layout;
        QString control;
        int line, column, number;
        QString fragment;
    } cases[] = {
        {"bad number",
         lined("  <yfl:control type=\"label\" name=\"a\" top=\"abc\">" + kLabelTail +
               "</yfl:control>\n"),
         "a", 9, 3, 13, "top=\"abc\": a place or size is a number"},
        {"duplicate control",
         lined("<yfl:control type=\"label\" name=\"good\">" +
               QString(kLabelTail).replace("x", "y") + "</yfl:control>\n"),
         "good", 9, 1, 457, "two controls named good_1"},
        {"duplicate page setting",
         lined({},
               "<page name=\"pageheight\">180</page>\n<page name=\"pagewidth\">250</page>\n"
               "<page name=\"pagewidth\">300</page>\n"),
         "pagewidth", 7, 1, 457, "two page settings named \"pagewidth\""},
        {"missing occurrence",
         lined("<yfl:control type=\"label\" name=\"a\"><caption>x</caption></yfl:control>\n"), "a",
         9, 1, 5, "a control with properties needs an occurrence property"},
        {"empty property element",
         lined("<yfl:control type=\"label\" name=\"a\"><caption/><occurrence>1</occurrence>"
               "</yfl:control>\n"),
         "a", 9, 36, 91, "<caption>: a property element holds one text"},
        {"missing page size", lined({}, "<page name=\"pageheight\">180</page>\n"), "pagewidth", 4,
         1, 5, "the page setting \"pagewidth\" is missing"},
        {"page setting without a name",
         lined({},
               "<page name=\"pageheight\">180</page>\n"
               "<page name=\"pagewidth\">250</page>\n<page>1</page>\n"),
         "page", 7, 1, 91, "a page setting needs a name attribute"},
        {"name of a child of the document",
         lined("<yfl:control type=\"commandbutton\" name=\"yDataControl\"><caption>d</caption>"
               "<occurrence>1</occurrence></yfl:control>\n"),
         "yDataControl", 9, 1, 727, "is a child of the document"},
        {"script syntax error",
         lined("<yfl:control type=\"label\" name=\"a\">" + kLabelTail +
               "<yfl:script name=\"s\">Sub a_Click\nIf Then\nEnd Sub</yfl:script></yfl:control>\n"),
         "a", 10, 4, 1023, "script \"s\" line 2"},
        {"failing top-level code",
         lined("<yfl:control type=\"label\" name=\"a\">" + kLabelTail +
               "<yfl:script name=\"s\"><![CDATA[Dim z\nz = 1 / 0]]></yfl:script></yfl:control>\n"),
         "a", 10, 1, 11, "script \"s\" line 2: Division by zero"},
        {"top-level code reaching a control built later",
         lined("<yfl:control type=\"label\" name=\"a\">" + kLabelTail +
               "<yfl:script name=\"s\">b_1.Caption = 1</yfl:script></yfl:control>\n"
               "<yfl:control type=\"label\" name=\"b\">" +
               kLabelTail + "</yfl:control>\n"),
         "a", 9, 0, 424, "script \"s\" line 1"},
        {"unknown kind", lined("<yfl:control type=\"combobox\" name=\"cbo\"/>\n"), "cbo", 9, 1, 0,
         "has no live control"},
        {"malformed document",
         lined("<yfl:control type=\"label\" name=\"m\"><caption>x</capton>\n"), "m", 9, 0, 76,
         "not well-formed XML: Opening and ending tag mismatch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a folder of its own, so no layout is left over from the case before.
        Folder f(c.layout);
        const auto problems = engine::checkLayout(f.path());
        // This must be an ASSERT, because front() on an empty vector is undefined. Exactly one
        // problem also means that a fault brings no follow-up reports for the same control.
        ASSERT_EQ(problems.size(), 1u) << report(problems).toStdString();
        const auto& p = problems.front();
        EXPECT_EQ(p.file, QDir(f.path()).filePath("demo.xml"));
        EXPECT_EQ(p.control, c.control);
        EXPECT_EQ(p.line, c.line);
        if (c.column) EXPECT_EQ(p.column, c.column);
        EXPECT_EQ(p.number, c.number);
        EXPECT_TRUE(p.text.contains(c.fragment)) << p.text.toStdString();
        // Checked in both directions: number 0 has to be a warning, and a nonzero number must not
        // be one.
        EXPECT_EQ(p.severity == engine::LayoutProblem::Severity::Warning, c.number == 0);
    }
}

TEST(LayoutCheck, ReportsInTheCompilersFormatAndGoesOnPastTheFirstProblem) {
    Folder f(lined("<yfl:control type=\"label\" name=\"a\" top=\"x\" left=\"y\">" + kLabelTail +
                   "</yfl:control>\n"
                   "<yfl:control type=\"label\" name=\"b\"><caption>x</caption></yfl:control>\n"
                   "<yfl:control type=\"label\" name=\"c\">" +
                   kLabelTail + "<yfl:script name=\"s\">x = 1 / 0</yfl:script></yfl:control>\n"));
    const auto problems = engine::checkLayout(f.path());
    const QString path = QDir(f.path()).filePath("demo.xml");
    ASSERT_EQ(problems.size(), 4u) << report(problems).toStdString();
    // The whole line is compared once, to fix the order of its parts: path, line, column, control,
    // error number and text. The later lines are compared by their beginnings.
    EXPECT_EQ(engine::formatProblem(problems[0]),
              path + ":9:1: a: error 13: top=\"x\": a place or size is a number: Type mismatch");
    EXPECT_TRUE(engine::formatProblem(problems[1]).startsWith(path + ":9:1: a: error 13: left="));
    EXPECT_TRUE(engine::formatProblem(problems[2]).startsWith(path + ":10:1: b: error 5: "));
    // The script of c is still run and reported although the controls before it are broken.
    EXPECT_TRUE(engine::formatProblem(problems[3]).startsWith(path + ":11:"));
    EXPECT_TRUE(engine::hasErrors(problems));
}

TEST(LayoutCheck, TextsTooLongToShowAreRefusedBeforeAnyWidget) {
    // A caption just past the limit and one of 200 MB: both are refused by the check, with
    // the control they are in.
    const QString over(automation::limits::kMaxShownText + 1, u'x');
    // One character over the limit is the shortest caption that must be refused, so an off-by-one
    // in the comparison would show here.
    Folder f(lined("<yfl:control type=\"label\" name=\"long\"><caption>" + over +
                   "</caption><occurrence>1</occurrence></yfl:control>\n"));
    auto problems = engine::checkLayout(f.path());
    // The report is cut to 500 characters so that a failure cannot flood the output with very long
    // text.
    ASSERT_EQ(problems.size(), 1u) << report(problems).left(500).toStdString();
    EXPECT_EQ(problems[0].control, "long");
    EXPECT_EQ(problems[0].line, 9);
    EXPECT_TRUE(problems[0].text.contains("a caption or text shows at most"));

    // A null text leaves demo.xml unwritten, so the test can write the file itself in pieces.
    Folder huge{QString()};
    {
        // The inner block closes the file, and so flushes it, before the check reads it.
        QFile out(QDir(huge.path()).filePath("demo.xml"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // The @ marks where the long caption goes: this writes what stands before it, leaving the
        // caption element open for the blocks that follow.
        out.write(lined("<yfl:control type=\"label\" name=\"huge\"><caption>@</caption>"
                        "<occurrence>1</occurrence></yfl:control>\n")
                      .section(u'@', 0, 0)
                      .toUtf8());
        // One block of 1,048,576 bytes is written 200 times, which gives the 209,715,200
        // characters expected below without holding the whole caption in memory here.
        const QByteArray block(1 << 20, 'y');
        for (int i = 0; i < 200; ++i) out.write(block);
        out.write(lined({}).section(u'@', 1).toUtf8());
        out.write("</caption><occurrence>1</occurrence></yfl:control></area></screen>\n");
    }
    problems = engine::checkLayout(huge.path());
    ASSERT_EQ(problems.size(), 1u) << report(problems).left(500).toStdString();
    EXPECT_EQ(problems[0].control, "huge");
    EXPECT_EQ(problems[0].line, 9);
    EXPECT_TRUE(problems[0].text.contains("the caption has 209715200 characters"))
        << problems[0].text.toStdString();
}

TEST(LayoutCheck, MoreControlsThanAScreenHoldsAreReportedAtTheFirstOneTooMany) {
    QString body;
    // Two more than the limit, plus the layout's own control, puts three controls over it; still
    // just the first of them is to be reported.
    const int count = automation::limits::kMaxControls + 2;
    // About 100 characters for each control, reserved at once so that the text does not grow and
    // get copied over and over.
    body.reserve(count * 100);
    for (int i = 1; i <= count; ++i)
        body += QStringLiteral(
                    "<yfl:control type=\"label\" name=\"n%1\"><caption>x</caption>"
                    "<occurrence>1</occurrence></yfl:control>\n")
                    .arg(i);
    Folder f(lined(body));
    const auto problems = engine::checkLayout(f.path());
    ASSERT_EQ(problems.size(), 1u) << report(problems).left(500).toStdString();
    // The layout's own first control is number 1, so n200000 is one too many.
    EXPECT_EQ(problems[0].control, QStringLiteral("n%1").arg(automation::limits::kMaxControls));
    EXPECT_EQ(problems[0].line, 8 + automation::limits::kMaxControls);
    EXPECT_EQ(problems[0].number, 7);
}

TEST(LayoutCheck, TopLevelCodeRunsWithoutWritingOrShowingAnything) {
    // Start-up's order: a control reaches itself and the controls before it; the service
    // controls are registered after every control, so top-level code cannot reach them.
    Folder f(lined("<yfl:control type=\"label\" name=\"a\">" + kLabelTail +
                   "<yfl:script name=\"s\">a_1.Caption = good_1.Caption &amp; \"!\"\n"
                   "If MsgBox(\"sure?\", vbYesNo) &lt;&gt; vbYes Then Err.Raise 5\n"
                   "If Not IsEmpty(InputBox(\"name?\")) Then Err.Raise 6</yfl:script>"
                   "<yfl:script name=\"t\">Set fso = CreateObject(\"Scripting.FileSystemObject\")\n"
                   "fso.CreateTextFile(\"written.txt\").Write \"x\"</yfl:script>"
                   "<yfl:script name=\"u\">Set db = CreateObject(\"ADODB.Connection\")</yfl:script>"
                   "<yfl:script name=\"v\">yDataControl.Clear</yfl:script></yfl:control>\n"));
    // The file names are taken before the check and compared after it, so a written.txt made by
    // script t would show up as a difference.
    const QStringList before = QDir(f.path()).entryList(QDir::Files);
    const auto problems = engine::checkLayout(f.path());
    EXPECT_EQ(QDir(f.path()).entryList(QDir::Files), before);
    // Script s adds no problem, which proves three things at once: a_1 and good_1 could be
    // reached, MsgBox answered vbYes and InputBox returned Empty. Any other outcome would raise an
    // error and be counted here. The three problems come from t, u and v, in that order.
    ASSERT_EQ(problems.size(), 3u) << report(problems).toStdString();
    EXPECT_EQ(problems[0].severity, engine::LayoutProblem::Severity::Warning);
    EXPECT_TRUE(problems[0].text.contains("script \"t\" line 1: CreateObject(\"Scripting"));
    EXPECT_TRUE(problems[1].text.contains("script \"u\""));
    // Error 424, object required: yDataControl is not registered yet when top-level code runs, the
    // same number as for a control built later.
    EXPECT_EQ(problems[2].number, 424);
    EXPECT_TRUE(problems[2].text.contains("script \"v\""));
    // Among these problems are warnings, but the 424 of script v alone is enough for the result to
    // count as having errors.
    EXPECT_TRUE(engine::hasErrors(problems));
}

TEST(LayoutCheck, TheSampleLayoutHasNoProblems) {
    // YFL_SOURCE_DIR must be defined by the build as a string literal, since it is joined with the
    // path at compile time. Comparing the report with an empty text, instead of counting, makes a
    // failure print the problems themselves.
    EXPECT_EQ(report(engine::checkLayout(QStringLiteral(YFL_SOURCE_DIR "/examples/qorda"))),
              QString());
}
