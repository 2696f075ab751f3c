// Printing to PDF through PrinterDevice, checked on the PDF itself: the text's place and font
// with pdftotext and pdffonts, the line's length by rendering the page with pdftoppm.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "automation/error.h"
#include "ui/common_dialog.h"
#include "ui/printer_device.h"
#include "ui/scripted_dialogs.h"

using namespace ui;

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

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
    double xMin, yMin, xMax, yMax;  // points from the page's top-left corner
    int page;
};

std::vector<Word> wordsOf(const QString& pdf) {
    QString html =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    std::vector<Word> words;
    int page = 0;
    QRegularExpression pageRe(QStringLiteral("<page "));
    QRegularExpression wordRe(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                       "yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (const QString& line : html.split(u'\n')) {
        if (line.contains(pageRe)) ++page;
        auto m = wordRe.match(line);
        if (m.hasMatch())
            words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(),
                             m.captured(3).toDouble(), m.captured(4).toDouble(), page});
    }
    return words;
}

// The printable area's top-left corner on the page, in millimetres.
QPointF printableOrigin(QPrinter& printer) {
    return printer.pageLayout().paintRect(QPageLayout::Millimeter).topLeft();
}

class Printing : public ::testing::Test {
protected:
    QTemporaryDir dir;
    PrinterDevice device;
    QString pdf = dir.filePath(QStringLiteral("page.pdf"));

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        device.setOutputPdf(pdf);
    }
};

}  // namespace

TEST_F(Printing, TextTopLeftAtTheCurrentPositionAndALineOfFiftyMillimetres) {
    device.setScaleMode(ScaleMode::Millimeters);
    device.setFontName(QStringLiteral("ＭＳ ゴシック"));
    device.setFontSize(14);
    device.setCurrentX(20);
    device.setCurrentY(30);
    device.Print(QStringLiteral("ABC"));
    device.setCurrentX(20);
    device.setCurrentY(60);
    device.Line(70, 60);
    EXPECT_EQ(device.currentX(), 70);
    device.EndDoc();
    EXPECT_FALSE(device.printing());

    QPointF origin = printableOrigin(device.printer());
    auto words = wordsOf(pdf);
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0].text, "ABC");
    EXPECT_NEAR(words[0].xMin / kPointsPerMm, origin.x() + 20, 0.5);
    EXPECT_NEAR(words[0].yMin / kPointsPerMm, origin.y() + 30, 0.5);
    // 14 points high, give or take the font's own line spacing.
    EXPECT_NEAR(words[0].yMax - words[0].yMin, 14, 3);

    // The font asked for is the substitute that start-up put in its place.
    QString fonts = run(QStringLiteral("pdffonts"), {pdf});
    EXPECT_TRUE(fonts.contains(QLatin1String("IPAGothic"))) << fonts.toStdString();

    // Rendered at 10 pixels a millimetre, the line's dark pixels run 50 mm on one row.
    QString prefix = dir.filePath(QStringLiteral("render"));
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-gray"),
         QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix});
    QImage image(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(image.isNull());
    int lineRow = static_cast<int>(std::lround((origin.y() + 60) * 10));
    int first = -1, last = -1, rows = 0;
    for (int y = lineRow - 20; y <= lineRow + 20; ++y) {
        bool dark = false;
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0 || x < first) first = x;
                last = std::max(last, x);
                dark = true;
            }
        rows += dark;
    }
    ASSERT_GE(first, 0) << "no line near row " << lineRow;
    EXPECT_NEAR((last - first + 1) / 10.0, 50, 0.5);
    EXPECT_NEAR(first / 10.0, origin.x() + 20, 0.5);
    EXPECT_LE(rows, 2);  // a horizontal line, one dot thick
}

TEST_F(Printing, PrintMovesToTheNextLineAndNewPageStartsAPage) {
    device.setScaleMode(ScaleMode::Millimeters);
    device.setFontSize(14);
    device.setCurrentX(10);
    device.setCurrentY(10);
    device.Print(QStringLiteral("one"));
    EXPECT_EQ(device.currentX(), 0);
    EXPECT_NEAR(device.currentY(), 10 + device.textHeight(), 1e-9);
    device.Print(QStringLiteral("two"));
    device.NewPage();
    EXPECT_EQ(device.page(), 2);
    device.setCurrentX(10);
    device.setCurrentY(10);
    device.Print(QStringLiteral("three"));
    device.EndDoc();

    auto words = wordsOf(pdf);
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0].page, 1);
    EXPECT_EQ(words[1].page, 1);
    EXPECT_EQ(words[2].page, 2);
    EXPECT_NEAR(words[1].yMin - words[0].yMin, device.textHeight() * kPointsPerMm, 0.5);
    // The second line starts at the left edge of the printable area.
    EXPECT_NEAR(words[1].xMin / kPointsPerMm, printableOrigin(device.printer()).x(), 0.5);
}

TEST_F(Printing, NothingPrintedSendsNothing) {
    device.EndDoc();
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_THROW(device.setFontSize(0), automation::Error);
}

// The print dialog through the component: copies come from the answer, cancel is an error only
// when asked for.
TEST(PrintDialog, CopiesAndCancel) {
    ScopedDialogs dialogs;
    CommonDialog dlg;
    dialogs->answerPrint(2).cancelPrint().cancelPrint();
    dlg.ShowPrinter();
    EXPECT_EQ(dlg.copies(), 2);
    EXPECT_EQ(PrinterDevice::current().printer().copyCount(), 1);
    dlg.ShowPrinter();  // cancelled without CancelError: nothing changes
    EXPECT_EQ(dlg.copies(), 2);
    dlg.setCancelError(true);
    try {
        dlg.ShowPrinter();
        ADD_FAILURE() << "cancel was not reported";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), 32755);
    }
    ASSERT_EQ(dialogs->calls().size(), 3u);
    EXPECT_EQ(dialogs->calls()[0].copies, 1);
    EXPECT_EQ(dialogs->calls()[1].copies, 2);
}

TEST(PrinterDevice, KilledDocumentLeavesNoFileBehind) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("killed.pdf"));
    PrinterDevice device;
    device.setOutputPdf(pdf);
    device.setScaleMode(ScaleMode::Millimeters);
    device.Print(QStringLiteral("half a page"));
    device.KillDoc();
    EXPECT_FALSE(QFile::exists(pdf));
    // The device is usable again: the next document is complete.
    device.Print(QStringLiteral("whole"));
    device.EndDoc();
    EXPECT_TRUE(QFile::exists(pdf));
}
