// yCommandButton: the button's properties with their notifications, its click, the saved
// settings and the member table scripts see.
#include "ycommandbutton.h"

#include <QPushButton>

#include "automation/error.h"
#include "ui/surface.h"
#include "ui/values.h"

namespace yflControls {

using automation::Args;
using automation::Error;
using automation::ObjectRef;
using automation::Variant;
namespace errc = automation::errc;

yCommandButton::yCommandButton() {
    // The design caption goes when the control is created or loaded.
    mCommand = new QPushButton(QStringLiteral("Command1"), surface());
    mCommand->setObjectName(QStringLiteral("Command"));
    mCommand->setGeometry(surface()->rect());
    QObject::connect(mCommand, &QPushButton::clicked, mCommand,
                     [this] { raiseEvent(QStringLiteral("Click")); });
    WatchFont(ui::Font::create(QStringLiteral("ＭＳ Ｐゴシック"), 9, ui::Font::kShiftJisCharset));
    mCommand->setFont(mFont->toQFont());
}

yCommandButton::~yCommandButton() {
    if (mCommand) QObject::disconnect(mCommand, nullptr, mCommand, nullptr);
    if (mFont && mFontListener) mFont->disconnectEvents(mFontListener);
}

void yCommandButton::InitProperties() {
    SetCaption(QString());
    SetEnabled(true);
    SetFont(ambient().font);
}

void yCommandButton::ReadProperties(ui::PropertyBag& bag) {
    SetCaption(ui::textFromVariant(bag.ReadProperty(QStringLiteral("Caption"), QString())));
    SetEnabled(ui::boolFromVariant(bag.ReadProperty(QStringLiteral("Enabled"), true)));
    const ui::FontRef ambientFont = ambient().font;
    Variant font = bag.ReadProperty(QStringLiteral("Font"), Variant(ObjectRef(ambientFont)));
    auto f = font.isObject() ? std::dynamic_pointer_cast<ui::Font>(font.objectValue()) : nullptr;
    SetFont(f ? f : ambientFont);
}

void yCommandButton::WriteProperties(ui::PropertyBag& bag) {
    bag.WriteProperty(QStringLiteral("Caption"), Caption(), QString());
    bag.WriteProperty(QStringLiteral("Enabled"), Enabled(), true);
    bag.WriteProperty(QStringLiteral("Font"), ObjectRef(mFont), ObjectRef(ambient().font));
}

void yCommandButton::Resize() {
    placeChild(mCommand, 0, 0, scaleWidth(), scaleHeight());
}

void yCommandButton::WatchFont(ui::FontRef font) {
    if (mFont && mFontListener) mFont->disconnectEvents(mFontListener);
    mFont = std::move(font);
    mFontListener = mFont->connectEvents([this](const QString& event, Args) {
        if (event != QLatin1String("FontChanged")) return;
        mCommand->setFont(mFont->toQFont());
        PropertyChanged(QStringLiteral("Font"));
    });
}

QString yCommandButton::Caption() const {
    return mCommand->text();
}

void yCommandButton::SetCaption(const QString& caption) {
    mCommand->setText(caption);
    PropertyChanged(QStringLiteral("Caption"));
}

bool yCommandButton::Enabled() const {
    return mCommand->isEnabledTo(surface());
}

void yCommandButton::SetEnabled(bool on) {
    mCommand->setEnabled(on);
    PropertyChanged(QStringLiteral("Enabled"));
}

void yCommandButton::SetFont(ui::FontRef font) {
    if (!font) throw Error(errc::InvalidPropertyValue);
    WatchFont(std::move(font));
    mCommand->setFont(mFont->toQFont());
    PropertyChanged(QStringLiteral("Font"));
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
            M::objectProperty(
                "Font", [](yCommandButton& b) { return Variant(ObjectRef(b.Font())); },
                [](yCommandButton& b, const Variant& v) {
                    if (!v.isObject()) throw Error(errc::ObjectRequired);
                    auto font = std::dynamic_pointer_cast<ui::Font>(v.objectValue());
                    if (!font && v.objectValue()) throw Error(errc::TypeMismatch);
                    b.SetFont(font);
                }),
        });
    return info;
}

}  // namespace yflControls
