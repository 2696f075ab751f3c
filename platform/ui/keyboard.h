// Keyboard synthesis: EnterToTab turns Enter into a Tab keystroke. Like a keystroke put into the
// input queue, the Tab press and release are posted: they reach the widget that has the focus
// when they are processed (after the current key has been handled) and move the focus exactly
// as the Tab key does, with the validation rule. When no widget has the focus at that moment
// (a message box has just closed and the window manager has not yet activated the window
// again), the Tab waits for the focus to come back, and at worst goes to the widget that had
// the focus when it was posted.
#pragma once

#include <cstdint>

class QWidget;

namespace ui {

class Keyboard {
public:
    static constexpr int kEnter = 13;
    static constexpr int kTab = 9;

    // For the key code 13 posts a Tab press followed by a Tab release; any other code does
    // nothing. The code itself is not changed. `from` is the widget the Enter was typed in
    // (else the focused widget).
    static void EnterToTab(int keyCode, QWidget* from = nullptr);
    // Posts a Tab press and release (or Shift+Tab with `backwards`).
    static void postTab(bool backwards = false, QWidget* from = nullptr);
};

}  // namespace ui
