// The keyboard focus around message boxes, Enter on a command button, and Tab, Space and
// mnemonics on buttons that their surfaces still paint, with real keys on a real X server, with
// and without a window manager.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPlainTextEdit>

#include "automation/conversions.h"
#include "desktop_support.h"

using namespace desktoptest;

namespace {

class Focus : public ::testing::Test {
protected:
    void SetUp() override {
        if (!skipReason().isEmpty()) GTEST_SKIP() << skipReason().toStdString();
        screen = std::make_unique<Screen>();
    }
    void TearDown() override { screen.reset(); }

    // Closes the next message box with Return once it is in front, keeping its text.
    void closeNextMessageBox() {
        whenever([] { return qobject_cast<QMessageBox*>(activeModal()) != nullptr; },
                 [this] {
                     shown << static_cast<QMessageBox*>(activeModal())->text();
                     key(QStringLiteral("Return"));
                 });
    }

    // Whether the box draws a caret: its pixels where the caret stands, over a whole blink.
    static bool drawsCaret(QPlainTextEdit* box) {
        const QRect caret = box->cursorRect().adjusted(0, 1, 1, -1);
        for (int i = 0; i < 6; ++i) {
            const QImage image = box->viewport()->grab().toImage();
            const QColor base = box->palette().color(QPalette::Base);
            for (int x = caret.left(); x <= caret.right(); ++x)
                for (int y = caret.top(); y <= caret.bottom(); ++y)
                    if (image.rect().contains(x, y) && QColor(image.pixel(x, y)) != base)
                        return true;
            waitUntil([] { return false; }, 200);
        }
        return false;
    }

    std::unique_ptr<Screen> screen;
    QStringList shown;
};

// A person who starts the screen types at once: the keys go into the first field, not into
// the frame around the page.
TEST_F(Focus, TypingRightAfterTheStartGoesIntoTheFirstField) {
    ASSERT_TRUE(waitUntil([&] { return !screen->focused().isEmpty(); }))
        << "no control has the focus after the start";
    EXPECT_EQ(screen->focused(), "deptno_1");
    typeText(QStringLiteral("20"));
    EXPECT_TRUE(waitUntil([&] {
        return automation::toText(screen->control(QStringLiteral("deptno_1")).get(u"Text")) ==
               u"20";
    }));
}

// Enter whose EnterPress procedure shows a message box: once the box is closed the focus moves
// on, and the field left behind shows no caret.
TEST_F(Focus, EnterMovesOnAfterTheEnterPressMessageBox) {
    screen->addCode(
        QStringLiteral("Sub dname_1_EnterPress()\n"
                       "    MsgBox \"部門名を確認しました。\"\n"
                       "End Sub\n"));
    screen->focus(QStringLiteral("dname_1"));
    typeText(QStringLiteral("abc"));
    closeNextMessageBox();
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitUntil([&] {
        return !shown.isEmpty() && !QApplication::activeModalWidget() &&
               screen->focused() == u"empno_1";
    })) << "the focus is in \""
        << screen->focused().toStdString() << "\"";
    EXPECT_EQ(shown, QStringList{QStringLiteral("部門名を確認しました。")});
    EXPECT_EQ(automation::toText(screen->control(QStringLiteral("dname_1")).get(u"Value")), "abc");
    auto* left = static_cast<QPlainTextEdit*>(screen->widget(QStringLiteral("dname_1")));
    left->moveCursor(QTextCursor::End);
    EXPECT_FALSE(drawsCaret(left)) << "the field left behind still draws its caret";
    // The keys now go to the next field.
    typeText(QStringLiteral("12"));
    EXPECT_TRUE(waitUntil([&] {
        return automation::toText(screen->control(QStringLiteral("empno_1")).get(u"Text")) == u"12";
    }));
}

// A field without a type shows its designer's message on Enter and still lets the text go on.
TEST_F(Focus, EnterMovesOnAfterTheCheckMessageOfAnUntypedField) {
    screen->addCode(QStringLiteral("dname_1.FieldType = 0\n"));
    screen->focus(QStringLiteral("dname_1"));
    typeText(QStringLiteral("x"));
    closeNextMessageBox();
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitUntil([&] {
        return !shown.isEmpty() && !QApplication::activeModalWidget() &&
               screen->focused() == u"empno_1";
    })) << "the focus is in \""
        << screen->focused().toStdString() << "\"";
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("の型を指定してください。")))
        << shown[0].toStdString();
    // A second Enter, in the next field, shows nothing.
    key(QStringLiteral("Return"));
    EXPECT_TRUE(waitUntil([&] { return screen->focused() == u"ename_1"; }));
    EXPECT_EQ(shown.size(), 1);
}

// A message box in the middle of typing: once it is closed the keys go on into the same field.
TEST_F(Focus, TheFocusComesBackToTheFieldAfterAMessageBox) {
    screen->addCode(
        QStringLiteral("Sub ename_1_Change()\n"
                       "    If ename_1.Text = \"ab\" Then MsgBox \"二文字です。\"\n"
                       "End Sub\n"));
    screen->focus(QStringLiteral("ename_1"));
    closeNextMessageBox();
    typeText(QStringLiteral("ab"));
    ASSERT_TRUE(waitUntil([&] {
        return !shown.isEmpty() && !QApplication::activeModalWidget() &&
               QApplication::focusWidget() == screen->widget(QStringLiteral("ename_1"));
    })) << "the focus is in \""
        << screen->focused().toStdString() << "\"";
    typeText(QStringLiteral("c"));
    EXPECT_TRUE(waitUntil([&] {
        return automation::toText(screen->control(QStringLiteral("ename_1")).get(u"Text")) ==
               u"abc";
    })) << automation::toText(screen->control(QStringLiteral("ename_1")).get(u"Text"))
               .toStdString();
}

// Enter on a focused command button presses it, as Space does; Enter in a field keeps its rule.
TEST_F(Focus, EnterAndSpacePressTheFocusedButton) {
    screen->addCode(
        QStringLiteral("Dim nPressed\n"
                       "nPressed = 0\n"
                       "Sub btnPrint_Click()\n"
                       "    nPressed = nPressed + 1\n"
                       "End Sub\n"));
    screen->focus(QStringLiteral("btnPrint"));
    key(QStringLiteral("Return"));
    EXPECT_TRUE(waitUntil([&] {
        return automation::toLong(screen->eval(QStringLiteral("nPressed"))) == 1;
    })) << "Enter did not press the button";
    key(QStringLiteral("space"));
    EXPECT_TRUE(waitUntil([&] {
        return automation::toLong(screen->eval(QStringLiteral("nPressed"))) == 2;
    })) << "Space did not press the button";
    key(QStringLiteral("KP_Enter"));
    EXPECT_TRUE(waitUntil([&] {
        return automation::toLong(screen->eval(QStringLiteral("nPressed"))) == 3;
    })) << "the keypad's Enter did not press the button";
    EXPECT_EQ(screen->focused(), "btnPrint");

    screen->focus(QStringLiteral("deptno_1"));
    typeText(QStringLiteral("10"));
    key(QStringLiteral("Return"));
    EXPECT_TRUE(waitUntil([&] { return screen->focused() == u"dname_1"; }));
    EXPECT_EQ(automation::toLong(screen->eval(QStringLiteral("nPressed"))), 3);
}

// The buttons are painted by their surfaces until one is needed: Tab and Shift+Tab reach them
// in their places, the keys press the one reached, and a mnemonic presses a button that was
// never made.
TEST_F(Focus, TabAndMnemonicsReachPaintedButtonsInTheirPlaces) {
    screen->addCode(
        QStringLiteral("Dim pressed\n"
                       "Sub btnPrint_Click()\n"
                       "    pressed = pressed & \"print \"\n"
                       "End Sub\n"
                       "Sub btnDbSave_Click()\n"
                       "    pressed = pressed & \"dbsave \"\n"
                       "End Sub\n"));
    const auto pressed = [&] {
        return automation::toText(screen->eval(QStringLiteral("pressed")));
    };
    const auto made = [&](const char* name) {
        return screen->widget(QString::fromLatin1(name))->findChild<QWidget*>() != nullptr;
    };
    ASSERT_FALSE(made("btnPrint"));
    ASSERT_FALSE(made("btnDbLoad"));
    screen->focus(QStringLiteral("btnClear"));
    key(QStringLiteral("Tab"));
    EXPECT_TRUE(waitUntil([&] { return screen->focused() == u"btnPrint"; })) << "Tab";
    key(QStringLiteral("space"));
    EXPECT_TRUE(waitUntil([&] { return pressed() == u"print "; })) << pressed().toStdString();
    key(QStringLiteral("shift+Tab"));
    EXPECT_TRUE(waitUntil([&] { return screen->focused() == u"btnClear"; })) << "Shift+Tab";
    key(QStringLiteral("Tab"));
    key(QStringLiteral("Tab"));
    EXPECT_TRUE(waitUntil([&] { return screen->focused() == u"btnDbLoad"; })) << "Tab twice";

    // Mnemonics: of a button that nothing has needed yet, and of one made already.
    screen->focus(QStringLiteral("deptno_1"));
    ASSERT_FALSE(made("btnDbSave"));
    screen->control(QStringLiteral("btnDbSave"))
        .let(u"Caption", automation::Variant(QStringLiteral("DB保存(&B)")));
    screen->control(QStringLiteral("btnPrint"))
        .let(u"Caption", automation::Variant(QStringLiteral("印刷(&P)")));
    key(QStringLiteral("alt+b"));
    EXPECT_TRUE(waitUntil([&] { return pressed() == u"print dbsave "; }))
        << pressed().toStdString();
    key(QStringLiteral("alt+p"));
    EXPECT_TRUE(waitUntil([&] { return pressed() == u"print dbsave print "; }))
        << pressed().toStdString();
}

}  // namespace
