// The command button's surface: the light form that paints the button until the button is
// needed, the making of the button with every setting, and the hand-over of the focus, the
// mnemonic, the mouse over it and the events that made it.
#include "command_surface.h"

#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcutEvent>
#include <QStyleOptionButton>

namespace yflControls {

namespace {

// Assistive technology reads the buttons themselves, their role, name and actions: once it is
// active every button of every screen is made, and from then on each one at once.
class MakeButtonsForAssistiveTechnology : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool on) override {
        active = on;
        if (!on) return;
        const QWidgetList widgets = QApplication::allWidgets();
        for (QWidget* w : widgets)
            if (auto* s = qobject_cast<CommandSurface*>(w)) s->button();
    }
    // As the toolkit last told; it may be told by the desktop's bridge or by the program.
    bool active = QAccessible::isActive();
};

// Kept for the life of the program, as the toolkit's list of observers is.
MakeButtonsForAssistiveTechnology& accessibility() {
    static auto* const observer = [] {
        auto* o = new MakeButtonsForAssistiveTechnology;
        QAccessible::installActivationObserver(o);
        return o;
    }();
    return *observer;
}

}  // namespace

// ---- The button -----------------------------------------------------------------------------

CommandButton::CommandButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

bool CommandButton::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            passedOn_.take(QEvent::KeyPress);
            if (!key->isAutoRepeat() && isEnabled()) click();
            return true;
        }
    }
    // A click may end the window and the button with it.
    const QPointer<CommandButton> alive(this);
    const bool handled = QPushButton::event(e);
    if (alive) passedOn_.note(e, handled);
    return handled;
}

// ---- The surface ----------------------------------------------------------------------------

CommandSurface::CommandSurface(ui::UserControl* owner, QWidget* parent)
    : ui::Surface(owner, parent) {
    applyFocusPolicy();
    if (accessibility().active || QAccessible::isActive()) button();
}

CommandSurface::~CommandSurface() = default;

CommandButton* CommandSurface::button() {
    if (button_) return button_;
    auto* b = new CommandButton(text_, this);
    b->setObjectName(QStringLiteral("Command"));
    if (fontSet_) b->setFont(font_);
    b->setEnabled(enabled_);
    b->setGeometry(rect());
    connect(b, &QPushButton::clicked, this, [this] {
        // The click's procedure may end the control, which empties the handler.
        const std::function<void()> clicked = clicked_;
        if (clicked) clicked();
    });
    if (mnemonicId_) releaseShortcut(mnemonicId_);
    mnemonicId_ = 0;
    button_ = b;

    // The button takes the surface's place in the tab chain; the surface only passes the focus
    // on. The toolkit orders only widgets that take the focus, so the surface takes it for that
    // moment.
    setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(this, b);
    setFocusPolicy(Qt::NoFocus);
    b->show();
    if (hasFocus())
        b->setFocus(focusReason_);
    else if (window()->focusWidget() == this)
        b->setFocus(Qt::OtherFocusReason);  // the window gives it the focus when activated
    return b;
}

void CommandSurface::setText(const QString& text) {
    if (button_) return button_->setText(text);
    if (text == text_) return;
    text_ = text;
    grabMnemonic();
    // No name change is announced: assistive technology, once active, reads the button.
    update();
}

void CommandSurface::setButtonEnabled(bool on) {
    if (button_) return button_->setEnabled(on);
    if (on == enabled_) return;
    enabled_ = on;
    applyFocusPolicy();
    if (mnemonicId_) setShortcutEnabled(mnemonicId_, enabled_);
    update();
}

void CommandSurface::setButtonFont(const QFont& font) {
    font_ = font;
    fontSet_ = true;
    // The light form paints the caption in it; the button, made later, has it as its own.
    setFont(font);
    if (button_) button_->setFont(font);
}

void CommandSurface::applyFocusPolicy() {
    if (button_) return;
    // As the button takes the focus by its style; a disabled one takes none.
    const auto policy = Qt::FocusPolicy(style()->styleHint(QStyle::SH_Button_FocusPolicy));
    setFocusPolicy(enabled_ ? policy : Qt::NoFocus);
}

void CommandSurface::grabMnemonic() {
    if (mnemonicId_) releaseShortcut(mnemonicId_);
    mnemonicId_ = grabShortcut(QKeySequence::mnemonic(text_));
    if (mnemonicId_ && !enabled_) setShortcutEnabled(mnemonicId_, false);
}

// ---- Painting -------------------------------------------------------------------------------

void CommandSurface::initButtonOption(QStyleOptionButton& option) const {
    // What the button's own option holds for a button that is not flat, has no menu and is no
    // default button, with the button's enabled state and none of the states of the mouse or
    // the focus, which the button itself shows.
    option.initFrom(this);
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
    if (!enabled_) {
        option.state &= ~QStyle::State_Enabled;
        option.palette.setCurrentColorGroup(QPalette::Disabled);
    }
    option.features = QStyleOptionButton::None;
    option.state |= QStyle::State_Raised;
    option.text = text_;
    const int iconSize = style()->pixelMetric(QStyle::PM_ButtonIconSize, nullptr, this);
    option.iconSize = QSize(iconSize, iconSize);
}

void CommandSurface::paintEvent(QPaintEvent* e) {
    // The surface's own background and border, which show round the button's edges.
    Surface::paintEvent(e);
    if (button_) return;  // the button covers the surface
    QStyleOptionButton option;
    initButtonOption(option);
    QPainter painter(this);
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
}

void CommandSurface::resizeEvent(QResizeEvent* e) {
    if (button_) button_->setGeometry(rect());
    Surface::resizeEvent(e);
}

void CommandSurface::showEvent(QShowEvent* e) {
    // A dialog picks its default button among the real buttons when it is shown.
    if (!button_ && qobject_cast<QDialog*>(window())) button();
    Surface::showEvent(e);
}

// ---- Events that need the button ------------------------------------------------------------

bool CommandSurface::event(QEvent* e) {
    // What the button left unhandled goes on from the surface as from any surface.
    if (button_ && button_->passesOn(e->type())) return Surface::event(e);
    switch (e->type()) {
        case QEvent::Enter: {
            // The button shows the mouse over it itself.
            if (button_ || !enabled_ || !isEnabled()) break;
            CommandButton* b = button();
            // The toolkit enters a button that appears under the mouse only while it knows which
            // widget the mouse was over before (not when the mouse comes into the window); the
            // surface then enters it, as the toolkit would a plain button in its place.
            if (b->underMouse()) break;
            if (auto* enter = dynamic_cast<QEnterEvent*>(e)) {
                sendEnter(b, *enter);
            } else {
                // An enter sent by the program, without the mouse's place.
                const QPointF global = QCursor::pos();
                sendEnter(
                    b, QEnterEvent(mapFromGlobal(global), window()->mapFromGlobal(global), global));
            }
            break;
        }
        case QEvent::Leave:
            // The toolkit records this surface, not the button made under the mouse while it told
            // the surface of the mouse, as the widget the mouse is over, until the mouse moves on
            // the button: the mouse leaving the surface then (for another button, out of the
            // window, or as a modal window comes up) leaves the button too.
            if (button_ && button_->underMouse()) sendLeave(button_);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // A disabled button takes no mouse: the press goes on as from the surface.
            if (!button_ && !enabled_) break;
            button();
            forward(e);
            return true;
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            if (!button_) break;
            forward(e);
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (!button_ && !enabled_) break;
            button();
            forward(e);
            return true;
        case QEvent::Shortcut: {
            auto* shortcut = static_cast<QShortcutEvent*>(e);
            if (button_ || shortcut->shortcutId() != mnemonicId_) break;
            // What the button does with its own mnemonic.
            CommandButton* b = button();
            if (!shortcut->isAmbiguous()) {
                b->animateClick();
            } else {
                if (b->focusPolicy() != Qt::NoFocus) b->setFocus(Qt::ShortcutFocusReason);
                window()->setAttribute(Qt::WA_KeyboardFocusChange);
            }
            return true;
        }
        default:
            break;
    }
    return Surface::event(e);
}

void CommandSurface::forward(QEvent* e) {
    QPointer<CommandButton> b = button_;
    if (!b) return;
    const QEvent::Type type = e->type();
    if (isMouseEvent(type)) {
        // The button lies exactly over the surface: a point of the surface is the same point
        // of the button.
        auto* m = static_cast<QMouseEvent*>(e);
        sendMouseCopy(b.data(), *m, m->position());
    } else {
        QCoreApplication::sendEvent(b.data(), e);
    }
    // Whatever the button left unhandled has gone on from it to the surface already.
    e->accept();
}

void CommandSurface::focusInEvent(QFocusEvent* e) {
    // The button takes the focus over for the same reason, so the page sees one move in.
    focusReason_ = e->reason();
    if (button_)
        button_->setFocus(e->reason());
    else
        button();
}

void CommandSurface::focusOutEvent(QFocusEvent*) {
    // The focus only passes through the surface.
}

}  // namespace yflControls
