// What the data-entry controls share: the live font object each of them watches, the Font
// property of their member tables and saved settings, the readers of saved settings by key, the
// 16-bit arguments of their properties and key events, and what passes between a control's
// surface and the widget inside it (the mark of an event the widget left to the surface, the
// copy of a mouse event the surface hands to the widget, and the mouse entering and leaving the
// widget where the toolkit does not know of it).
#pragma once

#include <QEvent>
#include <QFont>
#include <QPointF>
#include <QString>
#include <functional>

#include "automation/conversions.h"
#include "automation/error.h"
#include "automation/object.h"
#include "ui/font.h"
#include "ui/property_bag.h"
#include "ui/user_control.h"

class QEnterEvent;
class QMouseEvent;
class QWidget;

namespace yflControls {

// A 16-bit whole-number property value or argument.
inline int16_t shortArg(const automation::Variant& v) {
    return automation::toInteger(v);
}

// A by-reference key argument as the listeners left it; a value that is no longer a 16-bit
// number leaves the key as it was.
int16_t keptShort(const automation::Variant& v, int16_t before);

// What a widget that lies inside its control's surface (the field's editor, the command
// button) left unhandled: the toolkit hands such an event on to the surface, which must tell it
// from one sent to the surface itself, and passes it on as any surface does.
class PassedOnEvent {
public:
    // Notes the event the widget has just had and whether it handled it. A move without a
    // button is never handed to a surface that does not track the mouse.
    void note(const QEvent* event, bool handled);
    // Whether the last event was of `type` and went on to the surface; asking forgets it.
    bool take(QEvent::Type type) {
        const bool passed = type_ == type;
        type_ = QEvent::None;
        return passed;
    }

private:
    QEvent::Type type_ = QEvent::None;
};

// The mouse button and move events that a surface hands on to the widget inside it.
bool isMouseEvent(QEvent::Type type);
// Sends `to` a copy of the mouse event `m` at `at` (a point of `to`), with its buttons,
// modifiers, device and time.
void sendMouseCopy(QWidget* to, const QMouseEvent& m, const QPointF& at);
// The mouse entering and leaving `w`, a widget that lies exactly over its surface, as the
// toolkit tells a widget (the event, and the hover event to a widget that tracks hover). The
// toolkit tells only the widgets it knows the mouse to be over: a widget made under the mouse
// while the surface is being told of the mouse is not among them until the mouse moves again.
// `enter` is the surface's own.
void sendEnter(QWidget* w, const QEnterEvent& enter);
void sendLeave(QWidget* w);

// The live font object of a control. A change of one of its attributes (ctl.Font.Bold = True)
// shows on the control's children and tells the host, as assigning another font does.
class ControlFont {
public:
    // `apply` puts the font on the control's children.
    ControlFont(ui::UserControl& owner, std::function<void(const QFont&)> apply);
    ~ControlFont();
    ControlFont(const ControlFont&) = delete;
    ControlFont& operator=(const ControlFont&) = delete;

    const ui::FontRef& font() const { return font_; }
    // Watches and shows `font` without telling the host: the font a control is made or
    // loaded with.
    void show(ui::FontRef font);
    // The Font property's write: Nothing is refused (error 380); the host hears of the change.
    void set(ui::FontRef font);

private:
    void watch(ui::FontRef font);

    ui::UserControl& owner_;
    std::function<void(const QFont&)> apply_;
    ui::FontRef font_;
    int listener_ = 0;
};

// The saved font, or the container's where the settings hold none (or something else).
ui::FontRef savedFont(ui::PropertyBag& bag, const ui::FontRef& ambientFont);

// The value assigned to a Font property: a font, or Nothing (which the write refuses); a value
// that is no object is error 424, another object error 13.
ui::FontRef fontArg(const automation::Variant& v);

// The Font member of a control T with Font() and SetFont(ui::FontRef).
template <class T>
automation::Member fontProperty() {
    using M = automation::Members<T>;
    return M::objectProperty(
        "Font", [](T& c) { return automation::Variant(automation::ObjectRef(c.Font())); },
        [](T& c, const automation::Variant& v) { c.SetFont(fontArg(v)); });
}

// Readers and writers of saved settings by Latin-1 key, for the long read and write orders:
// read("Caption", QString()), write("Caption", value, QString()).
inline auto settingReader(ui::PropertyBag& bag) {
    return [&bag](const char* key, const automation::Variant& def) {
        return bag.ReadProperty(QString::fromLatin1(key), def);
    };
}
inline auto settingWriter(ui::PropertyBag& bag) {
    return
        [&bag](const char* key, const automation::Variant& value, const automation::Variant& def) {
            bag.WriteProperty(QString::fromLatin1(key), value, def);
        };
}

}  // namespace yflControls
