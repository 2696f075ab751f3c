// Translation of Qt key events to the platform's key codes, Shift masks and key characters.
#include "key_codes.h"

namespace yflControls::keys {

namespace {

// Takes a key event apart into the numbers the controls report, and builds an event back from
// character codes. KeyCodeOf works digits, letters and function keys out by arithmetic, asks
// keypadCode about the keypad's operators and searches kKeys for the rest. KeyAsciiOf goes by the
// key first and by the event's text after that, and TypingEvent makes events that KeyAsciiOf reads
// back as the same characters. Nothing is kept between calls.
struct KeyPair {
    int qt;
    int16_t code;
};

// Keys whose code is not their letter or digit.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, 8},
    {Qt::Key_Tab, 9},
    {Qt::Key_Backtab, 9},
    {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13},
    {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},
    {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},
    {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},
    {Qt::Key_Kana_Shift, 21},
    {Qt::Key_Escape, 27},
    {Qt::Key_Henkan, 28},
    {Qt::Key_Muhenkan, 29},
    {Qt::Key_Space, 32},
    {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},
    {Qt::Key_End, 35},
    {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},
    {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},
    {Qt::Key_Print, 44},
    {Qt::Key_Insert, 45},
    {Qt::Key_Delete, 46},
    {Qt::Key_Help, 47},
    {Qt::Key_Meta, 91},
    {Qt::Key_Menu, 93},
    {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145},
    {Qt::Key_Semicolon, 186},
    {Qt::Key_Colon, 186},
    {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},
    {Qt::Key_Less, 188},
    {Qt::Key_Minus, 189},
    {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},
    {Qt::Key_Greater, 190},
    {Qt::Key_Slash, 191},
    {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192},
    {Qt::Key_At, 192},
    {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220},
    {Qt::Key_Bar, 220},
    {Qt::Key_BracketRight, 221},
    {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222},
    {Qt::Key_QuoteDbl, 222},
    {Qt::Key_Zenkaku_Hankaku, 243},
};

// The keypad's own keys other than its digits.
int16_t keypadCode(int key) {
    switch (key) {
        case Qt::Key_Asterisk:
            return 106;
        case Qt::Key_Plus:
            return 107;
        case Qt::Key_Minus:
            return 109;
        case Qt::Key_Period:
            return 110;
        case Qt::Key_Slash:
            return 111;
        default:
            // -1 sends KeyCodeOf on to kKeys, which is how the keypad's Enter still gets 13.
            return -1;
    }
}

}  // namespace

int16_t KeyCodeOf(const QKeyEvent& event) {
    const int key = event.key();
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    // The digit 5 gives 48 + 5 = 53 on the main keyboard and 96 + 5 = 101 on the keypad.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return int16_t((keypad ? 96 : 48) + (key - Qt::Key_0));
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return int16_t(65 + (key - Qt::Key_A));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return int16_t(112 + (key - Qt::Key_F1));
    // This must come before the table search: kKeys also lists Plus, Minus, Period and Slash, with
    // their main keyboard codes, so a keypad Plus would give 187 instead of 107.
    if (keypad) {
        const int16_t code = keypadCode(key);
        if (code >= 0) return code;
    }
    for (const KeyPair& k : kKeys)
        if (k.qt == key) return k.code;
    return 0;
}

// The masks add up, so Shift with Ctrl gives 3; other modifiers, such as the keypad's, are left
// out.
int16_t ShiftOf(Qt::KeyboardModifiers modifiers) {
    int16_t mask = 0;
    if (modifiers & Qt::ShiftModifier) mask |= kShiftMask;
    if (modifiers & Qt::ControlModifier) mask |= kCtrlMask;
    if (modifiers & Qt::AltModifier) mask |= kAltMask;
    return mask;
}

std::vector<int16_t> KeyAsciiOf(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return {13};
        case Qt::Key_Backspace:
            return {8};
        case Qt::Key_Escape:
            return {27};
        // Tab moves the focus; it types nothing into a control.
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Delete:
            return {};
        default:
            break;
    }
    const QString text = event.text();
    if (text.isEmpty()) return {};
    const Qt::KeyboardModifiers mods = event.modifiers();
    // Ctrl types the control characters of the letters and nothing else; with Alt as well it
    // is the layout's third level (AltGr), which types what the text says.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) {
        if (text.size() != 1) return {};
        const char16_t c = text.at(0).unicode();
        // The text may already be the control character, as 1 for Ctrl+A; otherwise the letter is
        // converted below, c giving 3.
        if (c < 32) return {int16_t(c)};
        if (c >= u'a' && c <= u'z') return {int16_t(c - u'a' + 1)};
        if (c >= u'A' && c <= u'Z') return {int16_t(c - u'A' + 1)};
        return {};
    }
    std::vector<int16_t> codes;
    for (QChar ch : text) {
        if (ch.unicode() == 127) continue;  // the Delete key's text: it types nothing
        // Codes above 32767 wrap to negative values: U+FF21 is reported as -223. A character
        // outside the basic plane gives two codes, one for each surrogate.
        codes.push_back(int16_t(ch.unicode()));
    }
    return codes;
}

QKeyEvent TypingEvent(const std::vector<int16_t>& characters) {
    QString text;
    // The step through uint16_t undoes that wrap, so -223 becomes U+FF21 again.
    for (int16_t c : characters) text += QChar(char16_t(uint16_t(c)));
    // An unknown key makes KeyAsciiOf fall through to the text, so a longer sequence that contains
    // 13 or 8 still comes back whole.
    int key = Qt::Key_unknown;
    if (characters.size() == 1 && characters[0] == 13) key = Qt::Key_Return;
    if (characters.size() == 1 && characters[0] == 8) key = Qt::Key_Backspace;
    if (characters.size() == 1 && characters[0] == 27) key = Qt::Key_Escape;
    return QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text);
}

}  // namespace yflControls::keys
