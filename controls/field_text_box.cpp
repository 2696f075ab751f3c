// The field's inner box: the platform text box's settings on a QPlainTextEdit, and the plumbing
// that turns Qt's key, focus, mouse and drop events into the events the field's rules hang on.
#include "field_text_box.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextOption>
#include <cstdio>
#include <exception>
#include <vector>

#include "automation/error.h"
#include "field_look.h"
#include "key_codes.h"
#include "ui/deferred_text.h"
#include "ui/units.h"
#include "ui/validation.h"

namespace yflControls {

namespace {

void invalidValue() {
    throw automation::Error(automation::errc::InvalidPropertyValue);
}

// The platform's mouse button mask: 1 left, 2 right, 4 middle.
int16_t buttonMask(Qt::MouseButtons buttons) {
    int16_t mask = 0;
    if (buttons & Qt::LeftButton) mask |= 1;
    if (buttons & Qt::RightButton) mask |= 2;
    if (buttons & Qt::MiddleButton) mask |= 4;
    return mask;
}

}  // namespace

FieldTextBox::FieldTextBox(QWidget* parent) : QPlainTextEdit(parent) {
    // The platform's multi-line box moves the focus on Tab and wraps at its width.
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    // Mouse moves are reported with and without a button held.
    viewport()->setMouseTracking(true);
    // Called in place, as the signal is emitted: the field's Change runs inside the write.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (listener_) listener_->changed();
    });
    applyPalette();
    applyFrame();
}

// The text layout looks for the end of a word before it breaks a line inside it, so a word
// far longer than a line costs a walk to its end for every line it fills, which grows with
// the square of its length (minutes for a few hundred thousand characters). Such a word is
// broken anywhere by the usual rule as well; wrapping the whole text anywhere only moves the
// start of that word up to the line before it. A change of the rule lays the text out again,
// so the rule for the text to come is taken before it goes in when it is the cheaper one, and
// after it when it is the word rule (which the old text may be too long for).
void FieldTextBox::fitWrapTo(const QString& text, const std::function<void()>& replace) {
    const QTextOption::WrapMode mode = hasOverlongWord(text)
                                           ? QTextOption::WrapAnywhere
                                           : QTextOption::WrapAtWordBoundaryOrAnywhere;
    const bool change = wordWrapMode() != mode;
    if (change && mode == QTextOption::WrapAnywhere) setWordWrapMode(mode);
    replace();
    if (change && mode != QTextOption::WrapAnywhere) setWordWrapMode(mode);
}

namespace {

// Events that leave what the editor holds unread: the box may answer them with the text it
// keeps and paints itself. Every other event reaches an editor that shows the box's text.
bool leavesEditorAlone(QEvent::Type type) {
    switch (type) {
        case QEvent::Paint:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::Polish:
        case QEvent::PolishRequest:
        case QEvent::UpdateRequest:
        case QEvent::UpdateLater:
        case QEvent::LayoutRequest:
        case QEvent::ChildAdded:
        case QEvent::ChildPolished:
        case QEvent::ChildRemoved:
        case QEvent::FontChange:
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
        case QEvent::EnabledChange:
        case QEvent::ActivationChange:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::ZOrderChange:
        case QEvent::Enter:
        case QEvent::Leave:
        case QEvent::DynamicPropertyChange:
        case QEvent::ToolTipChange:
        case QEvent::DeferredDelete:
            return true;
        default:
            return false;
    }
}

}  // namespace

void FieldTextBox::setText(const QString& text) {
    if (text == this->text()) return;
    if (ui::DeferredText::active()) {
        waitingText_ = text;
        if (!waiting_) ui::DeferredText::waiting(this);
        waiting_ = true;
        // A box nobody is typing in shows the text without its editor until something needs
        // the editor: most boxes of a loaded document are only looked at, many not even that.
        paintsWaiting_ = !hasFocus() && showsAsIs(text);
        // What replacing the editor's text reports, once per replacement.
        emit textChanged();
        return;
    }
    applyWaitingText();
    replaceText(text);
}

void FieldTextBox::replaceText(const QString& text) {
    fitWrapTo(text, [&] { setPlainText(text); });
    QTextCursor c = textCursor();
    c.movePosition(QTextCursor::Start);
    setTextCursor(c);
}

void FieldTextBox::applyWaitingText() const {
    if (!waiting_) return;
    // The editor is the box's own state: bringing it up to date changes nothing anyone sees
    // through the box.
    auto* self = const_cast<FieldTextBox*>(this);
    self->waiting_ = false;
    self->paintsWaiting_ = false;
    const QString text = std::move(self->waitingText_);
    self->waitingText_.clear();
    // Reported when it was set.
    const QSignalBlocker quiet(self);
    self->replaceText(text);
}

bool FieldTextBox::event(QEvent* e) {
    if (e->type() == ui::DeferredText::applyEvent()) {
        if (!paintsWaiting_) applyWaitingText();
        return true;
    }
    if (!paintsWaiting_ || !leavesEditorAlone(e->type())) applyWaitingText();
    // A procedure run by the event may end the window and the editor with it.
    const QPointer<FieldTextBox> alive(this);
    const bool handled = QPlainTextEdit::event(e);
    if (alive) passedOn_.note(e, handled);
    return handled;
}

bool FieldTextBox::viewportEvent(QEvent* e) {
    if (paintsWaiting_ && e->type() == QEvent::Paint) {
        paintWaitingText(static_cast<QPaintEvent*>(e));
        return true;
    }
    if (!paintsWaiting_ || !leavesEditorAlone(e->type())) applyWaitingText();
    return QPlainTextEdit::viewportEvent(e);
}

QVariant FieldTextBox::inputMethodQuery(Qt::InputMethodQuery query) const {
    applyWaitingText();
    return QPlainTextEdit::inputMethodQuery(query);
}

// What the editor paints once it holds the text: the lines as its document lays them out (one
// block a line, the document margin around them, wrapped at the viewport's width by the rule
// fitWrapTo picks), from the top, in the text colour, with no caret (the box has no focus) and
// no selection (a replacement leaves none).
void FieldTextBox::paintWaitingText(QPaintEvent* e) {
    QPainter painter(viewport());
    painter.setPen(palette().text().color());
    const QTextDocument* doc = document();
    paintShownText(painter,
                   {waitingText_, doc->defaultFont(), doc->defaultTextOption(),
                    doc->documentMargin(), cursorWidth()},
                   viewport()->rect(), e->rect());
}

void FieldTextBox::setLocked(bool on) {
    setReadOnly(on);
    // A locked box still lets the caret move and text be selected, by mouse and by keys.
    if (on) setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void FieldTextBox::setForeColor(ui::OleColor color) {
    ui::toQColor(color);
    foreColor_ = color;
    applyPalette();
}

void FieldTextBox::setBackColor(ui::OleColor color) {
    ui::toQColor(color);
    backColor_ = color;
    applyPalette();
}

void FieldTextBox::applyPalette() {
    applyColors(*this, foreColor_, backColor_);
}

void FieldTextBox::setAlignment(int alignment) {
    if (alignment < 0 || alignment > 2) invalidValue();
    alignment_ = alignment;
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(textAlignment(alignment));
    document()->setDefaultTextOption(option);
}

void FieldTextBox::setAppearance(int appearance) {
    if (appearance < 0 || appearance > 1) invalidValue();
    appearance_ = appearance;
    applyFrame();
}

void FieldTextBox::setBorderStyle(int style) {
    if (style < 0 || style > 1) invalidValue();
    borderStyle_ = style;
    applyFrame();
}

void FieldTextBox::applyFrame() {
    applyFrameLook(*this, appearance_, borderStyle_);
}

void FieldTextBox::setTabStop(bool on) {
    setFocusPolicy(on ? Qt::StrongFocus : Qt::ClickFocus);
}

void FieldTextBox::setListener(Listener* listener) {
    listener_ = listener;
    // The rule holds a record for each widget with a check; a box nobody listens to has none.
    if (!listener) return ui::validation::setHandler(this, {});
    ui::validation::setHandler(this, [box = QPointer<FieldTextBox>(this)](bool& cancel) {
        if (box && box->listener_) box->listener_->validate(cancel);
    });
}

bool FieldTextBox::causesValidation() const {
    return ui::validation::causesValidation(this);
}

void FieldTextBox::setCausesValidation(bool on) {
    ui::validation::setCausesValidation(this, on);
}

void FieldTextBox::setMaxLength(int32_t length) {
    if (length < 0) invalidValue();
    maxLength_ = length;
}

// A replacement leaves the caret at the start and nothing selected.
int32_t FieldTextBox::selStart() const {
    if (paintsWaiting_) return 0;
    applyWaitingText();
    return textCursor().selectionStart();
}

int32_t FieldTextBox::selLength() const {
    if (paintsWaiting_) return 0;
    applyWaitingText();
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

QString FieldTextBox::selText() const {
    if (paintsWaiting_) return QString();
    applyWaitingText();
    // The document separates lines by U+2029; the box's text uses "\n".
    return textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

void FieldTextBox::setSelStart(int32_t start) {
    if (start < 0) invalidValue();
    applyWaitingText();
    QTextCursor c = textCursor();
    c.setPosition(std::min<int32_t>(start, toPlainText().size()));
    setTextCursor(c);
}

void FieldTextBox::setSelLength(int32_t length) {
    if (length < 0) invalidValue();
    applyWaitingText();
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    const int end = std::min<int64_t>(int64_t(start) + length, toPlainText().size());
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void FieldTextBox::setSelText(const QString& text) {
    applyWaitingText();
    QTextCursor c = textCursor();
    if (text.size() > kLongestWrappedWord || wordWrapMode() == QTextOption::WrapAnywhere) {
        const QString now = toPlainText();
        fitWrapTo(now.left(c.selectionStart()) + text + now.mid(c.selectionEnd()),
                  [&] { c.insertText(text); });
    } else {
        c.insertText(text);
    }
    setTextCursor(c);
}

// ---- Input method ---------------------------------------------------------------------------

void FieldTextBox::setImeMode(int mode) {
    imeMode_ = mode;
    applyImeMode();
}

void FieldTextBox::applyImeMode() {
    yflControls::applyImeMode(*this, imeMode_);
    if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}

// ---- Keys -----------------------------------------------------------------------------------

void FieldTextBox::guarded(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "field event handler failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "field event handler failed\n");
    }
}

int16_t FieldTextBox::runKeyPress(int16_t keyAscii) {
    if (listener_) guarded([&] { listener_->keyPress(keyAscii); });
    return keyAscii;
}

void FieldTextBox::keyPressEvent(QKeyEvent* e) {
    // Tab reaches this point only when there was nowhere to move the focus.
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab)
        return QPlainTextEdit::keyPressEvent(e);

    const int16_t original = keys::KeyCodeOf(*e);
    int16_t code = original;
    if (code != 0 && listener_)
        guarded([&] { listener_->keyDown(code, keys::ShiftOf(e->modifiers())); });

    // A key that types works through its characters: what the key press left of them is
    // typed, whatever key down did to the code. A key that types nothing works through its
    // code. A handled key never travels on to the window (no default button for Enter).
    const std::vector<int16_t> typed = keys::KeyAsciiOf(*e);
    if (!typed.empty()) {
        std::vector<int16_t> kept;
        for (int16_t c : typed)
            if (int16_t a = runKeyPress(c); a != 0) kept.push_back(a);
        if (kept.empty()) {
            e->accept();
        } else if (kept == typed && code != 0) {
            QPlainTextEdit::keyPressEvent(e);
        } else {
            QKeyEvent typing = keys::TypingEvent(kept);
            QPlainTextEdit::keyPressEvent(&typing);
            e->setAccepted(typing.isAccepted());
        }
        return;
    }
    if (original != 0 && code == 0) {
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void FieldTextBox::keyReleaseEvent(QKeyEvent* e) {
    // A held key repeats its key down but is released once.
    if (!e->isAutoRepeat() && listener_) {
        int16_t code = keys::KeyCodeOf(*e);
        const int16_t shift = keys::ShiftOf(e->modifiers());
        if (code != 0) guarded([&] { listener_->keyUp(code, shift); });
    }
    QPlainTextEdit::keyReleaseEvent(e);
}

void FieldTextBox::inputMethodEvent(QInputMethodEvent* e) {
    // What an input method commits is typed like keys, one character after the other, so that
    // each one is judged against the text as the ones before it left it.
    const QString commit = e->commitString();
    if (commit.isEmpty() || !listener_) return QPlainTextEdit::inputMethodEvent(e);
    bool first = true;
    for (QChar ch : commit) {
        const int16_t a = runKeyPress(int16_t(ch.unicode()));
        QInputMethodEvent one;
        one.setCommitString(a != 0 ? QString(QChar(char16_t(uint16_t(a)))) : QString(),
                            first ? e->replacementStart() : 0, first ? e->replacementLength() : 0);
        QPlainTextEdit::inputMethodEvent(&one);
        first = false;
    }
    QInputMethodEvent rest(e->preeditString(), e->attributes());
    QPlainTextEdit::inputMethodEvent(&rest);
    e->accept();
}

// ---- Focus ----------------------------------------------------------------------------------

void FieldTextBox::focusInEvent(QFocusEvent* e) {
    QPlainTextEdit::focusInEvent(e);
    // The activation coming back (a message box closed) is no entry; but a box that gets the
    // focus for the first time with its window's activation has been entered.
    if (inside_ && !ui::validation::isFocusMove(e)) return;
    if (inside_ && listener_) guarded([&] { listener_->left(); });  // an unreported exit
    inside_ = true;
    if (listener_) guarded([&] { listener_->entered(); });
}

void FieldTextBox::focusOutEvent(QFocusEvent* e) {
    QPlainTextEdit::focusOutEvent(e);
    if (!inside_ || !ui::validation::isFocusMove(e)) return;
    inside_ = false;
    if (listener_) guarded([&] { listener_->left(); });
}

// ---- Mouse ----------------------------------------------------------------------------------

void FieldTextBox::reportMouse(const char* name, QMouseEvent* e) {
    // Viewport positions, as the box's own: the field's coordinates, since the box covers it.
    reportMouse(listener_, name, e, QPointF(viewport()->pos()));
}

void FieldTextBox::reportMouse(Listener* listener, const char* name, QMouseEvent* e,
                               QPointF offset) {
    if (!listener) return;
    const QPointF at = e->position() + offset;
    const bool move = e->type() == QEvent::MouseMove;
    const int16_t button = buttonMask(move ? e->buttons() : Qt::MouseButtons(e->button()));
    const int16_t shift = keys::ShiftOf(e->modifiers());
    const float x = float(ui::pixelsToTwips(at.x()));
    const float y = float(ui::pixelsToTwips(at.y()));
    guarded([&] { listener->mouse(name, button, shift, x, y); });
}

void FieldTextBox::mousePressEvent(QMouseEvent* e) {
    QPlainTextEdit::mousePressEvent(e);
    clickArmed_ = e->button() == Qt::LeftButton;
    reportMouse("MouseDown", e);
}

void FieldTextBox::mouseReleaseEvent(QMouseEvent* e) {
    QPlainTextEdit::mouseReleaseEvent(e);
    reportMouse("MouseUp", e);
    // A click is a press and a release of the left button over the box.
    const bool click = clickArmed_ && e->button() == Qt::LeftButton &&
                       viewport()->rect().contains(e->position().toPoint());
    clickArmed_ = false;
    if (click && listener_) guarded([&] { listener_->click(); });
}

void FieldTextBox::mouseMoveEvent(QMouseEvent* e) {
    QPlainTextEdit::mouseMoveEvent(e);
    reportMouse("MouseMove", e);
}

void FieldTextBox::mouseDoubleClickEvent(QMouseEvent* e) {
    // The second press of a double click is the double click itself; its release is a plain
    // MouseUp, not another click.
    QPlainTextEdit::mouseDoubleClickEvent(e);
    clickArmed_ = false;
    if (e->button() == Qt::LeftButton && listener_) guarded([&] { listener_->doubleClick(); });
}

// ---- Drops ----------------------------------------------------------------------------------

// The box is a manual drop target: the field decides what a drop does, and the toolkit's own
// insertion at the mouse position never runs.
void FieldTextBox::dragEnterEvent(QDragEnterEvent* e) {
    if (e->mimeData()->hasText())
        e->acceptProposedAction();
    else
        e->ignore();
}

void FieldTextBox::dragMoveEvent(QDragMoveEvent* e) {
    if (e->mimeData()->hasText())
        e->acceptProposedAction();
    else
        e->ignore();
}

void FieldTextBox::dropEvent(QDropEvent* e) {
    if (!e->mimeData()->hasText()) {
        e->ignore();
        return;
    }
    const QString text = e->mimeData()->text();
    e->acceptProposedAction();
    if (listener_) guarded([&] { listener_->textDropped(text); });
}

// Every paste (the keys, the context menu, the middle button) arrives here; the field decides.
void FieldTextBox::insertFromMimeData(const QMimeData* source) {
    if (!listener_) return QPlainTextEdit::insertFromMimeData(source);
    if (!source || !source->hasText()) return;
    const QString text = source->text();
    guarded([&] { listener_->textPasted(text); });
}

}  // namespace yflControls
