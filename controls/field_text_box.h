// FieldTextBox: the editor of the field's inner box, made by FieldBox when first needed. A
// multi-line plain-text editor that carries the settings of the platform's text box which the
// field forwards (lock, colours as platform colour values, alignment, appearance, border, tab
// stop, help id, maximum length, mask character, input-method mode) and selection by start and
// length in UTF-16 units. It reports what the field's rules hang on: every key as key down, key
// press and key up with the platform's codes (the field may change the code or the
// character), entering and leaving as real focus moves, the mouse with click and double click,
// changes of the text, and dropped text. It holds no rules of the field: what typing, focus and
// leaving do lives in yField.
#pragma once

#include <QPlainTextEdit>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <functional>

#include "control_common.h"
#include "ui/colors.h"

namespace yflControls {

class FieldTextBox : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit FieldTextBox(QWidget* parent = nullptr);

    QString text() const { return waiting_ ? waitingText_ : toPlainText(); }
    // Replaces the whole text and puts the caret at the start. The same text again is no
    // change: nothing is replaced and no change is reported. Inside a ui::DeferredText scope
    // the change is reported at once and the editor takes the last text later, once: a box
    // without the focus keeps it, painting it itself, until the editor is needed.
    void setText(const QString& text);

    bool locked() const { return isReadOnly(); }
    void setLocked(bool on);

    ui::OleColor foreColor() const { return foreColor_; }
    void setForeColor(ui::OleColor color);  // error 380 for a value that is not a colour
    ui::OleColor backColor() const { return backColor_; }
    void setBackColor(ui::OleColor color);

    int alignment() const { return alignment_; }      // 0 left, 1 right, 2 centre
    void setAlignment(int alignment);                 // error 380 outside 0..2
    int appearance() const { return appearance_; }    // 0 flat, 1 sunken 3-D
    void setAppearance(int appearance);               // error 380 outside 0..1
    int borderStyle() const { return borderStyle_; }  // 0 none, 1 single
    void setBorderStyle(int style);                   // error 380 outside 0..1
    // The scroll-bar setting is fixed when the box is made: none.
    int scrollBars() const { return 0; }

    bool tabStop() const { return focusPolicy() & Qt::TabFocus; }
    void setTabStop(bool on);
    bool causesValidation() const;
    void setCausesValidation(bool on);

    int32_t whatsThisHelpID() const { return helpId_; }
    void setWhatsThisHelpID(int32_t id) { helpId_ = id; }
    // The length limit of the platform's box, 0 for none. Kept for the field's typing rules,
    // which count it their own way (bytes of the local code page in a text field).
    int32_t maxLength() const { return maxLength_; }
    void setMaxLength(int32_t length);  // error 380 when negative
    QString passwordChar() const { return passwordChar_; }
    // A multi-line box shows its text as it is, so the mask character is only kept.
    void setPasswordChar(const QString& c) { passwordChar_ = c; }
    int imeMode() const { return imeMode_; }
    // Any number is kept; what reaches the desktop's input method: 2 (off) and 3 (disabled)
    // turn input methods off for the box, 7 (full-width letters and digits) prefers Latin
    // input, every other mode leaves them on without hints.
    void setImeMode(int mode);

    // Selection in UTF-16 units from the start of the text. A start past the end goes to the
    // end; a length reaching past the end stops there; negative values are error 380.
    int32_t selStart() const;
    void setSelStart(int32_t start);  // puts the caret there, selecting nothing
    int32_t selLength() const;
    void setSelLength(int32_t length);  // selects from the current start
    QString selText() const;
    void setSelText(const QString& text);  // replaces the selection, caret after it

    // What the field hangs on the box's events: the editor tells the field, which keeps itself
    // alive for each call. A key call may set the code or the character to 0 (the key loses
    // its action, the character is not typed) or to another character (that one is typed).
    // `entered` and `left` come only for real moves of the focus, not for a window losing and
    // regaining the activation. Mouse positions are in twips from the box's top-left corner;
    // the button and shift masks are the platform's.
    class Listener {
    public:
        virtual void keyDown(int16_t& keyCode, int16_t shift) = 0;
        virtual void keyPress(int16_t& keyAscii) = 0;
        virtual void keyUp(int16_t& keyCode, int16_t shift) = 0;
        virtual void entered() = 0;
        virtual void left() = 0;
        virtual void mouse(const char* event, int16_t button, int16_t shift, float x, float y) = 0;
        virtual void click() = 0;
        virtual void doubleClick() = 0;
        virtual void textDropped(const QString& text) = 0;
        // Text pasted: the field decides what of it goes in, and where.
        virtual void textPasted(const QString& text) = 0;
        // The text changed, once per replacement or edit.
        virtual void changed() = 0;
        // Before the focus moves out to a control that causes validation (see ui::validation).
        virtual void validate(bool& cancel) = 0;

    protected:
        ~Listener() = default;
    };
    // The field goes before its editor may: it sets nullptr then, and the events reach nobody.
    void setListener(Listener* listener);

    // Runs a handler; a failure inside it must not run through the toolkit's event loop.
    static void guarded(const std::function<void()>& f);
    // Reports a mouse event to `listener` at its position moved by `offset` (to the box's own
    // coordinates).
    static void reportMouse(Listener* listener, const char* name, QMouseEvent* event,
                            QPointF offset);

    // Whether the last event the editor had was of `type` and left unhandled, so that the
    // toolkit is passing it on to the editor's parent, the box, now; asking forgets it.
    bool passesOn(QEvent::Type type) { return passedOn_.take(type); }

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void applyPalette();
    void applyFrame();
    void applyImeMode();
    // Picks the wrap rule that lays `text` out in time growing with its length; `replace`
    // puts the text in.
    void fitWrapTo(const QString& text, const std::function<void()>& replace);
    // Puts `text` into the editor, caret at the start.
    void replaceText(const QString& text);
    // The editor takes the text set while deferred; its change was reported then. Const
    // readers of the selection call it too: what they read must be the shown text's.
    void applyWaitingText() const;
    // Paints the waiting text as the editor will once it holds it.
    void paintWaitingText(QPaintEvent* event);
    int16_t runKeyPress(int16_t keyAscii);
    void reportMouse(const char* name, QMouseEvent* event);

    ui::OleColor foreColor_ = ui::syscolor::WindowText;
    ui::OleColor backColor_ = ui::syscolor::WindowBackground;
    int alignment_ = 0;
    int appearance_ = 1;
    int borderStyle_ = 1;
    int32_t helpId_ = 0;
    int32_t maxLength_ = 0;
    QString passwordChar_;
    int imeMode_ = 0;
    Listener* listener_ = nullptr;
    // Between entering and leaving: a focus-in that only brings the activation back is no entry.
    bool inside_ = false;
    // A press inside the box that its release turns into a click.
    bool clickArmed_ = false;
    // A text set inside a deferred scope that the editor does not show yet.
    bool waiting_ = false;
    QString waitingText_;
    // The waiting text is painted by the box, and waits past the scope until an event or a
    // change of the selection needs the editor.
    bool paintsWaiting_ = false;
    PassedOnEvent passedOn_;
};

}  // namespace yflControls
