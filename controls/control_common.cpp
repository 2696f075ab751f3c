// The font watching and the Font property shared by the data-entry controls, and the events a
// surface hands on to the widget inside it.
#include "control_common.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace yflControls {

using automation::Error;
using automation::Variant;
namespace errc = automation::errc;

int16_t keptShort(const Variant& v, int16_t before) {
    try {
        return automation::toInteger(v);
    } catch (const Error&) {
        // Only the conversion's own Error ends here; any other exception goes on to the caller.
        return before;
    }
}

ControlFont::ControlFont(ui::UserControl& owner, std::function<void(const QFont&)> apply)
    : owner_(owner), apply_(std::move(apply)) {}

ControlFont::~ControlFont() {
    // The font is shared and can outlive this object, while its handler holds `this`: left
    // connected, a later change of the font would call into a destroyed object.
    if (font_ && listener_) font_->disconnectEvents(listener_);
}

void ControlFont::watch(ui::FontRef font) {
    // The old font is let go before font_ is replaced. Otherwise a change to it would still run
    // the handler, which would apply the new font, and assigning the same font twice would report
    // each change twice.
    if (font_ && listener_) font_->disconnectEvents(listener_);
    font_ = std::move(font);
    listener_ = font_->connectEvents([this](const QString& event, automation::Args) {
        if (event != QLatin1String("FontChanged")) return;
        // Applied before the host is told, so the host finds the children already showing the
        // change.
        apply_(font_->toQFont());
        owner_.PropertyChanged(QStringLiteral("Font"));
    });
}

void ControlFont::show(ui::FontRef font) {
    watch(std::move(font));
    // Reads the member, since the parameter was moved from in the line before.
    apply_(font_->toQFont());
}

void ControlFont::set(ui::FontRef font) {
    // Refused before watch() runs, so the font in use stays watched and shown.
    if (!font) throw Error(errc::InvalidPropertyValue);
    show(std::move(font));
    owner_.PropertyChanged(QStringLiteral("Font"));
}

ui::FontRef savedFont(ui::PropertyBag& bag, const ui::FontRef& ambientFont) {
    const Variant font =
        bag.ReadProperty(QStringLiteral("Font"), Variant(automation::ObjectRef(ambientFont)));
    auto f = font.isObject() ? std::dynamic_pointer_cast<ui::Font>(font.objectValue()) : nullptr;
    return f ? f : ambientFont;
}

ui::FontRef fontArg(const Variant& v) {
    if (!v.isObject()) throw Error(errc::ObjectRequired);
    auto font = std::dynamic_pointer_cast<ui::Font>(v.objectValue());
    // Nothing is an object value holding a null pointer: it passes here and is returned as null,
    // for set() to refuse.
    if (!font && v.objectValue()) throw Error(errc::TypeMismatch);
    return font;
}

void PassedOnEvent::note(const QEvent* event, bool handled) {
    const bool moveWithoutButton =
        event->type() == QEvent::MouseMove &&
        static_cast<const QMouseEvent*>(event)->buttons() == Qt::NoButton;
    // Handled but ignored counts as passed on, as the toolkit sees it. A handled and accepted
    // event stores None, which wipes an earlier note.
    type_ = (!handled || !event->isAccepted()) && !moveWithoutButton ? event->type() : QEvent::None;
}

bool isMouseEvent(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

void sendMouseCopy(QWidget* to, const QMouseEvent& m, const QPointF& at) {
    QMouseEvent copy(m.type(), at, m.scenePosition(), m.globalPosition(), m.button(), m.buttons(),
                     m.modifiers(), m.pointingDevice());
    // The constructor takes no time, so it is set separately.
    copy.setTimestamp(m.timestamp());
    QCoreApplication::sendEvent(to, &copy);
}

void sendEnter(QWidget* w, const QEnterEvent& enter) {
    // The widget lies at the surface's origin: the surface's point is the widget's.
    QEnterEvent copy(enter.position(), enter.scenePosition(), enter.globalPosition());
    const QPointer<QWidget> alive(w);
    QCoreApplication::sendEvent(w, &copy);
    // The enter handler may delete the widget, so `alive` is tested before `w` is touched.
    if (!alive || !w->testAttribute(Qt::WA_Hover)) return;
    QHoverEvent hover(QEvent::HoverEnter, enter.position(), enter.globalPosition(), QPointF(-1, -1),
                      QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(w, &hover);
}

void sendLeave(QWidget* w) {
    QEvent leave(QEvent::Leave);
    const QPointer<QWidget> alive(w);
    QCoreApplication::sendEvent(w, &leave);
    if (!alive || !w->testAttribute(Qt::WA_Hover)) return;
    // A leave event carries no position, so the cursor's present place serves as the hover's old
    // one.
    const QPointF last = w->mapFromGlobal(QCursor::pos());
    QHoverEvent hover(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), last,
                      QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(w, &hover);
}

}  // namespace yflControls
