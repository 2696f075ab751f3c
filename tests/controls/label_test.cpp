// The label on a real host: the two modes and the stored styles, the margins until the next
// resize, Click only from the button, Enabled only on the button, the caption in both children,
// the font in all three, refused values, and the saved settings with their orders and defaults.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <vector>

#include "automation/error.h"
#include "controls/register_lcb.h"
#include "controls/ycommandbutton.h"
#include "controls/ylabel.h"
#include "controls_test_support.h"
#include "ui/colors.h"
#include "ui/surface.h"
#include "ui/units.h"

using namespace yflControls;
using automation::ObjectRef;
using automation::Variant;

namespace {

// Turns a thrown automation error into its number, with 0 for a call that went through. Other
// exceptions are not caught and fail the test that made the call.
int errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const automation::Error& e) {
        return e.number();
    }
    return 0;
}

// Expected offsets go through the same kind of whole-pixel conversion as the control's positions,
// so the tests do not depend on the screen's resolution.
int px(double twips) {
    return ui::toWholePixels(twips, ui::ScaleMode::Twips);
}

// GoogleTest builds a new fixture for each test, so every test starts with an empty document and
// control names can be used again.
class LabelTest : public ::testing::Test {
protected:
    // The classes must be registered before add can create a label by its class id. This runs
    // before each test, so registering again in the same process has to be harmless.
    void SetUp() override { RegisterLabelComboButton(); }

    // Without settings the label starts from its defaults; with a bag it is loaded as from a saved
    // form. The cast gives a null pointer if the class id made some other control.
    std::shared_ptr<yLabel> add(const QString& name, const ui::PropertyBag* settings = nullptr) {
        ui::ExtenderRef e = doc.container->add(yLabel::kClassId, name, {}, settings);
        e->setVisible(true);
        return std::dynamic_pointer_cast<yLabel>(e->control());
    }

    // What the surface shows: its border style and background style.
    static std::pair<int, int> surfaceStyles(const yLabel& l) {
        // Read from the surface and not from the label's properties, because the two differ in
        // button mode. The border style comes first in the pair.
        return {l.surface()->borderStyle(), l.surface()->backStyle()};
    }

    controlstest::Document doc;
};

TEST_F(LabelTest, NewLabelIsAnOpaqueBorderedLabelWithAnEmptyCaption) {
    auto l = add("lblA");
    EXPECT_EQ(l->typeName(), "yLabel");
    EXPECT_EQ(l->ControlType(), ectLabel);
    // The tests ask isHidden and not isVisible, because isVisible is also false while the window
    // around the control has not been shown, as here.
    EXPECT_FALSE(l->Label()->isHidden());
    // Asking for the button does not show it: in label mode it stays hidden.
    EXPECT_TRUE(l->Command()->isHidden());
    EXPECT_EQ(surfaceStyles(*l), std::make_pair(1, 1));
    EXPECT_EQ(l->BackStyle(), 1);
    EXPECT_EQ(l->BorderStyle(), 1);
    EXPECT_EQ(l->Appearance(), 1);
    EXPECT_EQ(l->BackColor(), ui::syscolor::ButtonFace);
    EXPECT_EQ(l->Caption(), "");
    EXPECT_EQ(l->Command()->text(), "") << "the design caption is replaced";
    EXPECT_TRUE(l->Font()->sameAs(*doc.container->font()));
    // Everything is at its default, so nothing is saved.
    EXPECT_EQ(doc.container->saveSettings(u"lblA").count(), 0);
}

// An unknown mode is ignored without an error, but the assignment still sends its notification.
// The name arrives in lower case, "controltype", unlike those of the other properties.
TEST_F(LabelTest, ControlTypeOutsideOneAndTwoChangesNothingButNotifies) {
    auto l = add("lblA");
    // The log stays connected for the control's life: it is made once.
    controlstest::ChangeLog changes(*l);
    for (int32_t mode : {ectLabel, ectButton}) {
        l->SetControlType(mode);
        for (int32_t other : {3, 0, -1}) {
            SCOPED_TRACE(testing::Message() << mode << " then " << other);
            // Setting the valid mode may have logged a change already, so the log is emptied to
            // leave only what the refused value causes.
            changes.names.clear();
            const auto styles = surfaceStyles(*l);
            const bool labelShown = !l->Label()->isHidden();
            // Assigned by name through the extender, the way the container's code reaches a
            // property, instead of by the C++ setter.
            doc.extender("lblA")->let(u"ControlType", other);
            EXPECT_EQ(changes.names, QStringList{"controltype"});
            EXPECT_EQ(l->ControlType(), mode);
            EXPECT_EQ(!l->Label()->isHidden(), labelShown);
            // Of the two children exactly one is shown, so the button must be hidden whenever the
            // label is not.
            EXPECT_EQ(l->Command()->isHidden(), labelShown);
            EXPECT_EQ(surfaceStyles(*l), styles);
        }
    }
}

// The control keeps the styles it was given apart from those on its surface. Button mode clears
// the surface only, so the properties go on reporting the stored values and label mode can put
// them back.
TEST_F(LabelTest, ButtonModeZeroesTheSurfaceStylesAndLabelModeRestoresTheStoredOnes) {
    auto l = add("lblA");
    l->SetBackStyle(0);
    l->SetBorderStyle(1);
    l->SetControlType(ectButton);
    EXPECT_EQ(surfaceStyles(*l), std::make_pair(0, 0));
    EXPECT_EQ(l->BackStyle(), 0);
    EXPECT_EQ(l->BorderStyle(), 1);
    // A style written in button mode shows on the surface until the mode is assigned again.
    l->SetBackStyle(1);
    // The pair is border then background: the new background style has reached the surface, while
    // the border is still the 0 that button mode put there.
    EXPECT_EQ(surfaceStyles(*l), std::make_pair(0, 1));
    // Assigning the mode the control already has must not be skipped as no change; it clears the
    // surface again.
    l->SetControlType(ectButton);
    EXPECT_EQ(surfaceStyles(*l), std::make_pair(0, 0));
    l->SetControlType(ectLabel);
    // The background 1 written during button mode was stored as well, so it comes back together
    // with the border 1 set at the start.
    EXPECT_EQ(surfaceStyles(*l), std::make_pair(1, 1));
}

// A margin is applied once, as a shift when it is assigned. A resize lays the label out without
// it, though the property keeps its value.
TEST_F(LabelTest, MarginsMoveTheLabelUntilTheNextResize) {
    auto l = add("lblA");
    // Sized before the first measurement, so that the later differences come from the margins
    // alone.
    l->setSize(3000, 1500);
    const QRect before = l->Label()->geometry();
    controlstest::ChangeLog changes(*l);
    l->SetTopMargin(200);
    l->SetLeftMargin(90);
    const QRect moved = l->Label()->geometry();
    EXPECT_EQ(moved.top() - before.top(), px(200));
    EXPECT_EQ(moved.left() - before.left(), px(90));
    EXPECT_EQ(moved.size(), before.size());
    EXPECT_EQ(changes.names, (QStringList{"TopMargin", "LeftMargin"}));

    // Only the height changes, which is enough to bring the label back to its first corner while
    // the margins still read 200 and 90.
    l->setSize(3000, 1800);
    EXPECT_EQ(l->Label()->geometry().topLeft(), before.topLeft());
    EXPECT_EQ(l->TopMargin(), 200);
    EXPECT_EQ(l->LeftMargin(), 90);

    // Saved margins are stored, not applied.
    ui::PropertyBag bag;
    // The third argument is the default. 120 differs from 0, so the bag keeps the entry and the
    // loaded label has something to read.
    bag.WriteProperty("TopMargin", int32_t(120), int32_t(0));
    auto loaded = add("lblB", &bag);
    EXPECT_EQ(loaded->TopMargin(), 120);
    EXPECT_EQ(loaded->childGeometry(loaded->Label()).top(), 0);
}

// Loading a colour and assigning it take different paths: the loaded one is stored for the control
// but does not colour the button, while an assignment does.
TEST_F(LabelTest, SavedBackColorInButtonModeLeavesTheButtonItsOwnColour) {
    ui::PropertyBag bag;
    // The lowest byte of a colour is red, so 0x000000FF is the QColor(255, 0, 0) expected at the
    // end.
    bag.WriteProperty("BackColor", int32_t(0x000000FF), int32_t(ui::syscolor::ButtonFace));
    bag.WriteProperty("ControlType", int32_t(ectButton), int32_t(ectLabel));
    auto l = add("lblA", &bag);
    const QColor buttonFace = ui::toQColor(ui::syscolor::ButtonFace);
    EXPECT_EQ(l->BackColor(), 0x000000FF);
    EXPECT_EQ(l->Command()->palette().color(QPalette::Button), buttonFace);
    // The styles were read before the mode: the surface has 0, the stored ones the saved 1.
    EXPECT_EQ(surfaceStyles(*l), std::make_pair(0, 0));
    EXPECT_EQ(l->BackStyle(), 1);
    EXPECT_EQ(l->BorderStyle(), 1);

    // This is the colour the control already reports, so an assignment that returned early on an
    // equal value would leave the button grey.
    doc.extender("lblA")->let(u"BackColor", int32_t(0x000000FF));
    EXPECT_EQ(l->Command()->palette().color(QPalette::Button), QColor(255, 0, 0));
}

TEST_F(LabelTest, ClickComesOnlyFromAnEnabledButton) {
    // Shown, so that the simulated clicks go to visible widgets laid out in a real window.
    doc.widget->show();
    auto l = add("lblA");
    l->setSize(1500, 450);
    l->SetCaption("OK");
    controlstest::EventLog events(*l);

    // Enabled reaches the button only: the label takes no notice and never clicks.
    l->SetEnabled(false);
    EXPECT_TRUE(l->Label()->isEnabled());
    // At 96 dots per inch the control is 100 by 30 pixels, which puts the point (5, 5) well inside
    // the surface.
    QTest::mouseClick(l->surface(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(events.events, QStringList{});

    l->SetControlType(ectButton);
    // Enabled was set to False while the control was still a label. The button has to take that
    // state over when the mode changes.
    EXPECT_FALSE(l->Command()->isEnabled());
    EXPECT_FALSE(l->Enabled());
    QTest::mouseClick(l->Command(), Qt::LeftButton);
    // Qt does not deliver a click to a disabled button, so the log stays empty without any test of
    // Enabled on the way.
    EXPECT_EQ(events.events, QStringList{});

    l->SetEnabled(true);
    QTest::mouseClick(l->Command(), Qt::LeftButton);
    EXPECT_EQ(events.events, QStringList{"Click"});
}

// The markup in the caption proves that it reaches both children unchanged and is not read as rich
// text.
TEST_F(LabelTest, CaptionGoesToBothChildrenAndReadsFromTheLabel) {
    auto l = add("lblA");
    l->SetControlType(ectButton);
    doc.extender("lblA")->let(u"Caption", "<b>保存</b>");
    EXPECT_EQ(doc.extender("lblA")->get(u"Caption").stringValue(), "<b>保存</b>");
    EXPECT_EQ(l->Label()->text(), "<b>保存</b>");
    EXPECT_EQ(l->Command()->text(), "<b>保存</b>");
    // QLabel by default guesses the format from the text and would show this caption in bold
    // without its tags.
    EXPECT_EQ(l->Label()->textFormat(), Qt::PlainText) << "a caption is shown as it is written";

    ui::PropertyBag bag;
    bag.WriteProperty("Caption", "読込", "");
    // A caption that comes from saved settings must reach the button too, not only one assigned
    // later.
    EXPECT_EQ(add("lblB", &bag)->Command()->text(), "読込");
}

// A caption the surface paints is read out by assistive technology as a text label's is.
TEST_F(LabelTest, APaintedCaptionIsTheSurfacesAccessibleName) {
    auto l = add("lblA");
    doc.extender("lblA")->let(u"Caption", "氏名");
    // The surface is queried because it paints the caption itself, with no child label that could
    // name it. The same interface is kept for the later captions, which shows that the name
    // follows the control and is not fixed when first asked for.
    QAccessibleInterface* shown = QAccessible::queryAccessibleInterface(l->surface());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(QAccessible::Name), "氏名");
    doc.extender("lblA")->let(u"Caption", "住所");
    EXPECT_EQ(shown->text(QAccessible::Name), "住所");
    doc.extender("lblA")->let(u"Caption", "");
    EXPECT_EQ(shown->text(QAccessible::Name), "");
}

TEST_F(LabelTest, FontReachesTheSurfaceTheLabelAndTheButton) {
    auto l = add("lblA");
    controlstest::ChangeLog changes(*l);
    // The font object is changed in place, with no assignment to the label. The control has to
    // hear of each change from the font and pass it on.
    l->Font()->setSize(15);
    l->Font()->setBold(true);
    // The casts give the three widgets one common pointer type, which the braced list needs.
    for (const QWidget* w :
         {static_cast<const QWidget*>(l->surface()), static_cast<const QWidget*>(l->Label()),
          static_cast<const QWidget*>(l->Command())}) {
        EXPECT_EQ(w->font().pointSizeF(), 15) << w->objectName().toStdString();
        EXPECT_TRUE(w->font().bold());
    }
    // One notification for the size and one for the bold flag; changes to the font are not
    // gathered into one.
    EXPECT_EQ(changes.names, (QStringList{"Font", "Font"}));

    auto other = ui::Font::create("ＭＳ 明朝", 12);
    doc.extender("lblA")->set(u"Font", ObjectRef(other));
    // Compares the pointers: the label holds the very font object it was given, so a later change
    // to other would reach the label too.
    EXPECT_EQ(l->Font(), other);
    EXPECT_EQ(l->Command()->font().pointSizeF(), 12);
}

TEST_F(LabelTest, ValuesOutsideTheirRangeAreRefusedAndChangeNothing) {
    auto l = add("lblA");
    automation::Object& o = *doc.extender("lblA");
    controlstest::ChangeLog changes(*l);
    // Each value lies just outside what its property takes; 0x01000000 is one above the largest
    // plain colour, 0x00FFFFFF. Error 380 is the classic "invalid property value".
    const std::vector<std::pair<const char*, int32_t>> cases = {
        {"Alignment", 3}, {"Alignment", -1},   {"Appearance", 2},
        {"BackStyle", 2}, {"BorderStyle", -1}, {"BackColor", 0x01000000},
    };
    // The lambda copies name and value under the same names because structured bindings cannot be
    // captured directly before C++20.
    for (const auto& [name, value] : cases)
        EXPECT_EQ(
            errorOf([&, name = name, value = value] { o.let(QString::fromLatin1(name), value); }),
            380)
            << name << " " << value;
    // 70000 does not fit a 16-bit integer, so the conversion fails with error 6, overflow, before
    // the range check that gives 380 is reached.
    EXPECT_EQ(errorOf([&] { o.let(u"Alignment", int32_t(70000)); }), 6);
    // A refused value sends no notification, in contrast to an unknown ControlType, which is
    // ignored but still reported.
    EXPECT_EQ(changes.names, QStringList{});
    EXPECT_EQ(l->Alignment(), 0);
    EXPECT_EQ(l->BackStyle(), 1);
    EXPECT_EQ(l->BorderStyle(), 1);
    EXPECT_EQ(surfaceStyles(*l), std::make_pair(1, 1));

    // After the refusals a valid value still works; 2 means centred. The mask drops the vertical
    // flags, which are not the subject here.
    l->SetAlignment(2);
    EXPECT_EQ(l->Label()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

// Every property gets a value other than its default, because one left at its default would not be
// written and would be missing from the key list.
TEST_F(LabelTest, SavedSettingsKeepTheirWriteOrderAndLoadTheModeAfterTheStyles) {
    auto l = add("lblA");
    l->SetAlignment(1);
    l->SetBackColor(0x00C0FFC0);
    l->SetCaption("部署");
    l->Font()->setSize(12);
    l->SetTopMargin(60);
    l->SetLeftMargin(30);
    l->SetAppearance(0);
    l->SetBackStyle(0);
    l->SetBorderStyle(0);
    l->SetControlType(ectButton);
    l->SetEnabled(false);
    const ui::PropertyBag bag = doc.container->saveSettings(u"lblA");
    // ControlType is written ahead of the styles but must be applied after them on loading, so the
    // loader cannot simply follow the order of the keys.
    EXPECT_EQ(bag.keys(),
              (QStringList{"Alignment", "BackColor", "Caption", "Font", "ControlType", "TopMargin",
                           "LeftMargin", "Appearance", "BackStyle", "BorderStyle", "Enabled"}));
    // Through the text form, as a saved form holds it.
    const ui::PropertyBag stored = ui::PropertyBag::fromText(bag.toText());
    auto back = add("lblB", &stored);
    EXPECT_EQ(back->Alignment(), 1);
    EXPECT_EQ(back->BackColor(), 0x00C0FFC0);
    EXPECT_EQ(back->Caption(), "部署");
    EXPECT_EQ(back->Font()->size(), 12);
    EXPECT_EQ(back->TopMargin(), 60);
    EXPECT_EQ(back->LeftMargin(), 30);
    EXPECT_EQ(back->Appearance(), 0);
    EXPECT_EQ(back->ControlType(), ectButton);
    EXPECT_FALSE(back->Enabled());
    // The stored styles are checked, not the surface: in button mode the surface shows 0 for both
    // whatever was saved.
    EXPECT_EQ(back->BackStyle(), 0);
    EXPECT_EQ(back->BorderStyle(), 0);

    // Saved in label mode with the styles 1, it shows them.
    l->SetBackStyle(1);
    l->SetBorderStyle(1);
    l->SetControlType(ectLabel);
    const ui::PropertyBag labelBag = doc.container->saveSettings(u"lblA");
    // Label mode is the default, so the entry is left out and the reloaded control must become a
    // label without being told.
    EXPECT_FALSE(labelBag.contains("ControlType"));
    EXPECT_EQ(surfaceStyles(*add("lblC", &labelBag)), std::make_pair(1, 1));
}

}  // namespace

// The button is made when the label first needs it. Whatever the label was given before, the
// button then looks as one made with the label and given the same, and Tab reaches it where
// it would have been.
TEST_F(LabelTest, ButtonMadeLateLooksAndTabsAsOneMadeWithTheLabel) {
    // One set of property values, given alike to both labels of a pair.
    struct Look {
        const char* caption;
        double size;
        bool bold;
        int32_t backColor;
        bool enabled;
        float width, height;
    };
    // The rows cover the default colour, a bold font on yellow, an empty caption on a disabled
    // button, and a caption too long for its width.
    const Look looks[] = {
        {"保存", 9.75, false, int32_t(ui::syscolor::ButtonFace), true, 1440, 360},
        {"読込 ファイル", 14, true, 0x0000FFFF, true, 2000, 500},
        {"", 10, false, 0x00FF0000, false, 900, 300},
        {"長い見出しが折り返されずに切れる", 12, false, 0x00C0C0C0, false, 700, 240},
    };
    doc.widget->show();
    int n = 0;
    for (const Look& look : looks) {
        SCOPED_TRACE(look.caption);
        auto early = add(QStringLiteral("early%1").arg(n));
        // This call makes the button before any property is set. It is the only difference between
        // the two labels, so whatever differs later comes from the late making.
        early->Command();
        auto late = add(QStringLiteral("late%1").arg(n));
        for (const auto& l : {early, late}) {
            ui::ExtenderRef e = doc.extender(l == early ? QStringLiteral("early%1").arg(n)
                                                        : QStringLiteral("late%1").arg(n));
            e->move(0, 0, look.width, look.height);
            e->let(u"Caption", QString::fromUtf8(look.caption));
            l->Font()->setSize(look.size);
            l->Font()->setBold(look.bold);
            e->let(u"BackColor", look.backColor);
            e->let(u"Enabled", look.enabled);
            // The mode is set last, when caption, font, colour and Enabled are already in place.
            // The late button must therefore pick all of them up from the label as it is made.
            e->let(u"ControlType", int32_t(ectButton));
        }
        ++n;
        QPushButton* a = early->Command();
        QPushButton* b = late->Command();
        EXPECT_EQ(b->text(), a->text());
        EXPECT_EQ(b->font(), a->font());
        EXPECT_EQ(b->palette().color(QPalette::Button), a->palette().color(QPalette::Button));
        EXPECT_EQ(b->isEnabled(), a->isEnabled());
        EXPECT_EQ(b->geometry(), a->geometry());
        // Comparing the painted images catches differences that the single properties above do not
        // cover.
        EXPECT_EQ(late->surface()->grab().toImage(), early->surface()->grab().toImage());
    }

    // A button, a label turned into a button after the next control was placed, a button.
    auto first = doc.container->add(yCommandButton::kClassId, "cmdFirst");
    // Placed between the two buttons while it is still a label. Its own button is made after
    // cmdLast exists, and Qt puts a new widget at the end of the focus chain, so without a
    // correction Tab would reach it last.
    auto label = add("lblMiddle");
    auto last = doc.container->add(yCommandButton::kClassId, "cmdLast");
    label->SetControlType(ectButton);
    auto nextTabStop = [](QWidget* w) {
        // The focus chain is a ring that also holds widgets Tab skips, hence the test of the
        // policy. The loop ends only if some widget in the ring takes Tab focus, which the buttons
        // here do.
        do w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    auto buttonOf = [](const ui::ExtenderRef& e) {
        return std::dynamic_pointer_cast<yCommandButton>(e->control())->Command();
    };
    EXPECT_EQ(nextTabStop(buttonOf(first)), label->Command());
    EXPECT_EQ(nextTabStop(label->Command()), buttonOf(last));
    // The text label must not become a stop of its own between the buttons.
    EXPECT_EQ(label->Label()->focusPolicy(), Qt::NoFocus);
}

// Until something asks for its text label, a label paints its caption on its surface. Whatever
// it is given, it looks as a label whose text label was made with it, before and after the
// text label is made late.
TEST_F(LabelTest, CaptionPaintedOnTheSurfaceLooksAsTheTextLabel) {
    struct Look {
        const char* caption;
        int16_t alignment;
        const char* fontName;
        double size;
        bool bold, italic;
        int32_t backColor;
        int16_t backStyle, borderStyle, appearance;
        int32_t topMargin, leftMargin;
        float width, height;  // in the container's millimetres
        bool enabled;         // the window's
        bool wasAButton;      // shown as a button first
    };
    // The cast is needed because a braced initializer does not allow narrowing to the struct's
    // signed field.
    const int32_t face = int32_t(ui::syscolor::ButtonFace);
    // Besides the plain rows there are captions that wrap, break at an LF, run from right to left,
    // hold a tab or overflow a small box. The others bring in negative margins, a disabled window,
    // a label that was a button before, and an empty caption.
    const Look looks[] = {
        {"名前", 0, "ＭＳ ゴシック", 14, false, false, face, 1, 1, 1, 0, 0, 40, 10, true, false},
        {"名前", 1, "ＭＳ ゴシック", 14, false, false, face, 1, 0, 0, 0, 0, 40, 10, true, false},
        {"名前", 2, "ＭＳ ゴシック", 9.75, false, false, 0x00C0FFC0, 1, 1, 0, 0, 0, 40, 10, true,
         false},
        {"長い見出しは折り返されて次の行に続きます wrapping words", 0, "ＭＳ 明朝", 12, true, false,
         0x0000FFFF, 0, 1, 1, 0, 0, 45, 25, true, false},
        {"長い見出しは折り返されて次の行に続きます wrapping words", 2, "Sans", 11, false, true,
         face, 1, 0, 1, 60, 30, 45, 25, true, false},
        {"二行の\n見出し", 1, "ＭＳ ゴシック", 10, false, false, 0x00FF0000, 0, 0, 1, -45, -60, 34,
         17, true, false},
        {"שלום עולם", 0, "Sans", 12, false, false, face, 1, 1, 0, 0, 0, 50, 11, true, false},
        {"tab\tand more text than fits in the box", 0, "Sans", 16, true, true, face, 1, 1, 1, 0, 0,
         20, 7, true, false},
        {"使用不可", 2, "ＭＳ ゴシック", 14, false, false, face, 1, 1, 1, 0, 0, 40, 10, false,
         false},
        {"ボタンだった", 0, "ＭＳ ゴシック", 14, false, false, 0x00C0C0C0, 1, 1, 1, 15, 15, 40, 10,
         true, true},
        {"", 0, "ＭＳ ゴシック", 14, false, false, face, 1, 1, 1, 0, 0, 40, 10, true, false},
    };
    doc.widget->show();
    int n = 0;
    for (const Look& look : looks) {
        SCOPED_TRACE(
            QStringLiteral("%1: %2").arg(n).arg(QString::fromUtf8(look.caption)).toStdString());
        const QString early = QStringLiteral("early%1").arg(n),
                      late = QStringLiteral("late%1").arg(n);
        ++n;
        // Label is called on this one at once, so its text label exists before any property is
        // given. The other must not be asked for its label until its painted form has been
        // compared.
        auto withLabel = add(early);
        ASSERT_NE(withLabel->Label(), nullptr);
        auto painted = add(late);
        for (const QString& name : {early, late}) {
            ui::ExtenderRef e = doc.extender(name);
            auto l = std::dynamic_pointer_cast<yLabel>(e->control());
            // Makes the button and clears the surface styles first, so that the return to label
            // mode below has something to undo.
            if (look.wasAButton) e->let(u"ControlType", int32_t(ectButton));
            e->move(0, 0, look.width, look.height);
            e->let(u"Caption", QString::fromUtf8(look.caption));
            e->let(u"Alignment", look.alignment);
            // The painted one as start-up gives it the layout's font, in one change.
            if (name == early) {
                l->Font()->setName(QString::fromUtf8(look.fontName));
                l->Font()->setSize(look.size);
            } else {
                // Name and size change together here but in two steps above; the result must look
                // the same either way.
                l->Font()->setNameAndSize(QString::fromUtf8(look.fontName), look.size);
            }
            l->Font()->setBold(look.bold);
            l->Font()->setItalic(look.italic);
            e->let(u"BackColor", look.backColor);
            e->let(u"BackStyle", look.backStyle);
            e->let(u"BorderStyle", look.borderStyle);
            e->let(u"Appearance", look.appearance);
            // The margins come after the move, because a resize would take away the shift they
            // cause.
            e->let(u"TopMargin", look.topMargin);
            e->let(u"LeftMargin", look.leftMargin);
            // Label mode is assigned last, which puts the stored styles on the surface and ends
            // the button state of the row that began with it.
            e->let(u"ControlType", int32_t(ectLabel));
        }
        // Disabling the window greys the captions of both labels at once. It is undone at the end
        // of the row, as the next row uses the same window.
        doc.widget->setEnabled(look.enabled);
        const QImage expected = withLabel->surface()->grab().toImage();
        EXPECT_EQ(painted->surface()->grab().toImage(), expected) << "painted on the surface";
        // The first call that makes the text label of the painted control. The image above had to
        // be taken before it, since from here on the control may show its caption through the
        // child.
        QLabel* made = painted->Label();
        EXPECT_EQ(made->text(), withLabel->Label()->text());
        EXPECT_EQ(made->geometry(), withLabel->Label()->geometry());
        EXPECT_EQ(made->isHidden(), withLabel->Label()->isHidden());
        // Compared again to show that the caption is not drawn twice, by the surface and by the
        // new label, and has not moved.
        EXPECT_EQ(painted->surface()->grab().toImage(), expected) << "text label made late";
        doc.widget->setEnabled(true);
    }
}
