// yComboBox: the combo box of the data-entry screens. A user control with one inner combo box,
// ComboBox, that adds a selection-only mode in which typing is blocked and the digit keys pick
// items by position, an Enter key that moves to the next control, an Enabled that locks and
// greys the box instead of disabling it, and a method that fills the list from one
// tab-separated text. The inner box's events come out under the control's own name.
#pragma once

#include <QString>
#include <optional>

#include "automation/object.h"
#include "combo_box_child.h"
#include "control_common.h"
#include "ui/font.h"
#include "ui/user_control.h"

namespace yflControls {

// Typing mode of a combo box; every value other than 0 behaves as ecsDropDownList.
enum eComboStyle : int16_t {
    ecsDropCombo = 0,     // free typing
    ecsDropDownList = 1,  // selection only
};

class yComboBox : public ui::UserControl {
public:
    static inline const QString kClassId = QStringLiteral("yflControls.yComboBox");

    yComboBox();
    ~yComboBox() override;

    const automation::ClassInfo& classInfo() const override;

    ComboBoxChild* ComboBox() const { return mComboBox; }

    // ---- Properties, in the order of the public interface ----------------------------------
    ui::OleColor ForeColor() const;
    void SetForeColor(ui::OleColor color);
    // The live font object of the inner box.
    ui::FontRef Font() const { return mFont.font(); }
    void SetFont(ui::FontRef font);
    int16_t BorderStyle() const;
    void SetBorderStyle(int16_t style);  // error 380 outside 0..1
    // Items by position from 0; error 381 for a position without an item.
    int32_t ItemData(int16_t index) const;
    void SetItemData(int16_t index, int32_t data);
    QString List(int16_t index) const;
    void SetList(int16_t index, const QString& text);
    int16_t ListCount() const;
    // -1 when nothing is selected; error 380 for a position without an item.
    int16_t ListIndex() const;
    void SetListIndex(int16_t index);
    bool Locked() const;
    void SetLocked(bool on);
    int32_t PressENTER() const { return mvarPressENTER; }
    void SetPressENTER(int32_t rule);
    int16_t IMEMode() const;
    void SetIMEMode(int16_t mode);  // error 380 outside the input-method modes 0..7
    bool CausesValidation() const;
    void SetCausesValidation(bool on);
    int16_t Style() const { return mvarStyle; }
    // Stored only: the inner box stays as it is, the key rules read the style.
    void SetStyle(int16_t style);
    QString Text() const;
    void SetText(const QString& text);
    bool Enabled() const { return mvarEnabled; }
    // Locks (False) or unlocks (True) the inner box and greys or whitens it; the inner box is
    // never disabled, so it keeps its place in the tab order.
    void SetEnabled(bool on);

    // ---- Methods (none of them notifies the host) --------------------------------------------
    void Refresh();
    void Clear();
    // At the end, or at `index` (0 to ListCount; error 5 otherwise).
    void AddItem(const QString& item, std::optional<int32_t> index = std::nullopt);
    // Adds the pieces of `list` between tab characters at the end, in their order.
    void setComboItems(const QString& list);

    // ---- Host notifications -----------------------------------------------------------------
    void InitProperties() override;
    void ReadProperties(ui::PropertyBag& bag) override;
    void WriteProperties(ui::PropertyBag& bag) override;
    void Resize() override;

private:
    // The rules on the inner box's events.
    void ComboBox_Click();
    void ComboBox_DropDown();
    void ComboBox_KeyDown(int16_t& KeyCode, int16_t Shift);
    void ComboBox_KeyPress(int16_t& KeyAscii);
    void ComboBox_KeyUp(int16_t KeyCode, int16_t Shift);
    // Selects position `p` for a digit key; false when the list has no such position (the
    // selection is then cleared).
    bool SelectByDigit(int p);
    void Surface_Mouse(const QString& event, QMouseEvent* mouse);
    void ApplyFont(const QFont& font);
    void CheckItemIndex(int index) const;

    ComboBoxChild* mComboBox = nullptr;
    QObject* mSurfaceWatch = nullptr;
    ControlFont mFont;

    bool mvarEnabled = true;
    int16_t mvarStyle = ecsDropCombo;
    int32_t mvarPressENTER = 0;
    // Set each time a click of the inner box has been passed on as Click; cleared by a
    // digit selection that succeeds.
    bool mvarClickReported = false;
};

}  // namespace yflControls
