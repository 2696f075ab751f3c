// yField: the data-entry field. A user control covered by one multi-line inner box, TextBox,
// that adds a data type, a length and precision, a display format, bounds, an input-method
// mode, an Enter-key rule and data-binding attributes. Its text is what the user edits; its
// value is what the rest of the system reads and writes, through Value.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "automation/object.h"
#include "automation/variant.h"
#include "control_common.h"
#include "field_box.h"
#include "field_enums.h"
#include "field_rules.h"
#include "field_text_box.h"
#include "ui/font.h"
#include "ui/surface.h"
#include "ui/user_control.h"

namespace yflControls {

class yField : public ui::UserControl, private FieldTextBox::Listener {
public:
    static inline const QString kClassId = QStringLiteral("yflControls.yField");
    // The events the field raises, in the order of its event interface; every argument is
    // passed by reference: EnterPress, Click, DblClick, KeyDown(KeyCode, Shift),
    // KeyPress(KeyAscii), KeyUp(KeyCode, Shift), MouseDown/MouseMove/MouseUp(Button, Shift, X,
    // Y), LeaveField(Cancel), LeaveModifiedField(Cancel), Change, LogicalCheck (declared, never
    // raised), EncodeValue(InputValue), DecodeValue(BaseValue).
    static inline const QStringList kEventNames = {
        "EnterPress",   "Click",       "DblClick",   "KeyDown",    "KeyPress",           "KeyUp",
        "MouseDown",    "MouseMove",   "MouseUp",    "LeaveField", "LeaveModifiedField", "Change",
        "LogicalCheck", "EncodeValue", "DecodeValue"};

    yField();
    ~yField() override;

    const automation::ClassInfo& classInfo() const override;

    // The inner box's editor, made now if the box had none yet; typing, focus and validation
    // hang on its events.
    FieldTextBox* TextBox() const { return mTextBox->editor(); }

    // ---- Properties, in the order of the public interface ----------------------------------
    ui::OleColor ForeColor() const;
    void SetForeColor(ui::OleColor color);
    // A disabled field is a locked, greyed field outside the tab order; the inner box itself
    // is never disabled. Reads the inner box's lock, so Locked true reads as disabled too.
    bool Enabled() const;
    void SetEnabled(bool on);
    // The live font object of the inner box: changing one of its attributes changes the box.
    ui::FontRef Font() const { return mFont.font(); }
    void SetFont(ui::FontRef font);
    QString Caption() const { return mSeldom ? mSeldom->caption : QString(); }
    void SetCaption(const QString& caption);
    QString ColumnName() const { return mvarColumnName; }
    void SetColumnName(const QString& name);
    int32_t FieldType() const { return mvarFieldType; }
    // Also sets the display format of a known type.
    void SetFieldType(int32_t type);
    // The value, after the mirror from Field and the DecodeValue event.
    automation::Variant Value();
    // The value, through EncodeValue, redisplayed in its format and mirrored to Field; leaves
    // Modified as it was.
    void SetValue(const automation::Variant& value);
    int32_t IMEMode() const;
    void SetIMEMode(int16_t mode);
    QString Text() const;
    ui::OleColor BackColor() const;
    void SetBackColor(ui::OleColor color);
    int16_t BackStyle() const;
    void SetBackStyle(int16_t style);
    int16_t BorderStyle() const;
    void SetBorderStyle(int16_t style);
    bool IsNotNull() const { return mvarIsNotNull; }
    void SetIsNotNull(bool on);
    int32_t KeyNo() const { return mvarKeyNo; }
    void SetKeyNo(int32_t keyNo);
    bool Modified() const { return mvarModified; }
    void SetModified(bool on);
    int32_t Size() const { return mvarSize; }
    // Also the inner box's maximum length.
    void SetSize(int32_t size);
    int32_t Precision() const { return mvarPrecision; }
    void SetPrecision(int32_t precision);
    automation::ObjectRef Table() const { return mSeldom ? mSeldom->table : nullptr; }
    void SetTable(automation::ObjectRef table);
    // The value as an SQL literal, or the SQL template filled with it.
    QString SQL();
    // Stores the SQL template ("?" where the value goes).
    void SetSQL(const QString& sqlTemplate);
    automation::ObjectRef Field() const { return mvarField; }
    void SetField(automation::ObjectRef field);
    QString FieldFormat() const { return mvarFieldFormat; }
    void SetFieldFormat(const QString& format);
    int32_t Alignment() const;
    void SetAlignment(int16_t alignment);
    int16_t Appearance() const;
    void SetAppearance(int16_t appearance);
    bool CausesValidation() const;
    void SetCausesValidation(bool on);
    bool Locked() const;
    void SetLocked(bool on);
    int32_t SelLength() const;
    void SetSelLength(int32_t length);
    int32_t SelStart() const;
    void SetSelStart(int32_t start);
    QString SelText() const;
    void SetSelText(const QString& text);
    int32_t WhatsThisHelpID() const;
    void SetWhatsThisHelpID(int32_t id);
    int32_t PressENTER() const { return mvarPressENTER; }
    void SetPressENTER(int32_t rule);
    bool IsHilight() const { return mvarIsHilight; }
    void SetIsHilight(bool on);
    bool Controled() const { return mvarControled; }
    void SetControled(bool on);
    QString PasswordChar() const;
    void SetPasswordChar(const QString& c);
    // The date mask of the current FieldFormat; every read stores it again, so whatever was
    // written reads back as the mask.
    QString DateBlank();
    void SetDateBlank(const QString& mask);
    automation::ObjectRef Occurence() const { return mSeldom ? mSeldom->occurence : nullptr; }
    void SetOccurence(automation::ObjectRef occurence);
    bool MultiLine() const { return mvarMultiLine; }
    void SetMultiLine(bool on);
    int16_t ScrollBars() const;
    bool SyncFieldValue() const { return mvarSyncFieldValue; }
    void SetSyncFieldValue(bool on);
    QString ToolTipText() const;
    void SetToolTipText(const QString& text);
    // The stored bound when it is a number, else the one Size and Precision give, which is
    // then stored.
    QString MaxValue();
    void SetMaxValue(const QString& bound);
    QString MinValue();
    void SetMinValue(const QString& bound);

    // ---- Methods ----------------------------------------------------------------------------
    void Refresh();
    // Runs the pending validation of the inner box when it has the focus.
    void ValidateControls();
    // Opens the zoom window on this field; the four places are optional, in twips.
    void Zoom(std::optional<int32_t> top, std::optional<int32_t> left, std::optional<int32_t> width,
              std::optional<int32_t> height);

    // The check of the inner box's text by type: true when it is accepted (and stored as the
    // value), false when a message was shown and the value is unchanged. Run on Enter, on
    // leaving a changed field and before the zoom window opens.
    bool CheckFieldValue();

    // ---- Host notifications -----------------------------------------------------------------
    void Initialize() override;
    void InitProperties() override;
    void ReadProperties(ui::PropertyBag& bag) override;
    void WriteProperties(ui::PropertyBag& bag) override;
    void Resize() override;
    void Terminate() override;
    void prefetchReferences(int depth) const override;
    bool canEmptyLater() const override;
    // Late-bound calls on a field waiting to be emptied find it emptied first.
    automation::Variant invoke(int id, automation::CallKind kind, automation::Args args) override;
    using UserControl::invoke;

private:
    // ---- Input handling on the inner box's events (yfield_input.cpp) -----------------------
    // What the inner box tells the field, each call holding the field while it runs.
    void keyDown(int16_t& keyCode, int16_t shift) override;
    void keyPress(int16_t& keyAscii) override;
    void keyUp(int16_t& keyCode, int16_t shift) override;
    void entered() override;
    void left() override;
    void mouse(const char* event, int16_t button, int16_t shift, float x, float y) override;
    void click() override;
    void doubleClick() override;
    void textDropped(const QString& text) override;
    void textPasted(const QString& text) override;
    void changed() override;
    void validate(bool& cancel) override;
    template <typename F>
    void Held(F&& run);
    // The inner box's text changed: an enabled field becomes modified and raises Change.
    void TextBox_Change();
    void TextBox_KeyDown(int16_t& KeyCode, int16_t Shift);
    void TextBox_KeyPress(int16_t& KeyAscii);
    void TextBox_KeyUp(int16_t& KeyCode, int16_t Shift);
    void TextBox_GotFocus();
    void TextBox_LostFocus();
    // Before the focus moves to a control that causes validation.
    void TextBox_Validate(bool& Cancel);
    void TextBox_Mouse(const char* event, int16_t Button, int16_t Shift, float X, float Y);
    void TextBox_OLEDragDrop(const QString& data);
    // Text pasted into the inner box (Ctrl+V, Shift+Insert, its menu, the middle button).
    void TextBox_Paste(const QString& data);
    // `data` put in place of the selection, as typing could have entered it.
    InsertResult FitToTyping(const QString& data, int32_t selStart, int32_t selLength);
    // Whether the type counts the text against Size in bytes (text; time, binary and untyped
    // fields with a Size).
    bool LimitedBySize() const;
    // The character filters by FieldType; each may set KeyAscii to 0 or to another character.
    void FilterNumeric(int16_t& KeyAscii);
    void FilterChar(int16_t& KeyAscii);
    void FilterDate(int16_t& KeyAscii);
    // Raises KeyPress(KeyAscii) and returns the character as the listeners left it.
    int16_t RaiseKeyPress(int16_t KeyAscii);
    // Raises LeaveField or LeaveModifiedField and returns Cancel as the listeners left it.
    bool RaiseLeave(const QString& event, bool Cancel);

    // Sets the inner box's text without touching Modified, as every write from outside does.
    void ShowValueText(const automation::Variant& value);
    void ShowText(const QString& text);
    void ShowMessage(const QString& text, bool stopIcon);

    // The inner box, which is the field's surface and makes its editor when something needs
    // it.
    FieldBox* mTextBox;
    // What every value written (a data document's load writes each field twice) reads and
    // writes, kept together beside the box so that a write touches few places of the field.
    automation::Variant mvarValue = automation::Variant(QString());
    automation::ObjectRef mvarField;
    QString mvarFieldFormat = QStringLiteral("@");
    // The text that the last check accepted with a message, until the text changes: leaving
    // with it needs no second check.
    std::optional<QString> mCheckedText;
    bool mvarModified = false;
    bool mvarSyncFieldValue = true;
    // Set while the value is being mirrored to or from Field, so that two fields bound to
    // each other do not mirror back and forth without end.
    bool mMirroring = false;
    // The events raised with every value written or read, when nobody handles them.
    automation::QuietEvent mEncodeValueQuiet;
    automation::QuietEvent mDecodeValueQuiet;
    automation::QuietEvent mChangeQuiet;

    ControlFont mFont;

    QString mvarColumnName = QStringLiteral("0");
    int32_t mvarFieldType = eftUnknown;
    bool mvarIsNotNull = false;
    int32_t mvarKeyNo = 0;
    int32_t mvarSize = 0;
    int32_t mvarPrecision = 0;
    int32_t mvarPressENTER = epeTAB;
    bool mvarIsHilight = true;
    bool mvarControled = true;
    bool mvarMultiLine = false;
    // What few fields set, made with the first value that is not blank: most fields of a screen
    // have no caption, SQL template, date mask, bounds or host objects.
    struct Seldom {
        QString caption;
        automation::ObjectRef table;
        QString sql;
        QString dateBlank;
        automation::ObjectRef occurence;
        QString maxValue;
        QString minValue;
    };
    std::unique_ptr<Seldom> mSeldom;
    // Stores `value` in the seldom part; a blank value where there is none yet makes none.
    template <typename T>
    void StoreSeldom(T Seldom::*member, T value);
    QString SeldomText(QString Seldom::*member) const {
        return mSeldom ? mSeldom.get()->*member : QString();
    }

    // The inner box's input-method mode remembered on entry, put back on leaving.
    int32_t mvarSavedIMEMode = eimNone;
    // The inner box's tab stop remembered while the field is disabled.
    bool mvarSavedTabStop = true;
};

}  // namespace yflControls
