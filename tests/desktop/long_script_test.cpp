// A long event procedure on a real X server: the busy cursor, the question at the host's
// time-out answered with real keys, and closing the window while the script runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "automation/conversions.h"
#include "desktop_support.h"
#include "yengine.h"

using namespace desktoptest;

namespace {

class LongScript : public ::testing::Test {
protected:
    void SetUp() override {
        if (!skipReason().isEmpty()) GTEST_SKIP() << skipReason().toStdString();
        screen = std::make_unique<Screen>();
        done = screen->folder() + QStringLiteral("/done.txt");
        screen->document().scriptControl()->let(u"Timeout", automation::Variant(int32_t(1500)));
        // Thirty seconds of work, then a file that says the procedure ran to its end.
        screen->addCode(
            QStringLiteral(
                "Sub btnPrint_Click()\n"
                "    Dim t\n"
                "    t = Timer\n"
                "    Do While Timer - t < 30 : Loop\n"
                "    CreateObject(\"Scripting.FileSystemObject\").CreateTextFile \"%1\"\n"
                "End Sub\n")
                .arg(done));
        // The busy cursor, whenever it shows.
        whenever(
            [this] {
                busySeen = busySeen || (QApplication::overrideCursor() &&
                                        QApplication::overrideCursor()->shape() == Qt::WaitCursor);
                return false;
            },
            [] {}, 60000, &context);
    }
    void TearDown() override { screen.reset(); }

    static QMessageBox* question() {
        auto* box = qobject_cast<QMessageBox*>(activeModal());
        return box && box->objectName() == u"ScriptTimeout" ? box : nullptr;
    }

    QObject context;
    std::unique_ptr<Screen> screen;
    QString done;
    bool busySeen = false;
};

// Escape keeps waiting and the question comes again after the next time-out; Enter stops.
TEST_F(LongScript, AskedAtTheTimeOutKeepWaitingThenStop) {
    QPointer<QMessageBox> first;
    int asked = 0;
    bool busyWhileAsking = false;
    whenever([&] { return question() != nullptr; },
             [&] {
                 first = question();
                 ++asked;
                 busyWhileAsking = QApplication::overrideCursor() != nullptr;
                 key(QStringLiteral("Escape"));
                 whenever([&] { return !first && question() != nullptr; },
                          [&] {
                              ++asked;
                              key(QStringLiteral("Return"));
                          });
             });
    screen->focus(QStringLiteral("btnPrint"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitUntil(
        [&] {
            return asked == 2 && !QApplication::activeModalWidget() &&
                   !QApplication::overrideCursor();
        },
        20000))
        << "asked " << asked << " time(s)";
    EXPECT_TRUE(busySeen) << "no busy cursor while the procedure ran";
    EXPECT_FALSE(busyWhileAsking) << "the busy cursor stayed over the question";
    EXPECT_FALSE(QFileInfo::exists(done)) << "the stopped procedure ran on";
    // The screen takes keys again, in the control that had the focus.
    EXPECT_TRUE(waitUntil([&] { return screen->focused() == u"btnPrint"; }));
}

// Closing the window while the procedure runs stops it, and the window closes.
TEST_F(LongScript, ClosingTheWindowStopsTheScriptAndCloses) {
    if (!withWindowManager()) GTEST_SKIP() << "without a window manager a window has no close";
    QPointer<engine::DemoWindow> window = screen->window();
    whenever([&] { return busySeen; }, [] { key(QStringLiteral("alt+F4")); });
    screen->focus(QStringLiteral("btnPrint"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitUntil([&] { return !window; }, 20000)) << "the window is still open";
    EXPECT_FALSE(QFileInfo::exists(done)) << "the procedure ran on after the close";
    EXPECT_FALSE(QApplication::overrideCursor());
}

}  // namespace
