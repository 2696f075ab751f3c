// The SendKeys notation read into keystrokes, and their delivery as Qt key and input-method
// events.
#include "scenario_keys.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include "automation/error.h"

namespace engine::scenario {

namespace {

using automation::Error;
namespace errc = automation::errc;

struct NamedKey {
    const char* name;
    Qt::Key key;
    const char* text;
};

// The keys a scenario names in braces, with what each types.
constexpr NamedKey kNamedKeys[] = {
    {"ENTER", Qt::Key_Return, "\r"},
    {"TAB", Qt::Key_Tab, "\t"},
    {"ESC", Qt::Key_Escape, "\x1b"},
    {"ESCAPE", Qt::Key_Escape, "\x1b"},
    {"BS", Qt::Key_Backspace, "\b"},
    {"BKSP", Qt::Key_Backspace, "\b"},
    {"BACKSPACE", Qt::Key_Backspace, "\b"},
    {"DEL", Qt::Key_Delete, "\x7f"},
    {"DELETE", Qt::Key_Delete, "\x7f"},
    {"INS", Qt::Key_Insert, ""},
    {"INSERT", Qt::Key_Insert, ""},
    {"LEFT", Qt::Key_Left, ""},
    {"RIGHT", Qt::Key_Right, ""},
    {"UP", Qt::Key_Up, ""},
    {"DOWN", Qt::Key_Down, ""},
    {"HOME", Qt::Key_Home, ""},
    {"END", Qt::Key_End, ""},
    {"PGUP", Qt::Key_PageUp, ""},
    {"PGDN", Qt::Key_PageDown, ""},
    {"SPACE", Qt::Key_Space, " "},
};

Error malformed(const QString& keys, const QString& why) {
    return Error(errc::InvalidProcedureCall, QStringLiteral("keys \"%1\": %2").arg(keys, why));
}

// A character of the keyboard's main block: its key, and Shift for a capital, as a person
// types it.
KeyStroke strokeOfCharacter(QChar c, Qt::KeyboardModifiers held) {
    KeyStroke s;
    const char16_t u = c.unicode();
    if (u == u'\n') {
        s.key = Qt::Key_Return;
        s.modifiers = held;
        s.text = QStringLiteral("\r");
        return s;
    }
    if (u == u'\t') {
        s.key = Qt::Key_Tab;
        s.modifiers = held;
        s.text = QStringLiteral("\t");
        return s;
    }
    const bool letter = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
    if (letter && c.isUpper()) held |= Qt::ShiftModifier;
    s.key = Qt::Key(letter ? c.toUpper().unicode() : u);
    s.modifiers = held;
    if (letter) {
        const QChar lower = c.toLower();
        if ((held & Qt::ControlModifier) && !(held & Qt::AltModifier))
            s.text = QChar(char16_t(lower.unicode() - u'a' + 1));  // the letter's control code
        else
            s.text = (held & Qt::ShiftModifier) ? lower.toUpper() : lower;
    } else {
        s.text = c;
    }
    return s;
}

KeyStroke strokeOfNamedKey(const NamedKey& k, Qt::KeyboardModifiers held) {
    KeyStroke s;
    s.key = k.key;
    s.modifiers = held;
    s.text = QString::fromLatin1(k.text);
    // The keyboard reports Shift+Tab as its own key.
    if (k.key == Qt::Key_Tab && (held & Qt::ShiftModifier)) s.key = Qt::Key_Backtab;
    return s;
}

class Reader {
public:
    explicit Reader(const QString& keys) : keys_(keys) {}

    std::vector<KeyStroke> readAll() {
        std::vector<KeyStroke> out;
        while (pos_ < keys_.size()) {
            if (keys_[pos_] == u')')
                throw malformed(keys_, QStringLiteral("a \")\" without its \"(\""));
            readOne(out, {});
        }
        return out;
    }

private:
    // One key, one group, or one run of input-method text, with the modifiers held for it.
    void readOne(std::vector<KeyStroke>& out, Qt::KeyboardModifiers held) {
        const QChar c = keys_[pos_];
        switch (c.unicode()) {
            case u'+':
            case u'^':
            case u'%': {
                ++pos_;
                if (pos_ >= keys_.size())
                    throw malformed(keys_, QStringLiteral("\"%1\" at the end holds no key").arg(c));
                const Qt::KeyboardModifier m = c == u'+'   ? Qt::ShiftModifier
                                               : c == u'^' ? Qt::ControlModifier
                                                           : Qt::AltModifier;
                return readOne(out, held | m);
            }
            case u'(': {
                ++pos_;
                while (pos_ < keys_.size() && keys_[pos_] != u')') readOne(out, held);
                if (pos_ >= keys_.size())
                    throw malformed(keys_, QStringLiteral("a \"(\" is not closed"));
                ++pos_;
                return;
            }
            case u'~':
                ++pos_;
                out.push_back(strokeOfNamedKey(kNamedKeys[0], held));
                return;
            case u'{':
                return readBraces(out, held);
            case u'}':
                throw malformed(keys_,
                                QStringLiteral("a \"}\" without its \"{\" (type it as {}})"));
            default:
                break;
        }
        if (c.unicode() < 0x80) {
            ++pos_;
            out.push_back(strokeOfCharacter(c, held));
            return;
        }
        // No key types these: the input method commits the whole run at once, as it does
        // with a converted phrase.
        KeyStroke s;
        s.kind = KeyStroke::Kind::Commit;
        while (pos_ < keys_.size() && keys_[pos_].unicode() >= 0x80) s.text += keys_[pos_++];
        out.push_back(std::move(s));
    }

    void readBraces(std::vector<KeyStroke>& out, Qt::KeyboardModifiers held) {
        const qsizetype open = pos_;
        // "{}}" and "{{}" name the braces themselves, so the closing brace is searched from
        // the second character on.
        const qsizetype close = keys_.indexOf(u'}', open + 2);
        if (keys_.size() < open + 3 || close < 0)
            throw malformed(keys_, QStringLiteral("a \"{\" is not closed"));
        QString inside = keys_.mid(open + 1, close - open - 1);
        pos_ = close + 1;

        int count = 1;
        const qsizetype space = inside.lastIndexOf(u' ');
        if (space > 0) {
            bool ok = false;
            count = inside.mid(space + 1).toInt(&ok);
            if (!ok || count < 0 || count > 1000)
                throw malformed(keys_, QStringLiteral("\"{%1}\" has no valid count").arg(inside));
            inside.truncate(space);
        }

        std::vector<KeyStroke> one;
        if (inside.size() == 1) {
            one.push_back(inside[0].unicode() < 0x80
                              ? strokeOfCharacter(inside[0], held)
                              : KeyStroke{KeyStroke::Kind::Commit, Qt::Key_unknown, {}, inside});
        } else if (const NamedKey* k = named(inside)) {
            one.push_back(strokeOfNamedKey(*k, held));
        } else if (int f = functionKey(inside); f > 0) {
            KeyStroke s;
            s.key = Qt::Key(Qt::Key_F1 + f - 1);
            s.modifiers = held;
            one.push_back(s);
        } else {
            throw malformed(keys_, QStringLiteral("no key is named \"%1\"").arg(inside));
        }
        for (int i = 0; i < count; ++i) out.insert(out.end(), one.begin(), one.end());
    }

    static const NamedKey* named(const QString& name) {
        for (const NamedKey& k : kNamedKeys)
            if (name.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) return &k;
        return nullptr;
    }

    static int functionKey(const QString& name) {
        if (name.size() < 2 || name[0].toUpper() != u'F') return 0;
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        return ok && n >= 1 && n <= 16 ? n : 0;
    }

    const QString& keys_;
    qsizetype pos_ = 0;
};

struct ModifierKey {
    Qt::KeyboardModifier modifier;
    Qt::Key key;
};
constexpr ModifierKey kModifierKeys[] = {{Qt::ShiftModifier, Qt::Key_Shift},
                                         {Qt::ControlModifier, Qt::Key_Control},
                                         {Qt::AltModifier, Qt::Key_Alt}};

void sendKey(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QWidget* target = QApplication::focusWidget();
    if (!target) return;
    QKeyEvent event(type, key, modifiers, text);
    QCoreApplication::sendEvent(target, &event);
}

}  // namespace

std::vector<KeyStroke> parseKeys(const QString& keys) {
    return Reader(keys).readAll();
}

void settle() {
    // Twice: a posted Tab moves the focus, and the move posts repaints and focus follow-ups
    // of its own.
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

bool sendStroke(const KeyStroke& stroke) {
    QWidget* target = QApplication::focusWidget();
    if (!target) return false;
    if (stroke.kind == KeyStroke::Kind::Commit) {
        if (target->testAttribute(Qt::WA_InputMethodEnabled)) {
            QInputMethodEvent commit;
            commit.setCommitString(stroke.text);
            QCoreApplication::sendEvent(target, &commit);
        } else {
            // With the input method switched off for the widget, the characters come as keys
            // without a key code, as a keyboard layout that has them delivers them.
            for (QChar c : stroke.text) {
                sendKey(QEvent::KeyPress, Qt::Key_unknown, {}, QString(c));
                sendKey(QEvent::KeyRelease, Qt::Key_unknown, {}, QString(c));
            }
        }
        settle();
        return true;
    }

    Qt::KeyboardModifiers down;
    for (const ModifierKey& m : kModifierKeys)
        if (stroke.modifiers & m.modifier) {
            down |= m.modifier;
            sendKey(QEvent::KeyPress, m.key, down, {});
        }
    sendKey(QEvent::KeyPress, stroke.key, stroke.modifiers, stroke.text);
    // The press may have moved the focus (Tab) or posted a move (Enter in a field): the
    // release reaches the widget that has the focus once that has happened.
    settle();
    sendKey(QEvent::KeyRelease, stroke.key, stroke.modifiers, stroke.text);
    for (auto it = std::rbegin(kModifierKeys); it != std::rend(kModifierKeys); ++it)
        if (stroke.modifiers & it->modifier) {
            down &= ~it->modifier;
            sendKey(QEvent::KeyRelease, it->key, down, {});
        }
    settle();
    return true;
}

}  // namespace engine::scenario
