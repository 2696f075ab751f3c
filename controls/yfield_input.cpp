// yField input handling: what typing, Enter, Escape, entering, leaving, the mouse and drops do
// in the field, on the events of its inner box. The check that accepts a text and the value
// it stores are the value rules (yfield.cpp, field_rules).
#include <QMetaObject>

#include "automation/conversions.h"
#include "automation/error.h"
#include "field_rules.h"
#include "mcommon.h"
#include "yfield.h"

namespace yflControls {

using automation::Args;
using automation::Variant;

namespace {

constexpr int16_t kBackspace = 8;
constexpr int16_t kEnter = 13;
constexpr int16_t kEscape = 27;
constexpr int16_t kDelete = 46;
constexpr int16_t kBlankMark = u'_';
// Ctrl+C and Ctrl+V copy and paste whatever the type: a paste is held to the typing rules.
constexpr int16_t kCopy = 3;
constexpr int16_t kPaste = 22;

bool isDigit(int16_t c) {
    return c >= u'0' && c <= u'9';
}

bool keptBool(const Variant& v, bool before) {
    try {
        return automation::toBool(v);
    } catch (const automation::Error&) {
        return before;
    }
}

}  // namespace

// Each call holds the field while it runs: a procedure it raises may remove the control, and
// the call goes on reading the field once the procedure returns. A field that no owner holds
// (made on the stack) is run as it is.
template <typename F>
void yField::Held(F&& run) {
    const std::shared_ptr<automation::Object> keep = weak_from_this().lock();
    run();
}

void yField::keyDown(int16_t& keyCode, int16_t shift) {
    Held([&] { TextBox_KeyDown(keyCode, shift); });
}

void yField::keyPress(int16_t& keyAscii) {
    Held([&] { TextBox_KeyPress(keyAscii); });
}

void yField::keyUp(int16_t& keyCode, int16_t shift) {
    Held([&] { TextBox_KeyUp(keyCode, shift); });
}

void yField::entered() {
    Held([&] { TextBox_GotFocus(); });
}

void yField::left() {
    Held([&] { TextBox_LostFocus(); });
}

void yField::mouse(const char* event, int16_t button, int16_t shift, float x, float y) {
    Held([&] { TextBox_Mouse(event, button, shift, x, y); });
}

void yField::click() {
    Held([&] { raiseEvent(QStringLiteral("Click")); });
}

void yField::doubleClick() {
    Held([&] { raiseEvent(QStringLiteral("DblClick")); });
}

void yField::textDropped(const QString& text) {
    Held([&] { TextBox_OLEDragDrop(text); });
}

void yField::textPasted(const QString& text) {
    Held([&] { TextBox_Paste(text); });
}

void yField::changed() {
    Held([&] { TextBox_Change(); });
}

void yField::validate(bool& cancel) {
    Held([&] { TextBox_Validate(cancel); });
}

void yField::TextBox_Change() {
    mCheckedText.reset();
    // Settings being loaded are no edit; a locked (disabled) field takes no change.
    if (loading() || !Enabled()) return;
    mvarModified = true;
    raiseEvent(QStringLiteral("Change"), mChangeQuiet);
}

// ---- Keys -----------------------------------------------------------------------------------

int16_t yField::RaiseKeyPress(int16_t KeyAscii) {
    Variant arg(KeyAscii);
    raiseEvent(QStringLiteral("KeyPress"), Args(&arg, 1));
    return keptShort(arg, KeyAscii);
}

void yField::TextBox_KeyDown(int16_t& KeyCode, int16_t Shift) {
    if (!Enabled()) {
        KeyCode = 0;
        return;
    }
    Variant args[2] = {Variant(KeyCode), Variant(Shift)};
    raiseEvent(QStringLiteral("KeyDown"), Args(args, 2));
    KeyCode = keptShort(args[0], KeyCode);
    // Delete blanks the whole date: characters cannot be taken out of the mask.
    if (mvarFieldType == eftDate && KeyCode == kDelete) {
        mTextBox->setText(DateBlank());
        KeyCode = 0;
    }
}

void yField::TextBox_KeyPress(int16_t& KeyAscii) {
    // 1. A disabled field takes nothing and tells nobody.
    if (!Enabled()) {
        KeyAscii = 0;
        return;
    }
    // 2. Enter: the text is checked before the field lets it go on.
    if (KeyAscii == kEnter) {
        KeyAscii = RaiseKeyPress(KeyAscii);
        if (!CheckFieldValue()) {
            // A refused Enter stays a key of the field; a single-line field has no use for it.
            if (!mvarMultiLine) KeyAscii = 0;
            return;
        }
        raiseEvent(QStringLiteral("EnterPress"));
        if (mvarPressENTER != epeDEFAULT) {
            KeyAscii = 0;
            // From the editor, which has the keys.
            mCommon::EnterToTab(kEnter, mTextBox->editor());
        }
        if (!mvarMultiLine) KeyAscii = 0;
        // A line break is two bytes of the text, and has to fit like any character.
        if (KeyAscii == kEnter && LimitedBySize() &&
            !SizedKeyFits(mTextBox->text(), mTextBox->selStart(), mTextBox->selLength(), u"\n",
                          mvarSize))
            KeyAscii = 0;
        return;
    }
    // 3. Escape undoes the edit: the text shows the value again and nothing is pending.
    if (KeyAscii == kEscape) {
        mTextBox->setText(EditorTextOf(DisplayText(Value(), mvarFieldFormat)));
        mvarModified = false;
    }
    // 4. The filter of the type.
    switch (mvarFieldType) {
        case eftNumeric:
            FilterNumeric(KeyAscii);
            break;
        case eftChar:
            FilterChar(KeyAscii);
            break;
        case eftDate:
            FilterDate(KeyAscii);
            break;
        default:
            // Time, binary and untyped fields type anything, within a Size they have.
            if (mvarSize > 0) FilterChar(KeyAscii);
            break;
    }
    // 5. The host sees the character as the filter left it and may change it again.
    KeyAscii = RaiseKeyPress(KeyAscii);
}

void yField::FilterNumeric(int16_t& KeyAscii) {
    const QString text = mTextBox->text();
    if (isDigit(KeyAscii) || KeyAscii == u'.') {
        if (!NumericKeyFits(text, mTextBox->selStart(), mTextBox->selLength(), char16_t(KeyAscii),
                            mvarSize, mvarPrecision))
            KeyAscii = 0;
        return;
    }
    if (KeyAscii == u'-') {
        // The minus key turns the sign of the whole number over.
        if (const std::optional<double> number = LeadingNumber(text))
            mTextBox->setText(GeneralNumberText(-*number));
        KeyAscii = 0;
        return;
    }
    if (KeyAscii == kBackspace || KeyAscii == kCopy || KeyAscii == kPaste) return;
    KeyAscii = 0;
}

void yField::FilterChar(int16_t& KeyAscii) {
    // A control key (Backspace, the clipboard keys) types no character.
    if (KeyAscii >= 0 && KeyAscii < 0x20) return;
    // Size counts bytes of the column, so a full-width character takes two of them; what the
    // character replaces makes room for it.
    const QChar c = QChar(char16_t(uint16_t(KeyAscii)));
    if (!SizedKeyFits(mTextBox->text(), mTextBox->selStart(), mTextBox->selLength(),
                      QStringView(&c, 1), mvarSize))
        KeyAscii = 0;
}

bool yField::LimitedBySize() const {
    return mvarFieldType == eftChar ||
           (mvarFieldType != eftNumeric && mvarFieldType != eftDate && mvarSize > 0);
}

void yField::FilterDate(int16_t& KeyAscii) {
    // Dates are typed over their mask: every digit replaces the character at the caret and the
    // slashes are stepped over.
    if (isDigit(KeyAscii)) {
        const qsizetype length = mTextBox->text().size();
        if (mTextBox->selStart() == length) {
            KeyAscii = 0;
            return;
        }
        if (mTextBox->selStart() == 0 && mTextBox->selLength() == length)
            mTextBox->setText(DateBlank());
        mTextBox->setSelLength(1);
        if (mTextBox->selText() == u"/") {
            mTextBox->setSelStart(mTextBox->selStart() + 1);
            mTextBox->setSelLength(1);
        }
        return;
    }
    if (KeyAscii == kBackspace) {
        // A selection goes back to the mask, its first character included in the step below.
        if (const int32_t length = mTextBox->selLength(); length > 0) {
            const int32_t start = mTextBox->selStart();
            const QString text = mTextBox->text();
            mTextBox->setText(text.left(start) + DateBlank().mid(start, length) +
                              text.mid(start + length));
            mTextBox->setSelStart(start + 1);
            KeyAscii = 0;
        }
        // The character before the caret becomes a blank again; key up puts the caret before
        // it. Slashes are part of the mask and are stepped over. With only slashes before the
        // caret there is nothing to blank.
        if (mTextBox->selStart() > 0) {
            const QString text = mTextBox->text();
            qsizetype p = mTextBox->selStart() - 1;
            while (p >= 0 && text.at(p) == u'/') --p;
            if (p < 0) {
                KeyAscii = 0;
                return;
            }
            mTextBox->setSelStart(int32_t(p));
            mTextBox->setSelLength(1);
            KeyAscii = kBlankMark;
        }
        return;
    }
    if (KeyAscii == kCopy || KeyAscii == kPaste) return;
    KeyAscii = 0;
}

void yField::TextBox_KeyUp(int16_t& KeyCode, int16_t Shift) {
    if (!Enabled()) {
        KeyCode = 0;
        return;
    }
    // The blank that Backspace typed leaves the caret behind it; it belongs before it.
    if (mvarFieldType == eftDate && KeyCode == kBackspace && mTextBox->selStart() > 0)
        mTextBox->setSelStart(mTextBox->selStart() - 1);
    Variant args[2] = {Variant(KeyCode), Variant(Shift)};
    raiseEvent(QStringLiteral("KeyUp"), Args(args, 2));
    KeyCode = keptShort(args[0], KeyCode);
}

// ---- Entering and leaving -------------------------------------------------------------------

void yField::TextBox_GotFocus() {
    mvarSavedIMEMode = mTextBox->imeMode();
    switch (mvarFieldType) {
        case eftNumeric:
            // Numbers are edited in their plain form, without the display format.
            mTextBox->setImeMode(eimOffP);
            mTextBox->setText(ValueText(Value()));
            break;
        case eftChar:
            mTextBox->setText(EditorTextOf(ValueText(Value())));
            break;
        case eftDate:
            // An empty date is edited over its mask; a date keeps its text, which has the
            // mask's shape.
            mTextBox->setImeMode(eimOffP);
            if (ValueText(Value()).isEmpty()) {
                const QString mask = DateBlank();
                mTextBox->setText(mask);
                SetDateBlank(mask);
            }
            break;
        default:
            break;
    }
    if (mvarIsHilight) {
        mTextBox->setSelStart(0);
        mTextBox->setSelLength(int32_t(mTextBox->text().size()));
    }
}

void yField::TextBox_LostFocus() {
    mTextBox->setImeMode(mvarSavedIMEMode);
}

bool yField::RaiseLeave(const QString& event, bool Cancel) {
    Variant arg(Cancel);
    raiseEvent(event, Args(&arg, 1));
    return keptBool(arg, Cancel);
}

void yField::TextBox_Validate(bool& Cancel) {
    Cancel = false;
    // A disabled field has nothing to hand over.
    if (!Enabled()) return;
    if (!mvarModified) {
        Cancel = RaiseLeave(QStringLiteral("LeaveField"), Cancel);
    } else if ((mCheckedText && *mCheckedText == mTextBox->text()) || CheckFieldValue()) {
        Cancel = RaiseLeave(QStringLiteral("LeaveModifiedField"), Cancel);
        if (!Cancel) Cancel = RaiseLeave(QStringLiteral("LeaveField"), Cancel);
    } else {
        // The refused text keeps the focus until it is corrected or undone with Escape.
        Cancel = true;
    }
    if (!Cancel) mvarModified = false;
}

// ---- Mouse and drops ------------------------------------------------------------------------

void yField::TextBox_Mouse(const char* event, int16_t Button, int16_t Shift, float X, float Y) {
    Variant args[4] = {Variant(Button), Variant(Shift), Variant(X), Variant(Y)};
    raiseEvent(QString::fromLatin1(event), Args(args, 4));
}

InsertResult yField::FitToTyping(const QString& data, int32_t selStart, int32_t selLength) {
    InsertRequest request;
    request.text = mTextBox->text();
    request.selStart = selStart;
    request.selLength = selLength;
    request.inserted = data;
    request.fieldType = mvarFieldType;
    request.size = mvarSize;
    request.precision = mvarPrecision;
    request.multiLine = mvarMultiLine;
    if (mvarFieldType == eftDate) request.dateMask = DateBlank();
    return FitInsertion(request);
}

void yField::TextBox_OLEDragDrop(const QString& data) {
    if (!Enabled()) return;
    // The dropped text goes in at the caret, through the value: no check, Modified kept; but
    // no more of it than typing could have entered.
    const int32_t start = mTextBox->selStart();
    const InsertResult fitted = FitToTyping(data, start, 0);
    SetValue(Variant(FieldTextOf(fitted.text)));
    // The dropped text stays selected where it went in, as far as the shown text still has it.
    mTextBox->setSelStart(start);
    mTextBox->setSelLength(int32_t(fitted.kept));
}

void yField::TextBox_Paste(const QString& data) {
    if (!Enabled()) return;
    // A paste is an edit like typing, held to what typing could have entered.
    const InsertResult fitted = FitToTyping(data, mTextBox->selStart(), mTextBox->selLength());
    if (fitted.text != mTextBox->text()) {
        mTextBox->setSelStart(0);
        mTextBox->setSelLength(int32_t(mTextBox->text().size()));
        mTextBox->setSelText(fitted.text);
    }
    mTextBox->setSelStart(int32_t(fitted.caret));
}

}  // namespace yflControls
