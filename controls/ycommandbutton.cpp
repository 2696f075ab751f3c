// yCommandButton: the button's properties with their notifications, its click, the saved
// settings and the member table scripts see.
#include "ycommandbutton.h"

#include <QKeyEvent>
#include <QPushButton>

#include "ui/surface.h"
#include "ui/values.h"

namespace yflControls {

using automation::ObjectRef;
using automation::Variant;

namespace {

// Enter on the focused button presses it, as on the desktop these screens were made for; the
// toolkit gives that only to the buttons of dialogs. Space presses it as it always does.
class EnterPresses : public QObject {
public:
    explicit EnterPresses(QPushButton* button) : QObject(button), button_(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != button_ || event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        if (!key->isAutoRepeat() && button_->isEnabled()) button_->click();
        return true;
    }

private:
    QPushButton* button_;
};

}  // namespace

yCommandButton::yCommandButton()
    : mFont(*this, [this](const QFont& font) { mCommand->setFont(font); }) {
    // The design caption goes when the control is created or loaded.
    mCommand = new QPushButton(QStringLiteral("Command1"), surface());
    mCommand->setObjectName(QStringLiteral("Command"));
    mCommand->setGeometry(surface()->rect());
    QObject::connect(mCommand, &QPushButton::clicked, mCommand,
                     [this] { raiseEvent(QStringLiteral("Click")); });
    mCommand->installEventFilter(new EnterPresses(mCommand));
    mFont.show(ui::Font::create(QStringLiteral("ＭＳ Ｐゴシック"), 9, ui::Font::kShiftJisCharset));
}

yCommandButton::~yCommandButton() {
    // The button goes with the surface when the window went first.
    if (hasSurface() && mCommand) QObject::disconnect(mCommand, nullptr, mCommand, nullptr);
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
    placeChild(mCommand, 0, 0, scaleWidth(), scaleHeight());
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
    return mCommand->isEnabledTo(surface());
}

void yCommandButton::SetEnabled(bool on) {
    mCommand->setEnabled(on);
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
