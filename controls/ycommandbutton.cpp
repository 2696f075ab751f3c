// yCommandButton: the button's properties with their notifications, its click, the saved
// settings and the member table scripts see.
#include "ycommandbutton.h"

#include <QPushButton>

#include "command_surface.h"
#include "ui/surface.h"
#include "ui/values.h"

namespace yflControls {

using automation::ObjectRef;
using automation::Variant;

// The control's surface is its button: one widget until the button itself is needed.
yCommandButton::yCommandButton()
    : UserControl([](ui::UserControl* owner, QWidget* parent) -> ui::Surface* {
          return new CommandSurface(owner, parent);
      }),
      mCommand(static_cast<CommandSurface*>(surface())),
      mFont(*this, [this](const QFont& font) { mCommand->setButtonFont(font); }) {
    // The design caption goes when the control is created or loaded.
    mCommand->setText(QStringLiteral("Command1"));
    // Each click holds the control while it runs: its procedure may remove the control.
    mCommand->setClicked([this] {
        const std::shared_ptr<automation::Object> keep = weak_from_this().lock();
        raiseEvent(QStringLiteral("Click"));
    });
    mFont.show(ui::Font::create(QStringLiteral("ＭＳ Ｐゴシック"), 9, ui::Font::kShiftJisCharset));
}

yCommandButton::~yCommandButton() {
    // The button goes with the surface when the window went first; until then its clicks
    // reach nobody.
    if (hasSurface()) mCommand->setClicked({});
}

QPushButton* yCommandButton::Command() const {
    return mCommand->button();
}

void yCommandButton::InitProperties() {
    SetCaption(QString());
    SetEnabled(true);
    SetFont(ambient().font);
}

void yCommandButton::ReadProperties(ui::PropertyBag& bag) {
    SetCaption(ui::textFromVariant(bag.ReadProperty(QStringLiteral("Caption"), QString())));
    SetEnabled(ui::boolFromVariant(bag.ReadProperty(QStringLiteral("Enabled"), true)));
    SetFont(savedFont(bag, ambient().font));
}

void yCommandButton::WriteProperties(ui::PropertyBag& bag) {
    bag.WriteProperty(QStringLiteral("Caption"), Caption(), QString());
    bag.WriteProperty(QStringLiteral("Enabled"), Enabled(), true);
    bag.WriteProperty(QStringLiteral("Font"), ObjectRef(mFont.font()), ObjectRef(ambient().font));
}

void yCommandButton::Resize() {
    if (mCommand->hasButton()) placeChild(mCommand->button(), 0, 0, scaleWidth(), scaleHeight());
}

QString yCommandButton::Caption() const {
    return mCommand->text();
}

void yCommandButton::SetCaption(const QString& caption) {
    ui::checkShownText(caption, QStringLiteral("Caption"));
    mCommand->setText(caption);
    PropertyChanged(QStringLiteral("Caption"));
}

bool yCommandButton::Enabled() const {
    return mCommand->buttonEnabled();
}

void yCommandButton::SetEnabled(bool on) {
    mCommand->setButtonEnabled(on);
    PropertyChanged(QStringLiteral("Enabled"));
}

void yCommandButton::SetFont(ui::FontRef font) {
    mFont.set(std::move(font));
}

const automation::ClassInfo& yCommandButton::classInfo() const {
    using M = automation::Members<yCommandButton>;
    static const automation::ClassInfo info(
        QStringLiteral("yCommandButton"),
        {
            M::property(
                "Caption", [](yCommandButton& b) { return Variant(b.Caption()); },
                [](yCommandButton& b, const Variant& v) { b.SetCaption(ui::textFromVariant(v)); }),
            M::property(
                "Enabled", [](yCommandButton& b) { return Variant(b.Enabled()); },
                [](yCommandButton& b, const Variant& v) { b.SetEnabled(ui::boolFromVariant(v)); }),
            fontProperty<yCommandButton>(),
        });
    return info;
}

}  // namespace yflControls
