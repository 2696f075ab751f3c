// The demo's window as the desktop sees it (title, icon, size), and the desktop's own dialogs
// as the person meets them: the file dialog in Japanese with columns that can be read, the
// print dialog across the paper for a page wider than tall. The two dialog tests leave their
// pictures in the test's picture folder (scripts/screenshots puts them in docs/).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeView>

#include "desktop_support.h"
#include "yengine.h"

using namespace desktoptest;

namespace {

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        if (!skipReason().isEmpty()) GTEST_SKIP() << skipReason().toStdString();
        screen = std::make_unique<Screen>();
    }
    void TearDown() override { screen.reset(); }

    // A property of the window as the X server holds it (xprop's line, "" when it is not set).
    QString xprop(const QString& property, int bytes = 4096) const {
        QProcess p;
        p.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(screen->window()->winId()),
                 QStringLiteral("-len"), QString::number(bytes), property});
        p.waitForFinished(5000);
        const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        return out.contains(QLatin1String("not found")) ? QString() : out;
    }

    // The demo window and the dialogs in front of it, with a margin: the picture for docs/.
    QRect windowsInFront() const {
        QRect area = screen->window()->frameGeometry();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isModal()) area |= w->frameGeometry();
        return area.adjusted(-12, -12, 12, 12);
    }

    std::unique_ptr<Screen> screen;
};

// The widths the views themselves ask for (what resizing to contents would give), through
// member pointers to their protected measures.
struct TreeMeasure : QTreeView {
    using QTreeView::sizeHintForColumn;
};
struct HeaderMeasure : QHeaderView {
    using QHeaderView::sectionSizeFromContents;
};
int entriesWidth(const QTreeView* tree, int column) {
    return (tree->*&TreeMeasure::sizeHintForColumn)(column);
}
int headerWidth(const QHeaderView* header, int column) {
    return (header->*&HeaderMeasure::sectionSizeFromContents)(column).width();
}

}  // namespace

// The title names the layout and its folder, the window carries the program's own icon, and
// it opens just large enough for the page: no scroll bar, no empty band beside it.
TEST_F(Window, NamesTheScreenCarriesItsIconAndFitsThePage) {
    const QString title = QStringLiteral("demo.xml — qorda");
    EXPECT_EQ(screen->window()->windowTitle(), title);
    EXPECT_TRUE(xprop(QStringLiteral("_NET_WM_NAME")).contains(u'"' + title + u'"'))
        << xprop(QStringLiteral("_NET_WM_NAME")).toStdString();

    // The icon reaches the X server as pixels: width, height, then the picture.
    const QString icon = xprop(QStringLiteral("_NET_WM_ICON"), 8);
    EXPECT_FALSE(icon.isEmpty()) << "the window has no icon";
    const QImage own = engine::applicationIcon().pixmap(64, 64).toImage();
    ASSERT_FALSE(own.isNull()) << "the program's icon cannot be read";
    EXPECT_NE(own.pixel(32, 40), own.pixel(2, 2)) << "the icon is blank";

    auto* scroll = qobject_cast<QScrollArea*>(screen->window()->centralWidget());
    ASSERT_NE(scroll, nullptr);
    const QSize page = screen->document().size();
    // The window manager applies the new size in its own time.
    waitUntil([&] {
        return scroll->viewport()->width() - page.width() <= 2 &&
               scroll->viewport()->height() - page.height() <= 2;
    });
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    EXPECT_LE(scroll->viewport()->width() - page.width(), 2) << "an empty band beside the page";
    EXPECT_LE(scroll->viewport()->height() - page.height(), 2) << "an empty band below the page";
}

// 読込 opens the toolkit's file dialog in Japanese, its list in columns (name, size, type, date)
// each wide enough for its header and every entry, within the dialog.
TEST_F(Window, TheFileDialogSpeaksJapaneseInReadableColumns) {
    bool checked = false;
    whenever(
        [] {
            auto* dialog = qobject_cast<QFileDialog*>(activeModal());
            if (!dialog) return false;
            auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            auto* model = dialog->findChild<QFileSystemModel*>();
            // Shown once the folder's entries are in the list and the columns fitted to them.
            return tree && model && tree->isVisible() &&
                   tree->model()->rowCount(tree->rootIndex()) >= 3;  // demo, dept10, dept20
        },
        [&] {
            auto* dialog = qobject_cast<QFileDialog*>(activeModal());
            auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            QHeaderView* header = tree->header();
            // The columns follow the rows as the folder's details (sizes, types) arrive.
            waitUntil([&] {
                for (int c = 0; c < header->count(); ++c)
                    if (header->sectionSize(c) < entriesWidth(tree, c)) return false;
                return true;
            });
            EXPECT_EQ(dialog->directory().absolutePath(), QDir(screen->folder()).absolutePath());
            EXPECT_EQ(header->count(), 4);
            QStringList headers;
            int total = 0;
            for (int c = 0; c < header->count(); ++c) {
                headers << tree->model()->headerData(c, Qt::Horizontal).toString();
                EXPECT_GE(header->sectionSize(c), entriesWidth(tree, c))
                    << "column " << c << " cuts its entries";
                EXPECT_GE(header->sectionSize(c), headerWidth(header, c))
                    << "column " << c << " cuts its header";
                total += header->sectionSize(c);
            }
            EXPECT_LE(total, tree->viewport()->width()) << "the columns run off the dialog";
            EXPECT_EQ(headers.first(), QStringLiteral("名前")) << headers.join(u',').toStdString();
            QStringList buttons;
            for (auto* b : dialog->findChildren<QAbstractButton*>()) buttons << b->text();
            EXPECT_TRUE(buttons.contains(QStringLiteral("開く(&O)")) ||
                        buttons.contains(QStringLiteral("開く")))
                << buttons.join(u',').toStdString();
            screenShot(QStringLiteral("file_dialog.png"), windowsInFront());
            checked = true;
            key(QStringLiteral("Escape"));
        });
    click(screen->widget(QStringLiteral("btnLoad")));
    EXPECT_TRUE(waitUntil([&] { return checked && !activeModal(); }, 15000));
}

// 印刷 opens the print dialog with the paper across, as the page is wider than tall; its
// properties show it, and the person could turn it there.
TEST_F(Window, ThePrintDialogStartsAcrossThePaper) {
    bool checked = false;
    whenever(
        [] { return qobject_cast<QPrintDialog*>(activeModal()) != nullptr; },
        [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(activeModal());
            EXPECT_EQ(dialog->printer()->pageLayout().orientation(), QPageLayout::Landscape);
            auto* properties = dialog->findChild<QAbstractButton*>(QStringLiteral("properties"));
            ASSERT_NE(properties, nullptr);
            whenever([dialog] { return activeModal() && activeModal() != dialog; },
                     [&] {
                         auto* landscape =
                             activeModal()->findChild<QRadioButton*>(QStringLiteral("landscape"));
                         EXPECT_TRUE(landscape && landscape->isChecked());
                         waitUntil([] { return false; }, 300);
                         screenShot(QStringLiteral("print_dialog.png"), windowsInFront());
                         checked = true;
                         key(QStringLiteral("Escape"));
                     });
            // The properties open from a click, as a person opens them.
            click(properties);
            waitUntil([&] { return checked && activeModal() == dialog; }, 10000);
            key(QStringLiteral("Escape"));
        });
    click(screen->widget(QStringLiteral("btnPrint")));
    EXPECT_TRUE(waitUntil([&] { return checked && !activeModal(); }, 20000));
}
