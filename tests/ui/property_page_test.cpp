// The designer's property pages: selection, the changed flag, Apply, OK and Cancel, with a page
// that edits a control's Caption by name through a real text box.
#include "ui/property_page.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "ui/units.h"
#include "ui_test_support.h"

using namespace ui;
using automation::Variant;

namespace {

class CaptionPage : public PropertyPage {
public:
    QLineEdit* txtCaption = new QLineEdit(surface());
    int applied = 0;

    CaptionPage() {
        setCaption(QStringLiteral("プロパティ"));
        // Whatever changes the text lets the user apply, the page's own filling included.
        QObject::connect(txtCaption, &QLineEdit::textChanged, [this] { setChanged(true); });
    }
    const automation::ClassInfo& classInfo() const override {
        static const automation::ClassInfo info(QStringLiteral("CaptionPage"), {});
        return info;
    }
    void SelectionChanged() override {
        txtCaption->setText(
            SelectedControls().front()->get(QStringLiteral("Caption")).stringValue());
    }
    void ApplyChanges() override {
        ++applied;
        SelectedControls().front()->let(QStringLiteral("Caption"), Variant(txtCaption->text()));
    }
};

struct Designer {
    std::shared_ptr<uitest::Probe> first = std::make_shared<uitest::Probe>();
    std::shared_ptr<uitest::Probe> second = std::make_shared<uitest::Probe>();
    std::shared_ptr<CaptionPage> page = std::make_shared<CaptionPage>();
    PropertyPageDialog dialog;

    Designer() {
        first->caption = QStringLiteral("氏名");
        second->caption = QStringLiteral("other");
        dialog.addPage(page);
        dialog.setSelection({first, second});
        dialog.show();
    }
};

}  // namespace

TEST(PropertyPages, ApplyWritesTheEditedValueToTheFirstSelectedControl) {
    Designer d;
    EXPECT_EQ(d.page->txtCaption->text(), "氏名");
    EXPECT_EQ(d.page->surface()->size(), QSize(395, 233));  // 5925 x 3495 twips
    // Filling the page counts as a change, as the page's own notifications say.
    EXPECT_TRUE(d.page->Changed());
    EXPECT_TRUE(d.dialog.applyButton()->isEnabled());

    d.page->txtCaption->selectAll();
    QTest::keyClicks(d.page->txtCaption, QStringLiteral("Name"));
    QTest::mouseClick(d.dialog.applyButton(), Qt::LeftButton);
    EXPECT_EQ(d.first->caption, "Name");
    EXPECT_EQ(d.second->caption, "other");
    EXPECT_FALSE(d.page->Changed());
    EXPECT_FALSE(d.dialog.applyButton()->isEnabled());
    EXPECT_TRUE(d.dialog.isVisible());

    // OK with nothing changed applies nothing and closes.
    QTest::mouseClick(d.dialog.okButton(), Qt::LeftButton);
    EXPECT_EQ(d.page->applied, 1);
    EXPECT_FALSE(d.dialog.isVisible());
}

TEST(PropertyPages, CancelDropsTheChangesAndOkAppliesThem) {
    {
        Designer d;
        QTest::keyClicks(d.page->txtCaption, QStringLiteral("!"));
        QTest::mouseClick(d.dialog.cancelButton(), Qt::LeftButton);
        EXPECT_EQ(d.page->applied, 0);
        EXPECT_EQ(d.first->caption, "氏名");
        EXPECT_EQ(d.dialog.result(), QDialog::Rejected);
    }
    Designer d;
    QTest::keyClicks(d.page->txtCaption, QStringLiteral("!"));
    QTest::mouseClick(d.dialog.okButton(), Qt::LeftButton);
    EXPECT_EQ(d.first->caption, "氏名!");
    EXPECT_EQ(d.dialog.result(), QDialog::Accepted);
}
