// The combo box on a real host with real key events: the selection-only mode and its digit
// selection with the click-reported flag, Ctrl with a digit, Enter moving on, the lock and
// Enabled, setComboItems, the drop-down height, the surface's mouse events, refused values and
// the saved settings.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <vector>

#include "automation/error.h"
#include "controls/register_lcb.h"
#include "controls/ycombobox.h"
#include "controls_test_support.h"
#include "ui/colors.h"
#include "ui/units.h"

using namespace yflControls;
using automation::Variant;

namespace {

int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const automation::Error& e) {
        return e.number();
    }
    return 0;
}

class ComboTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterLabelComboButton();
        ext = doc.container->add(yComboBox::kClassId, "cboA");
        combo = std::dynamic_pointer_cast<yComboBox>(ext->control());
        ASSERT_TRUE(combo);
        combo->setSize(2400, 300);
        ext->setVisible(true);
        next = new QLineEdit(doc.widget.get());
        next->move(0, 100);
        doc.widget->show();
        QApplication::setActiveWindow(doc.widget.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(doc.widget.get()));
        box()->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), box());
    }

    ComboBoxChild* box() const { return combo->ComboBox(); }

    // A click on the box's drop-down arrow, where the user opens the list.
    void clickArrow() const {
        QStyleOptionComboBox option;
        option.initFrom(box());
        option.editable = true;
        option.subControls = QStyle::SC_All;
        const QRect arrow = box()->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxArrow, box());
        QTest::mouseClick(box(), Qt::LeftButton, {}, arrow.center());
    }

    void threeItems(int16_t style) {
        combo->setComboItems("one\ttwo\tthree");
        combo->SetStyle(style);
        combo->SetListIndex(-1);
        // The log stays connected for the control's life: it is made once.
        if (!log) log = std::make_unique<controlstest::EventLog>(*combo);
        log->events.clear();
    }

    // The logged events of these names only.
    QStringList events(std::initializer_list<const char*> names) const {
        QStringList out;
        for (const QString& e : log->events)
            for (const char* n : names)
                if (e == QLatin1String(n) || e.startsWith(QLatin1String(n) + u'(')) out << e;
        return out;
    }

    // First, so that it outlives the control it listens to.
    std::unique_ptr<controlstest::EventLog> log;
    controlstest::Document doc;
    ui::ScopedDialogs dialogs;
    ui::ExtenderRef ext;
    std::shared_ptr<yComboBox> combo;
    QLineEdit* next = nullptr;
};

TEST_F(ComboTest, SelectionOnlyDigitsPickByPositionAndNothingIsTyped) {
    threeItems(ecsDropDownList);

    QTest::keyClick(box(), Qt::Key_2);
    EXPECT_EQ(combo->ListIndex(), 1);
    EXPECT_EQ(combo->Text(), "two");
    EXPECT_EQ(events({"Click", "KeyDown", "KeyPress"}), QStringList{"Click"});

    // No fifth item: the selection is cleared, and the digit raises no Click of its own.
    log->events.clear();
    QTest::keyClick(box(), Qt::Key_5);
    EXPECT_EQ(combo->ListIndex(), -1);
    EXPECT_EQ(events({"Click", "KeyDown", "KeyPress"}), QStringList{});

    // Letters change nothing; the key still comes up.
    combo->SetListIndex(2);
    log->events.clear();
    QTest::keyClicks(box(), "ab");
    EXPECT_EQ(combo->ListIndex(), 2);
    EXPECT_EQ(combo->Text(), "three");
    EXPECT_EQ(events({"Click", "KeyDown", "KeyPress", "KeyUp"}),
              (QStringList{"KeyUp(65, 0)", "KeyUp(66, 0)"}));
}

TEST_F(ComboTest, FreeTypingCtrlDigitSelectsThenKeyDownSeesCodeZero) {
    threeItems(ecsDropCombo);
    QTest::keyClick(box(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(combo->ListIndex(), 2);
    // The Ctrl key itself comes first; the digit's own key down follows its one Click.
    EXPECT_EQ(events({"Click", "KeyDown", "KeyPress"}),
              (QStringList{"KeyDown(17, 2)", "Click", "KeyDown(0, 2)"}));

    // Ctrl+0 clears the selection, and the digit rule reports it as a click.
    log->events.clear();
    QTest::keyClick(box(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(combo->ListIndex(), -1);
    EXPECT_EQ(events({"Click", "KeyDown"}),
              (QStringList{"KeyDown(17, 2)", "Click", "KeyDown(0, 2)"}));

    // Plain typing passes every character to KeyPress and into the text.
    combo->SetText("");
    log->events.clear();
    QTest::keyClicks(box(), "a2");
    EXPECT_EQ(events({"KeyPress"}), (QStringList{"KeyPress(97)", "KeyPress(50)"}));
    EXPECT_EQ(combo->Text(), "a2");
    EXPECT_EQ(combo->ListIndex(), -1);
}

TEST_F(ComboTest, ListenersChangeTheKeyByReference) {
    threeItems(ecsDropCombo);
    combo->SetText("");
    combo->connectEvents([](const QString& name, automation::Args args) {
        if (name == "KeyPress" && args[0].integerValue() == 'a') args[0] = Variant(int16_t('b'));
        if (name == "KeyPress" && args[0].integerValue() == 'x') args[0] = Variant(int16_t(0));
        if (name == "KeyDown" && args[0].integerValue() == 37) args[0] = Variant(int16_t(0));
    });
    QTest::keyClicks(box(), "axa");
    EXPECT_EQ(combo->Text(), "bb");
    // A key down set to 0 loses the key's action: Left does not move the caret.
    QTest::keyClick(box(), Qt::Key_Left);
    QTest::keyClicks(box(), "c");
    EXPECT_EQ(combo->Text(), "bbc");
}

TEST_F(ComboTest, SelectionOnlySwallowsArrowsButEnterAndTabRaiseKeyDown) {
    threeItems(ecsDropDownList);
    combo->SetListIndex(0);
    log->events.clear();
    QTest::keyClick(box(), Qt::Key_Down);
    QTest::keyClick(box(), Qt::Key_Up);
    EXPECT_EQ(combo->ListIndex(), 0);
    QTest::keyClick(box(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), box()) << "a new box leaves Enter to its host";
    QTest::keyClick(box(), Qt::Key_Tab);
    EXPECT_EQ(events({"KeyDown", "KeyPress", "Click"}),
              (QStringList{"KeyDown(13, 0)", "KeyDown(9, 0)"}));
    EXPECT_EQ(QApplication::focusWidget(), next);
}

TEST_F(ComboTest, EnterWithPressEnterMovesTheFocusInBothModes) {
    for (int16_t style : {ecsDropCombo, ecsDropDownList}) {
        SCOPED_TRACE(style);
        threeItems(style);
        combo->SetPressENTER(1);
        box()->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(box(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), next);
        // In free typing the host sees the Enter as KeyAscii 0; in selection only it sees none.
        // The Tab that moved the focus came through the box's key down like a typed one.
        const QStringList expected =
            style == ecsDropCombo ? QStringList{"KeyDown(13, 0)", "KeyPress(0)", "KeyDown(9, 0)"}
                                  : QStringList{"KeyDown(13, 0)", "KeyDown(9, 0)"};
        EXPECT_EQ(events({"KeyDown", "KeyPress"}), expected);
        combo->Clear();
    }
}

TEST_F(ComboTest, ALockedBoxIgnoresTheDigitRulesInBothModes) {
    threeItems(ecsDropCombo);
    combo->SetText("");
    combo->SetLocked(true);
    QTest::keyClick(box(), Qt::Key_2, Qt::ControlModifier);
    QTest::keyClick(box(), Qt::Key_Down);
    QTest::keyClicks(box(), "x");
    EXPECT_EQ(combo->ListIndex(), -1);
    EXPECT_EQ(combo->Text(), "");
    // The key down keeps its code, and a free-typing box still reports the character.
    EXPECT_EQ(events({"Click", "KeyDown", "KeyPress"}),
              (QStringList{"KeyDown(17, 2)", "KeyDown(50, 2)", "KeyDown(40, 0)", "KeyDown(88, 0)",
                           "KeyPress(120)"}));

    combo->SetStyle(ecsDropDownList);
    log->events.clear();
    QTest::keyClick(box(), Qt::Key_2);
    EXPECT_EQ(combo->ListIndex(), -1);
    EXPECT_EQ(events({"Click", "KeyDown", "KeyPress"}), QStringList{});
    // A locked box does not drop down either.
    clickArrow();
    EXPECT_EQ(combo->height(), 300);
}

// The flag set by the box's own click lasts until the next digit selection: a digit for the
// item that a key or mouse choice already selected raises no Click, the next one does.
TEST_F(ComboTest, ClickReportedFlagSwallowsOneDigitClickAfterAChoice) {
    threeItems(ecsDropCombo);
    QTest::keyClick(box(), Qt::Key_Down);
    EXPECT_EQ(combo->ListIndex(), 0);
    EXPECT_EQ(events({"Click"}).size(), 1);

    combo->SetStyle(ecsDropDownList);
    log->events.clear();
    QTest::keyClick(box(), Qt::Key_1);
    EXPECT_EQ(events({"Click"}).size(), 0);
    QTest::keyClick(box(), Qt::Key_1);
    EXPECT_EQ(events({"Click"}).size(), 1);
    EXPECT_EQ(combo->ListIndex(), 0);
}

TEST_F(ComboTest, EnabledLocksAndGreysButNeverDisables) {
    controlstest::ChangeLog changes(*combo);
    EXPECT_EQ(box()->backColor(), ui::syscolor::WindowBackground);
    combo->SetEnabled(false);
    EXPECT_FALSE(combo->Enabled());
    EXPECT_TRUE(combo->Locked());
    EXPECT_TRUE(box()->isEnabled());
    EXPECT_EQ(box()->backColor(), ui::syscolor::ButtonFace);
    combo->SetEnabled(true);
    EXPECT_FALSE(combo->Locked());
    EXPECT_EQ(box()->backColor(), ui::kWhite);
    EXPECT_EQ(changes.names, (QStringList{"Enabled", "Enabled"}));

    // Saved disabled, it comes back locked (from "Locked") in the box's own colour.
    combo->SetEnabled(false);
    const ui::PropertyBag bag = doc.container->saveSettings(u"cboA");
    auto loaded = std::dynamic_pointer_cast<yComboBox>(
        doc.container->add(yComboBox::kClassId, "cboB", {}, &bag)->control());
    EXPECT_FALSE(loaded->Enabled());
    EXPECT_TRUE(loaded->Locked());
    EXPECT_EQ(loaded->ComboBox()->backColor(), ui::syscolor::WindowBackground);
}

TEST_F(ComboTest, SetComboItemsSplitsAtEveryTabAndAppends) {
    struct Case {
        QString list;
        QStringList added;
    };
    const std::vector<Case> cases = {
        {"one\ttwo\tthree", {"one", "two", "three"}},
        {"", {}},
        {"word\t", {"word", ""}},
        {"\tword", {"", "word"}},
        {"a\t\tb", {"a", "", "b"}},
        {"single", {"single"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        combo->Clear();
        combo->AddItem("first");
        Variant list(c.list);
        combo->invoke(u"setComboItems", automation::CallKind::Method, automation::Args(&list, 1));
        QStringList items;
        for (int16_t i = 0; i < combo->ListCount(); ++i) items << combo->List(i);
        EXPECT_EQ(items, QStringList{"first"} + c.added) << "the list is not cleared first";
        EXPECT_EQ(list.stringValue(), c.list);
    }
    // The same text again adds the pieces again.
    combo->Clear();
    combo->setComboItems("one\ttwo\tthree");
    combo->setComboItems("one\ttwo\tthree");
    EXPECT_EQ(combo->ListCount(), 6);
    EXPECT_EQ(combo->List(5), "three");
}

TEST_F(ComboTest, DropDownMakesTheControlListCountBoxesHigh) {
    // A box 300 twips high.
    box()->resize(box()->width(), 20);
    for (int i = 1; i <= 5; ++i) combo->AddItem(QString::number(i));
    clickArrow();
    EXPECT_TRUE(box()->view()->isVisible());
    EXPECT_EQ(combo->height(), 1500);
    box()->hidePopup();
    // At run time nothing shrinks it back.
    combo->setWidth(3000);
    EXPECT_EQ(combo->height(), 1500);
    EXPECT_EQ(box()->height(), 20);

    combo->Clear();
    clickArrow();
    EXPECT_EQ(combo->height(), 0);
}

TEST_F(ComboTest, TheSurfaceOutsideTheBoxReportsTheMouse) {
    box()->resize(box()->width(), 20);
    combo->setHeight(900);
    log = std::make_unique<controlstest::EventLog>(*combo);
    QTest::mouseClick(combo->surface(), Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 40));
    EXPECT_EQ(events({"MouseDown", "MouseUp"}),
              (QStringList{"MouseDown(1, 1, 150, 600)", "MouseUp(1, 1, 150, 600)"}));
    log->events.clear();
    QTest::mouseClick(box(), Qt::LeftButton, {}, QPoint(10, 10));
    box()->hidePopup();
    EXPECT_EQ(events({"MouseDown", "MouseUp"}), QStringList{});
}

TEST_F(ComboTest, RefusedValuesChangeNothingAndNotifyNothing) {
    combo->setComboItems("a\tb\tc");
    combo->SetListIndex(1);
    controlstest::ChangeLog changes(*combo);
    automation::Object& o = *ext;
    struct Case {
        std::function<void()> write;
        int error;
    };
    const std::vector<Case> cases = {
        {[&] { o.let(u"ListIndex", int32_t(3)); }, 380},
        {[&] { o.let(u"ListIndex", int32_t(-2)); }, 380},
        {[&] { o.let(u"IMEMode", int32_t(8)); }, 380},
        {[&] { o.let(u"BorderStyle", int32_t(2)); }, 380},
        {[&] { o.let(u"ForeColor", int32_t(0x01000000)); }, 380},
        {[&] { o.get(u"List", {int32_t(3)}); }, 381},
        {[&] { o.get(u"ItemData", {int32_t(-1)}); }, 381},
        {[&] {
             o.call(u"AddItem", {"x", int32_t(4)});
         },
         5},
        {[&] { o.let(u"Style", int32_t(40000)); }, 6},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(errorOf(cases[i].write), cases[i].error) << "case " << i;
    EXPECT_EQ(changes.names, QStringList{});
    EXPECT_EQ(combo->ListIndex(), 1);
    EXPECT_EQ(combo->ListCount(), 3);
    // Every Style other than 0 is stored as it is and behaves as selection only.
    o.let(u"Style", int32_t(7));
    EXPECT_EQ(o.get(u"Style").integerValue(), 7);
    QTest::keyClick(box(), Qt::Key_3);
    EXPECT_EQ(combo->ListIndex(), 2);
}

TEST_F(ComboTest, SavedSettingsKeepTheirKeysOrderAndDefaults) {
    // A new box differs from the write defaults in PressENTER (0) and ListIndex (-1) only.
    EXPECT_EQ(doc.container->saveSettings(u"cboA").keys(),
              (QStringList{"PressENTER", "ListIndex"}));

    combo->setComboItems("a\tb\tc");
    combo->SetListIndex(2);
    combo->SetForeColor(0x00FF0000);
    combo->SetEnabled(false);
    combo->SetBorderStyle(1);
    combo->SetPressENTER(1);
    combo->SetIMEMode(4);
    combo->SetCausesValidation(false);
    combo->SetStyle(1);
    combo->Font()->setSize(14);
    ui::PropertyBag bag = doc.container->saveSettings(u"cboA");
    EXPECT_EQ(bag.keys(),
              (QStringList{"ForeColor", "Enabled", "Font", "BorderStyle", "ListCount", "ListIndex",
                           "Locked", "IMEMode", "CausesValidation", "Style", "Text"}));
    EXPECT_EQ(bag.ReadProperty("ListCount").integerValue(), 3);

    // Loaded at run time: no items, so the saved position is ignored; the text starts empty.
    auto loaded = std::dynamic_pointer_cast<yComboBox>(
        doc.container->add(yComboBox::kClassId, "cboB", {}, &bag)->control());
    EXPECT_EQ(loaded->ListCount(), 0);
    EXPECT_EQ(loaded->ListIndex(), -1);
    EXPECT_EQ(loaded->Text(), "");
    EXPECT_EQ(loaded->ForeColor(), 0x00FF0000);
    EXPECT_FALSE(loaded->Enabled());
    EXPECT_EQ(loaded->BorderStyle(), 1);
    EXPECT_EQ(loaded->PressENTER(), 1);
    EXPECT_EQ(loaded->IMEMode(), 4);
    EXPECT_FALSE(loaded->CausesValidation());
    EXPECT_EQ(loaded->Style(), 1);
    EXPECT_EQ(loaded->Font()->size(), 14);

    // Without keys: PressENTER reads 1, not the 0 of a new box.
    ui::PropertyBag empty;
    auto bare = std::dynamic_pointer_cast<yComboBox>(
        doc.container->add(yComboBox::kClassId, "cboC", {}, &empty)->control());
    EXPECT_EQ(bare->PressENTER(), 1);
    EXPECT_EQ(bare->ListIndex(), -1);
}

TEST_F(ComboTest, ADesignerShowsTheSavedTextOrTheControlsName) {
    doc.container->setUserMode(false);
    ui::PropertyBag withText;
    withText.WriteProperty("Text", "chosen", "ComboBox");
    ui::PropertyBag none;
    auto a = std::dynamic_pointer_cast<yComboBox>(
        doc.container->add(yComboBox::kClassId, "cboText", {}, &withText)->control());
    auto b = std::dynamic_pointer_cast<yComboBox>(
        doc.container->add(yComboBox::kClassId, "cboName", {}, &none)->control());
    EXPECT_EQ(a->Text(), "chosen");
    EXPECT_EQ(b->Text(), "cboName");
    // In a designer the control is one box high whatever it is given.
    b->setSize(2000, 3000);
    EXPECT_EQ(b->height(), ui::fromPixels(b->ComboBox()->height(), ui::ScaleMode::Twips));
}

}  // namespace
