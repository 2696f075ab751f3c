// yPrinter through the program's printer into real PDF files: the words and their places from
// pdftotext -bbox, the pages from pdfinfo, the lines from the page rendered by pdftoppm.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "model/ycollections.h"
#include "services/ycommon.h"
#include "services/yprinter.h"
#include "services_test_support.h"
#include "ui/printer_device.h"
#include "ui/scripted_dialogs.h"

using namespace servicestest;
using automation::Variant;
using yflObjects::yPrinter;

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr int kPixelsPerMm = 10;  // pages are rendered at 254 dpi

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": "
                               << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct Word {
    QString text;
    double left, top;  // millimetres from the page's top-left corner
    double height;     // points
    int page;
};

std::vector<Word> wordsOf(const QString& pdf) {
    const QString html =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression wordRe(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    std::vector<Word> words;
    int page = 0;
    for (const QString& line : html.split(u'\n')) {
        if (line.contains(QLatin1String("<page "))) ++page;
        const auto m = wordRe.match(line);
        if (m.hasMatch())
            words.push_back({m.captured(4), m.captured(1).toDouble() / kPointsPerMm,
                             m.captured(2).toDouble() / kPointsPerMm,
                             m.captured(3).toDouble() - m.captured(2).toDouble(), page});
    }
    return words;
}

int pagesOf(const QString& pdf) {
    static const QRegularExpression pagesRe(QStringLiteral("Pages:\\s+(\\d+)"));
    return pagesRe.match(run(QStringLiteral("pdfinfo"), {pdf})).captured(1).toInt();
}

// The dark pixels of the first page inside a box given in millimetres from the page corner.
struct Ink {
    double left = 0, top = 0, right = 0, bottom = 0;  // millimetres
    bool any = false;
};

Ink inkIn(const QImage& page, QRectF mm) {
    Ink ink;
    int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
    const QRect box(int(mm.left() * kPixelsPerMm), int(mm.top() * kPixelsPerMm),
                    int(mm.width() * kPixelsPerMm), int(mm.height() * kPixelsPerMm));
    for (int y = std::max(0, box.top()); y <= std::min(page.height() - 1, box.bottom()); ++y)
        for (int x = std::max(0, box.left()); x <= std::min(page.width() - 1, box.right()); ++x)
            if (qGray(page.pixel(x, y)) < 128) {
                if (x0 < 0 || x < x0) x0 = x;
                if (y0 < 0) y0 = y;
                x1 = std::max(x1, x);
                y1 = y;
            }
    if (x0 < 0) return ink;
    ink = {double(x0) / kPixelsPerMm, double(y0) / kPixelsPerMm, double(x1 + 1) / kPixelsPerMm,
           double(y1 + 1) / kPixelsPerMm, true};
    return ink;
}

class Printing : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    ui::ScopedDialogs dialogs;
    Screen screen{"services_print.xml"};
    std::shared_ptr<yPrinter> printer = std::make_shared<yPrinter>();
    ui::PrinterDevice& device = ui::PrinterDevice::current();

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        device.setOutputPdf(pdf);
        screen.setValue(QStringLiteral("dname_1"), Variant(QStringLiteral("Planning")));
        printer->Init(screen.parser);
    }

    // The printable area's top-left corner on the page, in millimetres.
    QPointF origin() {
        return device.printer().pageLayout().paintRect(QPageLayout::Millimeter).topLeft();
    }

    QImage render() {
        const QString prefix = dir.filePath(QStringLiteral("render"));
        run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-gray"),
             QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
             QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix});
        return QImage(prefix + QStringLiteral(".png"));
    }
};

}  // namespace

TEST_F(Printing, EveryLabelFieldAndLineInItsPlace) {
    dialogs->answerPrint(1);
    printer->PrintOut();
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(pagesOf(pdf), 1);
    EXPECT_FALSE(device.printing());

    // Only the label's caption and the filled field's value: no command button, no control
    // of an unknown kind, nothing for the empty field.
    const QPointF o = origin();
    const auto words = wordsOf(pdf);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].text, QStringLiteral("部門一覧"));
    EXPECT_NEAR(words[0].left, o.x() + 20, 0.5);
    EXPECT_NEAR(words[0].top, o.y() + 30, 0.5);
    EXPECT_EQ(words[1].text, QStringLiteral("Planning"));
    EXPECT_NEAR(words[1].left, o.x() + 60, 0.5);
    EXPECT_NEAR(words[1].top, o.y() + 50, 0.5);
    // 14 points, give or take the font's own line spacing, in the Gothic that stands in for
    // "ＭＳ ゴシック".
    EXPECT_NEAR(words[0].height, 14, 3);
    EXPECT_NEAR(words[1].height, 14, 3);
    const QString fonts = run(QStringLiteral("pdffonts"), {pdf});
    EXPECT_TRUE(fonts.contains(QLatin1String("IPAGothic"))) << fonts.toStdString();

    const QImage page = render();
    ASSERT_FALSE(page.isNull());
    // Width 50, height 0: a horizontal line of 50 mm from (20, 100).
    const Ink across = inkIn(page, QRectF(o.x() + 10, o.y() + 95, 70, 10));
    ASSERT_TRUE(across.any);
    EXPECT_NEAR(across.left, o.x() + 20, 0.3);
    EXPECT_NEAR(across.right - across.left, 50, 0.3);
    EXPECT_LE(across.bottom - across.top, 0.3);
    EXPECT_NEAR(across.top, o.y() + 100, 0.3);
    // Width 50, height 10: vertical, 10 mm down from (120, 100), and nothing to the right.
    const Ink down = inkIn(page, QRectF(o.x() + 110, o.y() + 95, 70, 20));
    ASSERT_TRUE(down.any);
    EXPECT_NEAR(down.top, o.y() + 100, 0.3);
    EXPECT_NEAR(down.bottom - down.top, 10, 0.3);
    EXPECT_NEAR(down.left, o.x() + 120, 0.3);
    EXPECT_LE(down.right - down.left, 0.3);
    // The empty field's place (60, 70) stays blank.
    EXPECT_FALSE(inkIn(page, QRectF(o.x() + 55, o.y() + 65, 70, 10)).any);
}

TEST_F(Printing, EachCopyIsAPageOfItsOwn) {
    dialogs->answerPrint(2);
    printer->PrintOut();
    EXPECT_EQ(pagesOf(pdf), 2);
    const auto words = wordsOf(pdf);
    ASSERT_EQ(words.size(), 4u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(words[i].page, 1);
        EXPECT_EQ(words[i + 2].page, 2);
        EXPECT_EQ(words[i + 2].text, words[i].text);
        EXPECT_NEAR(words[i + 2].left, words[i].left, 0.01);
        EXPECT_NEAR(words[i + 2].top, words[i].top, 0.01);
    }
}

TEST_F(Printing, ACancelPrintsAndShowsNothing) {
    dialogs->cancelPrint();
    printer->PrintOut();
    EXPECT_FALSE(QFile::exists(pdf));
    ASSERT_EQ(dialogs->calls().size(), 1u);  // the print dialog, and no message after it
    EXPECT_EQ(dialogs->calls()[0].kind, ui::ScriptedDialogs::Kind::Print);
}

TEST_F(Printing, BeforeInitOnlyTheMessage) {
    auto fresh = std::make_shared<yPrinter>();
    dialogs->answerMessageBox(ui::msgbox::OK);
    fresh->call(u"PrintOut");  // as a script calls it
    ASSERT_EQ(dialogs->calls().size(), 1u);
    const auto& call = dialogs->calls()[0];
    EXPECT_EQ(call.kind, ui::ScriptedDialogs::Kind::MessageBox);
    EXPECT_EQ(call.text, QStringLiteral("コントロールが取得できません。"));
    EXPECT_EQ(call.icon, ui::msgbox::Exclamation);
    EXPECT_EQ(call.buttons, ui::msgbox::OKOnly);
    EXPECT_EQ(call.title, QString());
    EXPECT_FALSE(QFile::exists(pdf));
}

// A failure part-way sends nothing and says so: a value that cannot be read stops PrintOut
// before the document begins, a printer that fails has its document dropped, and the next
// PrintOut starts a document of its own. Init replaces the parser.
TEST_F(Printing, AFailurePartWaySendsNothingAndSaysWhy) {
    auto expectMessage = [&](size_t at, const QString& reason) {
        ASSERT_GT(dialogs->calls().size(), at);
        const auto& call = dialogs->calls()[at];
        EXPECT_EQ(call.kind, ui::ScriptedDialogs::Kind::MessageBox);
        EXPECT_EQ(call.title, QStringLiteral("印刷"));
        EXPECT_EQ(call.icon, ui::msgbox::Critical);
        EXPECT_EQ(call.buttons, ui::msgbox::OKOnly);
        EXPECT_TRUE(call.text.startsWith(QStringLiteral("印刷できませんでした。\n")) &&
                    call.text.contains(reason))
            << call.text.toStdString();
    };
    // The field after the label has lost its live control.
    screen.parser->Controls()->itemByKey(QStringLiteral("dname_1"))->SetEntity(nullptr);
    dialogs->answerPrint(2).answerMessageBox();
    printer->PrintOut();
    EXPECT_FALSE(device.printing());
    EXPECT_FALSE(QFile::exists(pdf)) << "a half page was sent";
    expectMessage(1, automation::Error::standardText(automation::errc::MissingObject));

    // A printer that cannot take the document.
    Screen other{"services_print.xml"};
    other.setValue(QStringLiteral("dname_1"), Variant(QStringLiteral("Second")));
    printer->call(u"Init", {Variant(std::static_pointer_cast<automation::Object>(other.parser))});
    EXPECT_EQ(printer->parser(), other.parser);
    device.setOutputPdf(dir.filePath(QStringLiteral("no/such/folder/page.pdf")));
    dialogs->answerPrint(1).answerMessageBox();
    printer->PrintOut();
    EXPECT_FALSE(device.printing());
    expectMessage(3, QStringLiteral("The printer cannot start a document"));

    device.setOutputPdf(pdf);
    dialogs->answerPrint(1);
    printer->PrintOut();
    const auto words = wordsOf(pdf);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[1].text, QStringLiteral("Second"));
    EXPECT_EQ(pagesOf(pdf), 1);
    // Three print dialogs, a message after each of the first two.
    EXPECT_EQ(dialogs->calls().size(), 5u);
    EXPECT_EQ(dialogs->pendingAnswers(), 0);
}

namespace {

// The person at the print dialog: notes which way the paper is turned when the dialog opens,
// and may turn it before printing.
class TurningDialogs : public ui::ScriptedDialogs {
public:
    std::optional<QPageLayout::Orientation> turnTo;
    std::vector<QPageLayout::Orientation> seen;

    std::optional<int> printDialog(const ui::PrintDialogRequest& r) override {
        seen.push_back(r.printer->pageLayout().orientation());
        if (turnTo) r.printer->setPageOrientation(*turnTo);
        return ScriptedDialogs::printDialog(r);
    }
};

// The page size of the PDF's first page in millimetres.
QSizeF pageSizeOf(const QString& pdf) {
    static const QRegularExpression sizeRe(
        QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"));
    const auto m = sizeRe.match(run(QStringLiteral("pdfinfo"), {pdf}));
    return QSizeF(m.captured(1).toDouble() / kPointsPerMm, m.captured(2).toDouble() / kPointsPerMm);
}

}  // namespace

// The dialog starts with the paper turned the way the page is, every time, whatever the person
// chose the time before; a page that fits prints without a question.
TEST_F(Printing, TheDialogStartsWithThePaperTurnedAsThePageIs) {
    auto person = std::make_shared<TurningDialogs>();
    auto previous = ui::Dialogs::install(person);
    struct Restore {
        std::shared_ptr<ui::Dialogs> d;
        ~Restore() { ui::Dialogs::install(d); }
    } restore{previous};
    auto setPage = [&](double width, double height) {
        screen.parser->Pages()->itemByKey(QStringLiteral("pagewidth"))->SetValue(Variant(width));
        screen.parser->Pages()->itemByKey(QStringLiteral("pageheight"))->SetValue(Variant(height));
    };

    device.printer().setPageOrientation(QPageLayout::Portrait);
    person->answerPrint(1);
    printer->PrintOut();
    ASSERT_EQ(person->seen.size(), 1u);
    EXPECT_EQ(person->seen[0], QPageLayout::Landscape);
    ASSERT_EQ(person->calls().size(), 1u) << "a page that fits needs no question";
    const QSizeF across = pageSizeOf(pdf);
    EXPECT_GT(across.width(), across.height());

    // Turned upright by the person this time, it starts across again the next time.
    person->turnTo = QPageLayout::Portrait;
    setPage(180, 120);
    person->answerPrint(1);
    printer->PrintOut();
    person->turnTo.reset();
    person->answerPrint(1);
    printer->PrintOut();
    // A page taller than wide starts upright.
    setPage(120, 180);
    person->answerPrint(1);
    printer->PrintOut();
    EXPECT_EQ(person->seen, (std::vector{QPageLayout::Landscape, QPageLayout::Landscape,
                                         QPageLayout::Landscape, QPageLayout::Portrait}));
    EXPECT_EQ(person->pendingAnswers(), 0);
}

// A page larger than the paper's printable area: the person is told before anything prints,
// with both sizes; Cancel prints nothing, OK prints at 1:1, with the edges lost, never scaled.
TEST_F(Printing, APageLargerThanThePaperIsToldBeforePrinting) {
    auto person = std::make_shared<TurningDialogs>();
    auto previous = ui::Dialogs::install(person);
    struct Restore {
        std::shared_ptr<ui::Dialogs> d;
        ~Restore() { ui::Dialogs::install(d); }
    } restore{previous};
    person->turnTo = QPageLayout::Portrait;  // the 250 mm page across upright paper

    person->answerPrint(1).answerMessageBox(ui::msgbox::Cancel);
    printer->PrintOut();
    EXPECT_FALSE(QFile::exists(pdf));
    ASSERT_EQ(person->calls().size(), 2u);
    const auto& question = person->calls()[1];
    EXPECT_EQ(question.kind, ui::ScriptedDialogs::Kind::MessageBox);
    EXPECT_EQ(question.title, QStringLiteral("印刷"));
    EXPECT_EQ(question.buttons, ui::msgbox::OKCancel);
    EXPECT_EQ(question.icon, ui::msgbox::Exclamation);
    const QSizeF area = device.printer().pageLayout().paintRect(QPageLayout::Millimeter).size();
    EXPECT_TRUE(question.text.contains(QStringLiteral("250 × 160 mm")) &&
                question.text.contains(QStringLiteral("%1 × %2 mm")
                                           .arg(QString::number(area.width(), 'f', 0),
                                                QString::number(area.height(), 'f', 0))))
        << question.text.toStdString();

    person->answerPrint(1).answerMessageBox(ui::msgbox::OK);
    printer->PrintOut();
    ASSERT_TRUE(QFile::exists(pdf));
    const QSizeF upright = pageSizeOf(pdf);
    EXPECT_LT(upright.width(), upright.height());
    const QPointF o = origin();
    const auto words = wordsOf(pdf);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_NEAR(words[1].left, o.x() + 60, 0.5);  // at 1:1, as on paper that fits
    EXPECT_NEAR(words[1].top, o.y() + 50, 0.5);
    EXPECT_EQ(person->pendingAnswers(), 0);
}

// Placed on a document, the control keeps exactly the size of its icon.
TEST(PrinterSurface, AlwaysTheSizeOfItsIcon) {
    QWidget widget;
    ui::ControlContainer document(&widget, ui::ScaleMode::Millimeters);
    ui::ExtenderRef live =
        document.add(yflObjects::yCommon::kPrinterClassId, QStringLiteral("yPrinter"));
    auto& control = static_cast<yPrinter&>(*live->control());
    live->setWidth(40);
    EXPECT_EQ(control.width(), 360);
    EXPECT_EQ(control.height(), 345);
    EXPECT_EQ(control.childGeometry(control.img()), QRectF(0, 0, 360, 345));
    EXPECT_FALSE(control.img()->pixmap().isNull());
}
