// The command button on a real host: a new button's empty caption, the button filling the
// control at every size, Click from a real mouse click, Enabled with its saved setting, and the
// three saved settings; the surface that paints the button until it is needed looks as the
// button does for every setting, and what needs the button makes it in its place.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCursor>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "controls/command_surface.h"
#include "controls/register_lcb.h"
#include "controls/ycommandbutton.h"
#include "controls_test_support.h"
#include "ui/units.h"

using namespace yflControls;
using automation::ObjectRef;

namespace {

class CommandButtonTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterLabelComboButton(); }

    std::shared_ptr<yCommandButton> add(const QString& name,
                                        const ui::PropertyBag* settings = nullptr) {
        ui::ExtenderRef e = doc.container->add(yCommandButton::kClassId, name, {}, settings);
        e->setVisible(true);
        return std::dynamic_pointer_cast<yCommandButton>(e->control());
    }

    controlstest::Document doc;
};

TEST_F(CommandButtonTest, ANewButtonHasAnEmptyCaptionAndSavesNothing) {
    auto b = add("btnA");
    EXPECT_EQ(b->typeName(), "yCommandButton");
    EXPECT_EQ(b->Command()->text(), "");
    EXPECT_TRUE(b->Enabled());
    EXPECT_TRUE(b->Font()->sameAs(*doc.container->font()));
    EXPECT_EQ(doc.container->saveSettings(u"btnA").count(), 0);
}

TEST_F(CommandButtonTest, TheButtonFillsTheControlAtEverySize) {
    auto b = add("btnA");
    ui::ExtenderRef e = doc.extender("btnA");
    // In the document's millimetres, as the engine places buttons.
    for (auto [w, h] : {std::pair{30.0, 8.0}, {5.0, 50.0}, {100.0, 1.0}, {0.0, 0.0}}) {
        e->move(12, 7, w, h);
        EXPECT_EQ(b->Command()->geometry(), QRect(QPoint(0, 0), b->surface()->size()))
            << w << " x " << h;
        EXPECT_NEAR(b->surface()->width(), ui::toWholePixels(w, ui::ScaleMode::Millimeters), 1);
    }
}

TEST_F(CommandButtonTest, EnabledFalseDisablesTheButtonAndIsSaved) {
    doc.widget->show();
    auto b = add("btnA");
    b->setSize(1200, 450);
    controlstest::EventLog events(*b);
    controlstest::ChangeLog changes(*b);

    QTest::mouseClick(b->Command(), Qt::LeftButton);
    EXPECT_EQ(events.events, QStringList{"Click"});

    doc.extender("btnA")->let(u"Enabled", false);
    EXPECT_FALSE(b->Command()->isEnabled());
    EXPECT_FALSE(doc.extender("btnA")->get(u"Enabled").boolValue());
    QTest::mouseClick(b->Command(), Qt::LeftButton);
    EXPECT_EQ(events.events, QStringList{"Click"});

    b->SetCaption("保存");
    b->Font()->setSize(11);
    EXPECT_EQ(changes.names, (QStringList{"Enabled", "Caption", "Font"}));
    const ui::PropertyBag bag = doc.container->saveSettings(u"btnA");
    EXPECT_EQ(bag.keys(), (QStringList{"Caption", "Enabled", "Font"}));
    EXPECT_FALSE(bag.ReadProperty("Enabled").boolValue());

    auto loaded = add("btnB", &bag);
    EXPECT_EQ(loaded->Caption(), "保存");
    EXPECT_FALSE(loaded->Enabled());
    EXPECT_EQ(loaded->Font()->size(), 11);
    EXPECT_EQ(loaded->Command()->font().pointSizeF(), 11);
}

// ---- The painted button ---------------------------------------------------------------------

class PaintedButtonTest : public CommandButtonTest {
protected:
    void SetUp() override {
        CommandButtonTest::SetUp();
        // Away from the buttons: one shown under the mouse is entered, which makes it.
        QCursor::setPos(QPoint(5000, 5000));
        doc.widget->show();
        QApplication::setActiveWindow(doc.widget.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(doc.widget.get()));
    }

    std::shared_ptr<yCommandButton> button(int row) {
        const QString name = QStringLiteral("btn%1").arg(++placed);
        auto b = add(name);
        doc.extender(name)->move(5, 5 + 10 * (row % 12), 30, 8);
        return b;
    }

    static CommandSurface& surfaceOf(yCommandButton& b) {
        return *qobject_cast<CommandSurface*>(b.surface());
    }

    int placed = 0;
};

TEST_F(PaintedButtonTest, LooksAsTheButtonDoesForEverySettingBeforeAndAfterTheButtonIsMade) {
    struct Case {
        const char* name;
        std::function<void(yCommandButton&)> set;
    } cases[] = {
        {"caption", [](yCommandButton& b) { b.SetCaption(QStringLiteral("保存")); }},
        {"empty", [](yCommandButton&) {}},
        {"mnemonic", [](yCommandButton& b) { b.SetCaption(QStringLiteral("印刷(&P)")); }},
        {"ampersands", [](yCommandButton& b) { b.SetCaption(QStringLiteral("A && B")); }},
        {"disabled",
         [](yCommandButton& b) {
             b.SetCaption(QStringLiteral("&Off"));
             b.SetEnabled(false);
         }},
        {"disabled and enabled again",
         [](yCommandButton& b) {
             b.SetCaption(QStringLiteral("On"));
             b.SetEnabled(false);
             b.SetEnabled(true);
         }},
        {"surface disabled",
         [](yCommandButton& b) {
             b.SetCaption(QStringLiteral("grey"));
             b.surface()->setEnabled(false);
         }},
        {"font",
         [](yCommandButton& b) {
             b.SetCaption(QStringLiteral("大きい"));
             b.Font()->setSize(14);
             b.Font()->setBold(true);
         }},
        {"caption wider than the button",
         [](yCommandButton& b) { b.SetCaption(QString(40, u'W')); }},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto painted = button(++row);
        auto eager = button(row);
        eager->Command();  // the button from the start, as every control had it
        c.set(*painted);
        c.set(*eager);
        EXPECT_FALSE(surfaceOf(*painted).hasButton());
        const QImage expected = eager->surface()->grab().toImage();
        EXPECT_EQ(painted->surface()->grab().toImage(), expected);
        // Made now, the button takes every setting and looks as it did.
        QPushButton* made = painted->Command();
        EXPECT_EQ(painted->surface()->grab().toImage(), expected);
        EXPECT_EQ(made->text(), eager->Command()->text());
        EXPECT_EQ(made->isEnabled(), eager->Command()->isEnabled());
        EXPECT_EQ(made->font(), eager->Command()->font());
        EXPECT_EQ(made->focusPolicy(), eager->Command()->focusPolicy());
        EXPECT_EQ(made->geometry(), painted->surface()->rect());
        EXPECT_EQ(painted->Enabled(), eager->Enabled());
    }
}

// What only the button can show or do makes it: the focus (with the surface's place in the tab
// chain), the mouse entering or pressing (the click's events as the button gives them), the
// mnemonic, a dialog (which picks its default button among real buttons).
TEST_F(PaintedButtonTest, TheFocusTheMouseTheMnemonicAndADialogMakeTheButton) {
    auto first = button(1);
    auto second = button(2);
    auto third = button(3);
    for (auto* b : {first.get(), second.get(), third.get()}) b->SetCaption(QStringLiteral("b"));
    first->Command()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(surfaceOf(*second).hasButton());
    EXPECT_EQ(QApplication::focusWidget(), second->Command());
    EXPECT_FALSE(surfaceOf(*third).hasButton());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), first->Command());

    controlstest::EventLog events(*third);
    QTest::mouseClick(third->surface(), Qt::LeftButton, {}, third->surface()->rect().center());
    EXPECT_TRUE(surfaceOf(*third).hasButton());
    EXPECT_EQ(events.events, QStringList{"Click"});
    EXPECT_EQ(QApplication::focusWidget(), third->Command());
    // A right click presses no button, and a disabled painted button takes no click at all.
    QTest::mouseClick(third->surface(), Qt::RightButton, {}, third->surface()->rect().center());
    auto off = button(4);
    off->SetEnabled(false);
    controlstest::EventLog offEvents(*off);
    QTest::mouseClick(off->surface(), Qt::LeftButton, {}, off->surface()->rect().center());
    EXPECT_FALSE(surfaceOf(*off).hasButton());
    EXPECT_TRUE(offEvents.events.isEmpty());
    EXPECT_EQ(events.events, QStringList{"Click"});

    auto hovered = button(5);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(hovered->surface(), &enter);
    EXPECT_TRUE(surfaceOf(*hovered).hasButton());

    auto mnemonic = button(6);
    mnemonic->SetCaption(QStringLiteral("印刷(&P)"));
    controlstest::EventLog mnemonicEvents(*mnemonic);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(surfaceOf(*mnemonic).hasButton());
    // The button shows itself pressed for a moment before it clicks.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !mnemonicEvents.events.isEmpty(); }));
    EXPECT_EQ(mnemonicEvents.events, QStringList{"Click"});

    QDialog dialog;
    controlstest::Document inDialog;
    inDialog.widget->setParent(&dialog);
    auto b = std::dynamic_pointer_cast<yCommandButton>(
        inDialog.container->add(yCommandButton::kClassId, QStringLiteral("btnOK"))->control());
    inDialog.extender("btnOK")->setVisible(true);
    dialog.show();
    EXPECT_TRUE(surfaceOf(*b).hasButton());
    EXPECT_TRUE(b->Command()->isDefault());
    inDialog.widget->setParent(nullptr);
}

// Assistive technology reads the buttons themselves: once it is active, every painted button
// is made, with its name and role, and from then on each new one at once.
TEST_F(PaintedButtonTest, AssistiveTechnologyReadsRealButtons) {
    auto before = button(1);
    before->SetCaption(QStringLiteral("保存(&S)"));
    ASSERT_FALSE(surfaceOf(*before).hasButton());
    QAccessible::setActive(true);
    auto after = button(2);
    after->SetCaption(QStringLiteral("印刷"));
    const bool madeBefore = surfaceOf(*before).hasButton();
    const bool madeAfter = surfaceOf(*after).hasButton();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(before->Command());
    QAccessibleInterface* afterFace = QAccessible::queryAccessibleInterface(after->Command());
    QAccessible::setActive(false);
    EXPECT_TRUE(madeBefore);
    EXPECT_TRUE(madeAfter);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("保存(S)"));
    ASSERT_NE(afterFace, nullptr);
    EXPECT_EQ(afterFace->text(QAccessible::Name), QStringLiteral("印刷"));
}

}  // namespace
