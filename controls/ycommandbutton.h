// yCommandButton: one command button, Command, that always fills the control, so that a document
// can create a button by class name, size it freely and hand its click on. Its three properties
// live in the button, which the control's surface paints until the button itself is needed.
#pragma once

#include <QString>

#include "automation/object.h"
#include "control_common.h"
#include "ui/font.h"
#include "ui/user_control.h"

class QPushButton;

namespace yflControls {

class CommandSurface;

class yCommandButton : public ui::UserControl {
public:
    static inline const QString kClassId = QStringLiteral("yflControls.yCommandButton");

    yCommandButton();
    ~yCommandButton() override;

    const automation::ClassInfo& classInfo() const override;

    // The button, made now if the surface had none yet.
    QPushButton* Command() const;

    QString Caption() const;
    void SetCaption(const QString& caption);
    bool Enabled() const;
    void SetEnabled(bool on);
    // The live font object of the button.
    ui::FontRef Font() const { return mFont.font(); }
    void SetFont(ui::FontRef font);

    void InitProperties() override;
    void ReadProperties(ui::PropertyBag& bag) override;
    void WriteProperties(ui::PropertyBag& bag) override;
    void Resize() override;

private:
    // The surface, which makes the button when something needs it.
    CommandSurface* mCommand;
    ControlFont mFont;
};

}  // namespace yflControls
