// Key codes and key characters as the controls' key events report them: a Qt key becomes the
// platform's virtual-key code (KeyCode, 65 for A, 48 to 57 for the digits of the main keyboard,
// 96 to 105 for the keypad), the modifiers become the Shift mask (1 Shift, 2 Ctrl, 4 Alt), and
// the typed text becomes the character codes of KeyPress (KeyAscii).
#pragma once

#include <QKeyEvent>
#include <QString>
#include <cstdint>
#include <vector>

namespace yflControls::keys {

inline constexpr int16_t kShiftMask = 1;
inline constexpr int16_t kCtrlMask = 2;
inline constexpr int16_t kAltMask = 4;

// The virtual-key code of the event's key, 0 for a key that has none.
int16_t KeyCodeOf(const QKeyEvent& event);
// The Shift mask of a set of modifiers.
int16_t ShiftOf(Qt::KeyboardModifiers modifiers);
// The character codes the key types, as KeyPress reports them (Enter 13, Backspace 8, Escape 27,
// Ctrl with a letter the control character 1 to 26); empty for a key that types nothing (arrows,
// Delete, Ctrl with a digit). A character is its UTF-16 code as a 16-bit value.
std::vector<int16_t> KeyAsciiOf(const QKeyEvent& event);
// The key event that types exactly these characters (Enter and Backspace as their keys).
QKeyEvent TypingEvent(const std::vector<int16_t>& characters);

}  // namespace yflControls::keys
