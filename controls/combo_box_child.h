// ComboBoxChild: the combo box's inner box, a combo box with an edit field and a drop-down list.
// It carries the settings of the platform's combo box that yComboBox forwards (lock, colours
// as platform colour values, input-method mode, validation flag) and reports what the control's
// rules hang on: a click (a choice in the list, by the user or by code), a double click, the
// list about to open, and every key as key down, key press and key up with the platform's key
// codes. The key handlers may change the code or the character; a key whose code became 0 loses
// its action as a key, a character that became 0 is not typed.
#pragma once

#include <QComboBox>
#include <functional>

#include "ui/colors.h"

namespace yflControls {

class ComboBoxChild : public QComboBox {
    Q_OBJECT

public:
    explicit ComboBoxChild(QWidget* parent = nullptr);

    // A locked box keeps its text and its selection against the user: nothing can be typed,
    // the list does not open, and neither keys nor the wheel change the selection. Code can
    // still select.
    bool locked() const { return locked_; }
    void setLocked(bool on);

    ui::OleColor foreColor() const { return foreColor_; }
    void setForeColor(ui::OleColor color);  // error 380 for a value that is not a colour
    ui::OleColor backColor() const { return backColor_; }
    void setBackColor(ui::OleColor color);

    int imeMode() const { return imeMode_; }
    void setImeMode(int mode) { imeMode_ = mode; }
    bool causesValidation() const;
    void setCausesValidation(bool on);

    // The box's own height follows its font, as the platform's combo box does.
    void fitHeight();

    struct KeyHandlers {
        std::function<void(int16_t& keyCode, int16_t shift)> keyDown;
        std::function<void(int16_t& keyAscii)> keyPress;
        std::function<void(int16_t keyCode, int16_t shift)> keyUp;
    };
    void setKeyHandlers(KeyHandlers handlers) { keys_ = std::move(handlers); }

    void showPopup() override;

signals:
    void clicked();
    void doubleClicked();
    void aboutToDropDown();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void applyPalette();
    // Runs a handler; a failure inside it must not run through the toolkit's event loop.
    void guarded(const std::function<void()>& f);
    int16_t runKeyDown(int16_t keyCode, int16_t shift);
    int16_t runKeyPress(int16_t keyAscii);

    ui::OleColor foreColor_ = ui::syscolor::WindowText;
    ui::OleColor backColor_ = ui::syscolor::WindowBackground;
    int imeMode_ = 0;
    bool locked_ = false;
    // Set when a change of the selection has been reported as a click, so that the toolkit's
    // "activated" of the same user choice is not reported again. Every user action starts
    // with it clear.
    bool reportedByIndex_ = false;
    KeyHandlers keys_;
};

}  // namespace yflControls
