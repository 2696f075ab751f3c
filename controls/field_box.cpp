// The field's surface and inner box: the light form that shows the field until its editor is
// needed, the making of the editor with every setting, and the hand-over of the focus and of
// the events that made it.
#include "field_box.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFocusEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include "automation/error.h"
#include "field_look.h"
#include "ui/validation.h"

namespace yflControls {

namespace {

void invalidValue() {
    throw automation::Error(automation::errc::InvalidPropertyValue);
}

}  // namespace

FieldBox::FieldBox(ui::UserControl* owner, QWidget* parent) : ui::Surface(owner, parent) {
    // What the editor starts with: Tab and a click give it the focus, the mouse moving over it
    // is reported, drops and input methods are taken.
    setFocusPolicy(Qt::StrongFocus);
    applyOpacity();
    setAcceptDrops(true);
    setMouseTracking(true);
    setAttribute(Qt::WA_InputMethodEnabled);
    setInputMethodHints(Qt::ImhMultiLine);
    applyFrame();
}

FieldTextBox* FieldBox::editor() {
    if (editor_) return editor_;
    // What the editor leaves unhandled goes on to the box, which from then on is the field's
    // plain surface and passes it on as a surface does.
    auto* e = new FieldTextBox(this);
    e->setGeometry(rect());
    if (fontSet_) e->setFont(font_);
    e->setToolTip(toolTip());
    e->setForeColor(foreColor_);
    e->setBackColor(backColor_);
    e->setAlignment(alignment_);
    e->setAppearance(appearance_);
    e->setBorderStyle(borderStyle_);
    e->setLocked(locked_);
    // Whoever set the box's focus policy (the tab stop, a designer) set the editor's.
    e->setFocusPolicy(focusPolicy());
    e->setWhatsThisHelpID(helpId_);
    e->setMaxLength(maxLength_);
    e->setPasswordChar(passwordChar_);
    if (imeModeSet_) e->setImeMode(imeMode_);
    if (causesSet_) e->setCausesValidation(causes_);
    // The text the box showed is the editor's from the start: there is no change to report.
    e->setText(text_);
    text_.clear();
    e->setListener(listener_);
    editor_ = e;

    // The editor takes the box's place in the tab chain; the box only passes the focus on.
    if (focusPolicy() != Qt::NoFocus) QWidget::setTabOrder(this, e);
    setFocusPolicy(Qt::NoFocus);
    applyOpacity();
    setMouseTracking(false);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    unsetCursor();
    e->raise();
    e->show();
    if (hasFocus())
        e->setFocus(focusReason_);
    else if (window()->focusWidget() == this)
        e->setFocus(Qt::OtherFocusReason);  // the window gives it the focus when activated
    return e;
}

// ---- Settings -------------------------------------------------------------------------------

void FieldBox::setText(const QString& text) {
    if (editor_) return editor_->setText(text);
    if (text == text_) return;
    if (!showsAsIs(text)) return editor()->setText(text);
    text_ = text;
    // The whole box rather than its text area: the frame paints the same pixels again, and
    // the text area's rectangle asks the window for its safe-area margins on every write.
    update();
    // What replacing the editor's text reports, once per replacement.
    if (listener_) listener_->changed();
}

void FieldBox::setLocked(bool on) {
    if (editor_) return editor_->setLocked(on);
    locked_ = on;
}

void FieldBox::setForeColor(ui::OleColor color) {
    if (editor_) return editor_->setForeColor(color);
    ui::toQColor(color);
    foreColor_ = color;
    update(contentsRect());
}

void FieldBox::setBackColor(ui::OleColor color) {
    if (editor_) return editor_->setBackColor(color);
    ui::toQColor(color);
    backColor_ = color;
    update(contentsRect());
}

void FieldBox::setAlignment(int alignment) {
    if (editor_) return editor_->setAlignment(alignment);
    if (alignment < 0 || alignment > 2) invalidValue();
    alignment_ = alignment;
    update(contentsRect());
}

void FieldBox::setAppearance(int appearance) {
    if (editor_) return editor_->setAppearance(appearance);
    if (appearance < 0 || appearance > 1) invalidValue();
    appearance_ = appearance;
    applyFrame();
}

void FieldBox::setBorderStyle(int style) {
    if (editor_) return editor_->setBorderStyle(style);
    if (style < 0 || style > 1) invalidValue();
    borderStyle_ = style;
    applyFrame();
}

void FieldBox::applyFrame() {
    // As the editor's frame keeps its text area inside it.
    const QStyleOptionFrame option = frameLookOption(*this, appearance_, borderStyle_);
    const QRect inner = style()->subElementRect(QStyle::SE_ShapedFrameContents, &option, this);
    setContentsMargins(inner.left() - option.rect.left(), inner.top() - option.rect.top(),
                       option.rect.right() - inner.right(), option.rect.bottom() - inner.bottom());
    update();
}

bool FieldBox::tabStop() const {
    return editor_ ? editor_->tabStop() : bool(focusPolicy() & Qt::TabFocus);
}

void FieldBox::setTabStop(bool on) {
    if (editor_) return editor_->setTabStop(on);
    setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

bool FieldBox::causesValidation() const {
    return editor_ ? editor_->causesValidation() : ui::validation::causesValidation(this);
}

void FieldBox::setCausesValidation(bool on) {
    // The box answers for the field while the focus is on its way in; the editor after that.
    // Causing validation is what a widget does unless told otherwise (nothing that holds a
    // field says otherwise), so the rule hears of the box only once it does not: each entry
    // there costs the field a record and a watch of its end.
    if (!on || causesRegistered_) {
        ui::validation::setCausesValidation(this, on);
        causesRegistered_ = true;
    }
    causes_ = on;
    causesSet_ = true;
    if (editor_) editor_->setCausesValidation(on);
}

void FieldBox::setWhatsThisHelpID(int32_t id) {
    if (editor_) return editor_->setWhatsThisHelpID(id);
    helpId_ = id;
}

void FieldBox::setMaxLength(int32_t length) {
    if (editor_) return editor_->setMaxLength(length);
    if (length < 0) invalidValue();
    maxLength_ = length;
}

void FieldBox::setPasswordChar(const QString& c) {
    if (editor_) return editor_->setPasswordChar(c);
    passwordChar_ = c;
}

void FieldBox::setImeMode(int mode) {
    if (editor_) return editor_->setImeMode(mode);
    imeMode_ = mode;
    imeModeSet_ = true;
    applyImeMode();
}

void FieldBox::applyImeMode() {
    // As the editor answers the desktop's input method, for the moment the focus passes
    // through the box.
    yflControls::applyImeMode(*this, imeMode_);
}

void FieldBox::setToolTipText(const QString& text) {
    setToolTip(text);
    if (editor_) editor_->setToolTip(text);
}

void FieldBox::setBoxFont(const QFont& font) {
    font_ = font;
    fontSet_ = true;
    setFont(font);
    if (editor_) editor_->setFont(font);
}

// A caret at the start and an empty selection are what the light form has; a text that is
// empty has no other place for them.
void FieldBox::setSelStart(int32_t start) {
    if (editor_) return editor_->setSelStart(start);
    if (start < 0) invalidValue();
    if (start == 0 || text_.isEmpty()) return;
    editor()->setSelStart(start);
}

void FieldBox::setSelLength(int32_t length) {
    if (editor_) return editor_->setSelLength(length);
    if (length < 0) invalidValue();
    if (length == 0 || text_.isEmpty()) return;
    editor()->setSelLength(length);
}

void FieldBox::setSelText(const QString& text) {
    if (editor_) return editor_->setSelText(text);
    // Nothing put in place of nothing selected changes nothing, and reports nothing.
    if (text.isEmpty()) return;
    editor()->setSelText(text);
}

void FieldBox::setListener(FieldTextBox::Listener* listener) {
    // Only the editor runs the check: the focus passing from the box to the editor is no move
    // out.
    listener_ = listener;
    if (editor_) editor_->setListener(listener);
}

void FieldBox::repaintText() {
    if (editor_)
        editor_->viewport()->repaint();
    else
        repaint(contentsRect());
}

// ---- Painting -------------------------------------------------------------------------------

// What the editor paints without the focus: its own background and frame, then its viewport's
// background and the text, from the top, with no caret and nothing selected.
void FieldBox::paintEvent(QPaintEvent* e) {
    if (editor_) return Surface::paintEvent(e);  // under the editor, as the field's surface
    {
        QPainter frame(this);
        // The background the editor fills itself with. Painted here rather than filled by the
        // toolkit, which would keep a block of extra data in every field for the setting.
        frame.fillRect(e->rect(), palette().brush(backgroundRole()));
        const QStyleOptionFrame option = frameLookOption(*this, appearance_, borderStyle_);
        style()->drawControl(QStyle::CE_ShapedFrame, &option, &frame, this);
    }
    const QRect viewport = contentsRect();
    QPainter painter(this);
    // The editor's text and base colours, the same in every state. The box paints them as it
    // holds them: a palette of its own would be a copy of every colour for each field.
    painter.fillRect(viewport & e->rect(), ui::toQColor(backColor_));
    if (text_.isEmpty()) return;
    painter.setPen(ui::toQColor(foreColor_));
    QTextOption option;
    option.setAlignment(textAlignment(alignment_));
    paintShownText(painter, {text_, font(), option, kTextMargin, 1}, viewport, e->rect());
}

void FieldBox::placeEditor() {
    if (editor_) editor_->setGeometry(rect());
}

void FieldBox::resizeEvent(QResizeEvent* e) {
    placeEditor();
    Surface::resizeEvent(e);
}

void FieldBox::changeEvent(QEvent* e) {
    // A frame measures itself again by its new style.
    if (e->type() == QEvent::StyleChange) applyFrame();
    if (e->type() == QEvent::PaletteChange) applyOpacity();
    Surface::changeEvent(e);
}

// The light box covers itself with its background, as a widget that the toolkit fills does,
// so nothing under it needs painting; under the editor it is a surface again.
void FieldBox::applyOpacity() {
    setAttribute(Qt::WA_OpaquePaintEvent, !editor_ && palette().brush(backgroundRole()).isOpaque());
}

// ---- Events that need the editor ------------------------------------------------------------

bool FieldBox::event(QEvent* e) {
    // What the editor left unhandled goes on from the box as from a plain surface; what comes
    // to the box itself (the rest of a gesture that began on it, an event sent to it) still
    // goes to the editor.
    if (editor_ && editor_->passesOn(e->type())) return Surface::event(e);
    switch (e->type()) {
        case QEvent::MouseMove:
            // The mouse passing over the box is reported by the box itself.
            if (!editor_ && static_cast<QMouseEvent*>(e)->buttons() == Qt::NoButton) break;
            [[fallthrough]];
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
            editor();
            forward(e);
            return true;
        default:
            break;
    }
    return Surface::event(e);
}

void FieldBox::forward(QEvent* e) {
    QPointer<FieldTextBox> box = editor_;
    if (!box) return;
    QWidget* viewport = box->viewport();
    const QEvent::Type type = e->type();
    // The editor lies exactly over the box: a point of the box is the same point of the
    // editor.
    auto inViewport = [&](QPointF at) { return at - QPointF(viewport->pos()); };
    if (isMouseEvent(type)) {
        auto* m = static_cast<QMouseEvent*>(e);
        // Where the editor's viewport lies, the viewport takes a press; on the frame, the
        // editor itself, as the toolkit would have delivered it. The rest of the gesture goes
        // where its press went, as the toolkit's grab of the mouse sends it.
        const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
        if (press || !pressedOn_)
            pressedOn_ = viewport->geometry().contains(m->position().toPoint())
                             ? viewport
                             : static_cast<QWidget*>(box.data());
        QPointer<QWidget> to = pressedOn_;
        if (type == QEvent::MouseButtonRelease && m->buttons() == Qt::NoButton)
            pressedOn_ = nullptr;
        const QPointF at = to == viewport ? inViewport(m->position()) : m->position();
        sendMouseCopy(to.data(), *m, at);
    } else if (type == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(e);
        QWheelEvent copy(inViewport(w->position()), w->globalPosition(), w->pixelDelta(),
                         w->angleDelta(), w->buttons(), w->modifiers(), w->phase(), w->inverted(),
                         w->source(), w->pointingDevice());
        QCoreApplication::sendEvent(viewport, &copy);
    } else if (type == QEvent::ContextMenu) {
        auto* c = static_cast<QContextMenuEvent*>(e);
        QContextMenuEvent copy(c->reason(), inViewport(c->pos()).toPoint(), c->globalPos(),
                               c->modifiers());
        QCoreApplication::sendEvent(viewport, &copy);
    } else {
        // Keys and input-method text belong to the editor itself.
        QCoreApplication::sendEvent(box, e);
    }
    // Whatever the editor left unhandled has gone on from it to the field already.
    e->accept();
}

void FieldBox::focusInEvent(QFocusEvent* e) {
    // The box is out of the focus chain once the editor is there; only a call can still give it
    // the focus, and the editor takes it on.
    focusReason_ = e->reason();
    // The editor takes the focus over for the same reason, so the field sees one move in.
    if (editor_)
        editor_->setFocus(e->reason());
    else
        editor();
}

void FieldBox::focusOutEvent(QFocusEvent*) {
    // The focus only passes through the box: entering and leaving are the editor's.
}

void FieldBox::mouseMoveEvent(QMouseEvent* e) {
    // The editor's viewport reports the mouse moving over it and shows the text cursor there;
    // its frame does neither.
    if (editor_) return Surface::mouseMoveEvent(e);
    const bool inside = contentsRect().contains(e->position().toPoint());
    if (inside && !testAttribute(Qt::WA_SetCursor))
        setCursor(Qt::IBeamCursor);
    else if (!inside && testAttribute(Qt::WA_SetCursor))
        unsetCursor();
    if (inside) FieldTextBox::reportMouse(listener_, "MouseMove", e, QPointF(0, 0));
}

void FieldBox::dragEnterEvent(QDragEnterEvent* e) {
    // The editor, made now, covers the box: the drag goes on over its viewport.
    editor();
    if (e->mimeData()->hasText())
        e->acceptProposedAction();
    else
        e->ignore();
}

void FieldBox::dropEvent(QDropEvent* e) {
    // A drop that comes before the drag moved on to the editor is taken as the editor takes it.
    editor();
    if (!e->mimeData()->hasText()) {
        e->ignore();
        return;
    }
    const QString text = e->mimeData()->text();
    e->acceptProposedAction();
    if (listener_) FieldTextBox::guarded([&] { listener_->textDropped(text); });
}

QVariant FieldBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    if (!editor_) {
        // What the desktop asks while the focus passes through; anything more reads the
        // editor's text and caret.
        if (query == Qt::ImEnabled) return testAttribute(Qt::WA_InputMethodEnabled);
        if (query == Qt::ImHints) return int(inputMethodHints());
    }
    QWidget* box = const_cast<FieldBox*>(this)->editor();
    return box->inputMethodQuery(query);
}

}  // namespace yflControls
