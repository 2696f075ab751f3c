// The command button on a real host: a new button's empty caption, the button filling the
// control at every size, Click from a real mouse click, Enabled with its saved setting, and the
// three saved settings.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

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

}  // namespace
