// The label's property page in the designer's real page dialog: its controls and places, the
// reading order on a selection change, the apply order with ControlType last, the changed flag,
// the first selected control only, and a margin that is not a whole number.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <optional>
#include <vector>

#include "controls/ppylabel.h"
#include "controls/register_lcb.h"
#include "controls/ylabel.h"
#include "controls_test_support.h"
#include "ui/surface.h"
#include "ui/units.h"

using namespace yflControls;
using automation::ObjectRef;

namespace {

// Shows a label property page in a dialog and compares its inputs with the labels behind it.
// Selecting labels fills the inputs, simulated key, mouse and input-method events edit them, and
// applying writes them back to the first label. A ChangeLog attached after the selection therefore
// records just what applying writes. Expected places are given in twips; each edge is converted to
// pixels by itself and the size is the difference of two edges, so neighbours sharing an edge in
// twips share it in pixels too.
QRect twips(int left, int top, int width, int height) {
    auto px = [](int t) { return ui::toWholePixels(t, ui::ScaleMode::Twips); };
    return QRect(px(left), px(top), px(left + width) - px(left), px(top + height) - px(top));
}

// Members are destroyed in reverse order, so the dialog goes before the ScopedDialogs and before
// the document whose labels were selected in it.
class PropertyPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterLabelComboButton();
        page = std::make_shared<ppyLabel>();
        dialog.addPage(page);
        dialog.show();
    }

    std::shared_ptr<yLabel> add(const QString& name) {
        return std::dynamic_pointer_cast<yLabel>(
            doc.container->add(yLabel::kClassId, name)->control());
    }
    // The order of the arguments is kept, which decides the label that counts as the first
    // selected.
    void select(std::initializer_list<std::shared_ptr<yLabel>> labels) {
        std::vector<ObjectRef> selection(labels.begin(), labels.end());
        dialog.setSelection(selection);
    }
    // Selecting all first makes the committed text replace the old text instead of being inserted
    // into it. sendEvent delivers at once, so the box holds the new text on return.
    void typeInto(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        // Japanese text arrives through the input method, as committed text.
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QApplication::sendEvent(box, &typed);
    }

    controlstest::Document doc;
    ui::ScopedDialogs dialogs;
    ui::PropertyPageDialog dialog;
    std::shared_ptr<ppyLabel> page;
};

TEST_F(PropertyPageTest, ThePageHasItsCaptionSizeControlsAndPlaces) {
    EXPECT_EQ(page->caption(), "プロパティ");
    EXPECT_EQ(page->surface()->size(), twips(0, 0, 5925, 3495).size());
    struct Case {
        const char* name;
        QStringList texts;  // a label's text, or a list's items
        QRect place;
    };
    const std::vector<Case> labels = {
        {"lblAlignment", {"Alignment:"}, twips(90, 120, 2700, 240)},
        {"lblCaption", {"Caption:"}, twips(90, 770, 2700, 240)},
        {"lblTopMargin", {"TopMargin:"}, twips(90, 1420, 2700, 240)},
        {"lblLeftMargin", {"LeftMargin:"}, twips(90, 2070, 2700, 240)},
        {"lblAppearance", {"Appearance:"}, twips(90, 2720, 2700, 240)},
        {"lblBackStyle", {"BackStyle:"}, twips(3000, 120, 2700, 240)},
        {"lblBorderStyle", {"BorderStyle:"}, twips(3000, 770, 2700, 240)},
        {"lblControlType", {"ControlType:"}, twips(3000, 1420, 2700, 240)},
    };
    // The lists do not share one grid: cboAppearance and cboBackStyle stand 15 twips, one pixel at
    // 96 dpi, to the right of their column's other list.
    const std::vector<Case> lists = {
        {"cboAlignment", {"0-左揃え", "1-右揃え", "2-中央揃え"}, twips(90, 370, 2700, 300)},
        {"cboAppearance", {"0-フラット", "1-3D"}, twips(105, 2985, 2700, 300)},
        {"cboBackStyle", {"0-透明", "1-不透明"}, twips(3015, 375, 2700, 300)},
        {"cboBorderStyle", {"0-なし", "1-実線"}, twips(3000, 1020, 2700, 300)},
        {"cboControlType", {"1-ラベル", "2-ボタン"}, twips(3000, 1665, 2700, 300)},
    };
    const std::vector<std::pair<const char*, QRect>> boxes = {
        {"txtCaption", twips(90, 1020, 2700, 330)},
        {"txtTopMargin", twips(90, 1670, 2700, 330)},
        {"txtLeftMargin", twips(90, 2320, 2700, 330)},
    };
    QWidget* s = page->surface();
    for (const Case& c : labels) {
        // The lookup goes by object name, so renaming a control breaks it. The ASSERT ends the
        // test before a null is dereferenced.
        auto* w = s->findChild<QLabel*>(c.name);
        ASSERT_TRUE(w) << c.name;
        EXPECT_EQ(w->text(), c.texts.front());
        EXPECT_EQ(w->geometry(), c.place) << c.name;
    }
    for (const Case& c : lists) {
        auto* w = s->findChild<QComboBox*>(c.name);
        ASSERT_TRUE(w) << c.name;
        QStringList items;
        for (int i = 0; i < w->count(); ++i) items << w->itemText(i);
        EXPECT_EQ(items, c.texts) << c.name;
        EXPECT_FALSE(w->isEditable()) << c.name;
        EXPECT_EQ(w->geometry(), c.place) << c.name;
    }
    for (const auto& [name, place] : boxes) {
        auto* w = s->findChild<QLineEdit*>(name);
        ASSERT_TRUE(w) << name;
        EXPECT_EQ(w->geometry(), place) << name;
        // Only the two margin boxes are right-aligned. The names are char pointers, so they are
        // wrapped to compare their characters rather than their addresses.
        const bool right = QLatin1String(name) != QLatin1String("txtCaption");
        EXPECT_EQ(bool(w->alignment() & Qt::AlignRight), right) << name;
    }
    EXPECT_FALSE(page->Changed());
}

TEST_F(PropertyPageTest, ASelectionIsReadInOrderAndMarksThePageChanged) {
    auto l = add("lblA");
    l->SetControlType(ectButton);
    l->SetBorderStyle(0);
    l->SetAppearance(0);
    l->SetLeftMargin(45);
    l->SetTopMargin(120);
    l->SetCaption("部署名");
    l->SetAlignment(2);

    // Both signals fire only on a real change, so every value must differ from what the page
    // showed before. That index 0 of cboBorderStyle is logged shows that the list did not stand at
    // 0 until then.
    QStringList order;
    for (QComboBox* list : page->surface()->findChildren<QComboBox*>())
        QObject::connect(list, &QComboBox::currentIndexChanged,
                         [&order, list] { order << list->objectName(); });
    for (QLineEdit* box : page->surface()->findChildren<QLineEdit*>())
        QObject::connect(box, &QLineEdit::textChanged,
                         [&order, box] { order << box->objectName(); });
    select({l});

    EXPECT_EQ(order,
              (QStringList{"cboControlType", "cboBorderStyle", "cboBackStyle", "cboAppearance",
                           "txtLeftMargin", "txtTopMargin", "txtCaption", "cboAlignment"}));
    // This list starts at 1, so the button form, 2-ボタン, sits at index 1. The other lists start at
    // 0, and there the index equals the value, as with Alignment 2 below.
    EXPECT_EQ(page->cboControlType->currentIndex(), 1);
    EXPECT_EQ(page->cboBorderStyle->currentIndex(), 0);
    // The test never writes BackStyle; 1 is the label's own starting value.
    EXPECT_EQ(page->cboBackStyle->currentIndex(), 1);
    EXPECT_EQ(page->cboAppearance->currentIndex(), 0);
    EXPECT_EQ(page->txtLeftMargin->text(), "45");
    EXPECT_EQ(page->txtTopMargin->text(), "120");
    EXPECT_EQ(page->txtCaption->text(), "部署名");
    EXPECT_EQ(page->cboAlignment->currentIndex(), 2);
    // Filling the page counts as a change, and lets the user apply.
    EXPECT_TRUE(page->Changed());
    EXPECT_TRUE(dialog.applyButton()->isEnabled());
}

TEST_F(PropertyPageTest, ApplyWritesInOrderWithControlTypeLast) {
    auto l = add("lblA");
    select({l});
    controlstest::ChangeLog changes(*l);

    // The user picks the button form and types a caption, with the keyboard.
    page->cboControlType->setFocus();
    // Down moves the list from index 0, the label form, to index 1.
    QTest::keyClick(page->cboControlType, Qt::Key_Down);
    EXPECT_EQ(page->cboControlType->currentIndex(), 1);
    typeInto(page->txtCaption, "保存");
    typeInto(page->txtTopMargin, "30");
    QTest::mouseClick(dialog.applyButton(), Qt::LeftButton);

    // Applying writes all eight properties, although only three were edited. The comparison is
    // case-sensitive, so the last name must arrive in lower case.
    EXPECT_EQ(changes.names, (QStringList{"BorderStyle", "BackStyle", "Appearance", "LeftMargin",
                                          "TopMargin", "Caption", "Alignment", "controltype"}));
    EXPECT_EQ(l->ControlType(), ectButton);
    EXPECT_EQ(l->Caption(), "保存");
    EXPECT_EQ(l->TopMargin(), 30);
    // The styles were stored first; the mode, written last, left the surface's at 0.
    EXPECT_EQ(l->BorderStyle(), 1);
    EXPECT_EQ(l->BackStyle(), 1);
    EXPECT_EQ(l->surface()->borderStyle(), 0);
    EXPECT_EQ(l->surface()->backStyle(), 0);
    EXPECT_FALSE(page->Changed());
    EXPECT_FALSE(dialog.applyButton()->isEnabled());
}

TEST_F(PropertyPageTest, OnlyTheFirstSelectedControlIsReadAndWritten) {
    auto first = add("lblA");
    auto second = add("lblB");
    first->SetCaption("first");
    second->SetCaption("second");
    select({first, second});
    EXPECT_EQ(page->txtCaption->text(), "first");

    // Applying also notifies for values that stay the same, so an empty log means the second label
    // was not written at all.
    controlstest::ChangeLog changes(*second);
    typeInto(page->txtCaption, "changed");
    page->apply();
    EXPECT_EQ(first->Caption(), "changed");
    EXPECT_EQ(second->Caption(), "second");
    EXPECT_EQ(changes.names, QStringList{});
}

TEST_F(PropertyPageTest, AMarginThatIsNotAWholeNumberIsRefusedBeforeAnythingIsWritten) {
    auto l = add("lblA");
    select({l});
    controlstest::ChangeLog changes(*l);
    typeInto(page->txtCaption, "new");
    typeInto(page->txtLeftMargin, "12.5");
    // The answer has to be waiting before apply runs, because the message box opens inside that
    // call.
    dialogs->answerMessageBox();
    page->apply();

    ASSERT_EQ(dialogs->calls().size(), 1u);
    EXPECT_EQ(dialogs->calls()[0].text, "LeftMargin には整数を入力してください。");
    EXPECT_EQ(dialogs->calls()[0].title, "プロパティ");
    // BorderStyle, BackStyle and Appearance come before LeftMargin in the write order, so their
    // absence here shows that the margin is checked before the first write, not when its turn
    // comes.
    EXPECT_EQ(changes.names, QStringList{});
    EXPECT_EQ(l->Caption(), "");
    EXPECT_EQ(page->txtLeftMargin->text(), "12.5") << "the text stays to be corrected";
    EXPECT_EQ(page->txtLeftMargin->selectedText(), "12.5");
}

// Outer blanks, a sign and full-width digits are accepted; a blank inside, a fraction, an exponent
// or a hex prefix is not. 2147483647 is the largest int32_t, and one more gives no value instead
// of wrapping round.
TEST(WholeNumber, MarginTexts) {
    const std::vector<std::pair<QString, std::optional<int32_t>>> cases = {
        {"120", 120},
        {" -5 ", -5},
        {"+7", 7},
        {"１２０", 120},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"12.5", std::nullopt},
        {"", std::nullopt},
        {"1e3", std::nullopt},
        {"abc", std::nullopt},
        {"1 2", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(WholeNumber(text), expected) << text.toStdString();
}

}  // namespace
