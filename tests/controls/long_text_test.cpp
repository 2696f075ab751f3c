// Texts at and past the longest a control shows: the longest value, caption and selected text
// show in full, one character more is refused with the property's name and the control keeps
// what it had; a long run of text without a place to break shows like any other text.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <functional>
#include <vector>

#include "automation/error.h"
#include "automation/limits.h"
#include "controls/register_lcb.h"
#include "controls/ycommandbutton.h"
#include "controls/ylabel.h"
#include "controls_test_support.h"

using namespace yflControls;
using automation::Variant;
using automation::limits::kMaxShownText;

namespace {

// The error of f (number and text), or 0 and "" when it succeeds.
std::pair<int, QString> failureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const automation::Error& e) {
        return {e.number(), e.description()};
    }
    return {0, QString()};
}

class LongText : public ::testing::Test {
protected:
    void SetUp() override { RegisterLabelComboButton(); }

    template <class T>
    std::shared_ptr<T> add(const QString& classId, const QString& name) {
        ui::ExtenderRef e = doc.container->add(classId, name);
        e->setVisible(true);
        return std::dynamic_pointer_cast<T>(e->control());
    }

    controlstest::Document doc;
    // Letters without a space: no place to break a line anywhere in them.
    const QString longest = QString(kMaxShownText, u'x');
    const QString tooLong = QString(kMaxShownText + 1, u'y');
};

TEST_F(LongText, FieldShowsTheLongestValueAndRefusesALongerOneWhole) {
    auto f = doc.addField(QStringLiteral("txtLong"));
    doc.extender(QStringLiteral("txtLong"))->setVisible(true);
    doc.widget->show();
    f->SetValue(Variant(QStringLiteral("short")));

    auto [number, text] = failureOf([&] { f->SetValue(Variant(tooLong)); });
    EXPECT_EQ(number, automation::errc::InvalidPropertyValue);
    EXPECT_TRUE(text.contains(u"Value") && text.contains(QString::number(kMaxShownText + 1)))
        << text.toStdString();
    EXPECT_EQ(f->Text(), QStringLiteral("short"));
    EXPECT_EQ(f->Value().stringValue(), QStringLiteral("short"));

    f->SetValue(Variant(longest));
    f->TextBox()->repaint();
    EXPECT_EQ(f->Text(), longest);
    // A word break is still a word break once the long text is gone.
    f->SetValue(Variant(QStringLiteral("a b")));
    EXPECT_EQ(f->TextBox()->wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);

    EXPECT_EQ(failureOf([&] { f->SetCaption(tooLong); }).first,
              automation::errc::InvalidPropertyValue);
    EXPECT_EQ(f->Caption(), QString());
}

TEST_F(LongText, SelectedTextMayNotMakeTheFieldLongerThanTheLongest) {
    auto f = doc.addField(QStringLiteral("txtSel"));
    f->SetValue(Variant(QString(kMaxShownText - 1, u'x')));
    f->SetSelStart(0);
    f->SetSelLength(2);
    // Replacing two characters by four makes the text one longer than it may be.
    auto [number, text] = failureOf([&] { f->SetSelText(QStringLiteral("abcd")); });
    EXPECT_EQ(number, automation::errc::InvalidPropertyValue);
    EXPECT_TRUE(text.contains(QString::number(kMaxShownText + 1))) << text.toStdString();
    EXPECT_EQ(f->Text().size(), kMaxShownText - 1);
    f->SetSelText(QStringLiteral("abc"));
    EXPECT_EQ(f->Text().size(), kMaxShownText);
    EXPECT_TRUE(f->Text().startsWith(u"abcx"));
}

TEST_F(LongText, CaptionsOfLabelsAndButtonsShowTheLongestAndRefuseLonger) {
    auto label = add<yLabel>(yLabel::kClassId, QStringLiteral("lblLong"));
    auto button = add<yCommandButton>(yCommandButton::kClassId, QStringLiteral("btnLong"));
    doc.widget->show();
    label->SetControlType(ectLabel);
    label->SetCaption(QStringLiteral("before"));
    button->SetCaption(QStringLiteral("before"));

    const std::vector<std::function<void(const QString&)>> setters = {
        [&](const QString& t) { label->SetCaption(t); },
        [&](const QString& t) { button->SetCaption(t); }};
    for (const auto& set : setters) {
        auto [number, text] = failureOf([&] { set(tooLong); });
        EXPECT_EQ(number, automation::errc::InvalidPropertyValue);
        EXPECT_TRUE(text.contains(u"Caption")) << text.toStdString();
    }
    EXPECT_EQ(label->Caption(), QStringLiteral("before"));
    EXPECT_EQ(button->Caption(), QStringLiteral("before"));

    label->SetCaption(longest);
    button->SetCaption(longest);
    label->Label()->repaint();
    button->surface()->repaint();
    EXPECT_EQ(label->Caption(), longest);
    EXPECT_EQ(button->Caption(), longest);
}

}  // namespace
