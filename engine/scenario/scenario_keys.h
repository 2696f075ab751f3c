// Keystrokes of a screen scenario: the SendKeys notation read into strokes, and the strokes
// delivered to the focused widget as the keyboard and the input method deliver them.
//
// Notation: plain characters type themselves; + Shift, ^ Ctrl and % Alt hold for the next
// key or for a group in parentheses, +(ab); ~ is Enter; braces name a key, {ENTER} {TAB}
// {ESC} {BS} {DEL} {INS} {LEFT} {RIGHT} {UP} {DOWN} {HOME} {END} {PGUP} {PGDN} {F1}..{F16},
// or give a character that is otherwise part of the notation, {+} {^} {%} {~} {(} {)} {{} {}};
// a count repeats, {LEFT 3}. Characters that no key of the keyboard types (Japanese text,
// full-width forms) arrive as the input method's commit.
#pragma once

#include <QString>
#include <Qt>
#include <vector>

namespace engine::scenario {

struct KeyStroke {
    enum class Kind {
        Key,     // one key, pressed and released with its modifiers
        Commit,  // text committed by the input method
    };
    Kind kind = Kind::Key;
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers;
    QString text;  // what the key types, or the committed text
};

// The strokes of `keys`; automation::Error 5 naming the fault for a malformed text (an
// unknown key name, an open brace or parenthesis, a modifier with nothing to hold).
std::vector<KeyStroke> parseKeys(const QString& keys);

// Delivers one stroke to the widget that has the focus at that moment: the modifiers are
// pressed first and released last, and the release of the key goes to whichever widget has
// the focus after its press (Tab and Enter move it). Returns false when no widget has the
// focus.
bool sendStroke(const KeyStroke& stroke);

// Lets the events that a stroke or a click posted run (the Tab that Enter turns into, the
// repaints), so that the next stroke meets the screen as a person would.
void settle();

}  // namespace engine::scenario
