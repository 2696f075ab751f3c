// The combo box's inner box: its settings, the click it reports, and the key plumbing that turns
// Qt key events into key down, key press and key up with the platform's codes.
#include "combo_box_child.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cstdio>
#include <exception>

#include "key_codes.h"
#include "ui/validation.h"

namespace yflControls {

ComboBoxChild::ComboBoxChild(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    // The platform's box neither completes what is typed nor keeps it as a new item on Enter.
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setFocusPolicy(Qt::StrongFocus);
    lineEdit()->installEventFilter(this);
    applyPalette();
    fitHeight();

    // A new selection is a click whoever made it; a user's choice of the item that is already
    // selected changes nothing but is a click too.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0) return;
        reportedByIndex_ = true;
        emit clicked();
    });
    connect(this, &QComboBox::activated, this, [this](int) {
        if (reportedByIndex_) {
            reportedByIndex_ = false;
            return;
        }
        emit clicked();
    });
}

void ComboBoxChild::setLocked(bool on) {
    locked_ = on;
    lineEdit()->setReadOnly(on);
    if (on) hidePopup();
}

void ComboBoxChild::setForeColor(ui::OleColor color) {
    ui::toQColor(color);
    foreColor_ = color;
    applyPalette();
}

void ComboBoxChild::setBackColor(ui::OleColor color) {
    ui::toQColor(color);
    backColor_ = color;
    applyPalette();
}

void ComboBoxChild::applyPalette() {
    const QColor fore = ui::toQColor(foreColor_);
    const QColor back = ui::toQColor(backColor_);
    QPalette p = palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(g, QPalette::Text, fore);
        p.setColor(g, QPalette::ButtonText, fore);
        p.setColor(g, QPalette::Base, back);
    }
    setPalette(p);
    lineEdit()->setPalette(p);
}

bool ComboBoxChild::causesValidation() const {
    return ui::validation::causesValidation(this);
}

void ComboBoxChild::setCausesValidation(bool on) {
    ui::validation::setCausesValidation(this, on);
}

void ComboBoxChild::fitHeight() {
    resize(width(), sizeHint().height());
}

void ComboBoxChild::showPopup() {
    if (locked_) return;
    reportedByIndex_ = false;
    emit aboutToDropDown();
    QComboBox::showPopup();
}

void ComboBoxChild::guarded(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "combo box key handler failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "combo box key handler failed\n");
    }
}

int16_t ComboBoxChild::runKeyDown(int16_t keyCode, int16_t shift) {
    if (keys_.keyDown) guarded([&] { keys_.keyDown(keyCode, shift); });
    return keyCode;
}

int16_t ComboBoxChild::runKeyPress(int16_t keyAscii) {
    if (keys_.keyPress) guarded([&] { keys_.keyPress(keyAscii); });
    return keyAscii;
}

bool ComboBoxChild::event(QEvent* e) {
    // Tab moves the focus before a widget sees it as a key, so its key down is taken here.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
        if (tab && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            reportedByIndex_ = false;
            if (runKeyDown(9, keys::ShiftOf(k->modifiers())) == 0) {
                k->accept();
                return true;
            }
        }
    }
    return QComboBox::event(e);
}

bool ComboBoxChild::eventFilter(QObject* watched, QEvent* e) {
    if (watched == lineEdit() && e->type() == QEvent::MouseButtonDblClick) emit doubleClicked();
    return QComboBox::eventFilter(watched, e);
}

void ComboBoxChild::keyPressEvent(QKeyEvent* e) {
    // Tab reaches this point only when there was nowhere to move the focus; its key down has
    // been reported already.
    if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) return QComboBox::keyPressEvent(e);
    reportedByIndex_ = false;

    const int16_t original = keys::KeyCodeOf(*e);
    const int16_t code = original != 0 ? runKeyDown(original, keys::ShiftOf(e->modifiers())) : 0;
    const std::vector<int16_t> typed = keys::KeyAsciiOf(*e);
    std::vector<int16_t> kept;
    for (int16_t c : typed)
        if (int16_t a = runKeyPress(c); a != 0) kept.push_back(a);

    auto pass = [this](QKeyEvent* k) {
        // A locked box keeps its selection: the keys that step through the list or open it do
        // nothing.
        if (locked_) {
            switch (k->key()) {
                case Qt::Key_Up:
                case Qt::Key_Down:
                case Qt::Key_PageUp:
                case Qt::Key_PageDown:
                case Qt::Key_F4:
                    k->accept();
                    return;
                default:
                    break;
            }
        }
        QComboBox::keyPressEvent(k);
    };

    // A key that types works through its characters: what the key press left of them is
    // typed, whatever key down did to the code. A key that types nothing works through its
    // code.
    if (!typed.empty()) {
        if (kept.empty()) {
            e->accept();
        } else if (kept == typed && code != 0) {
            pass(e);
        } else {
            QKeyEvent typing = keys::TypingEvent(kept);
            pass(&typing);
            e->setAccepted(typing.isAccepted());
        }
        return;
    }
    if (original != 0 && code == 0) {
        e->accept();
        return;
    }
    pass(e);
}

void ComboBoxChild::keyReleaseEvent(QKeyEvent* e) {
    // A held key repeats its key down but is released once.
    if (!e->isAutoRepeat() && keys_.keyUp) {
        const int16_t code = keys::KeyCodeOf(*e);
        const int16_t shift = keys::ShiftOf(e->modifiers());
        if (code != 0) guarded([&] { keys_.keyUp(code, shift); });
    }
    QComboBox::keyReleaseEvent(e);
}

void ComboBoxChild::inputMethodEvent(QInputMethodEvent* e) {
    // What an input method commits is typed like keys: each character goes through the key
    // press, which may change or swallow it.
    const QString commit = e->commitString();
    if (commit.isEmpty() || !keys_.keyPress) return QComboBox::inputMethodEvent(e);
    QString kept;
    for (QChar ch : commit)
        if (int16_t a = runKeyPress(int16_t(ch.unicode())); a != 0)
            kept += QChar(char16_t(uint16_t(a)));
    QInputMethodEvent filtered(e->preeditString(), e->attributes());
    filtered.setCommitString(kept, e->replacementStart(), e->replacementLength());
    QComboBox::inputMethodEvent(&filtered);
}

void ComboBoxChild::wheelEvent(QWheelEvent* e) {
    reportedByIndex_ = false;
    if (locked_) {
        e->accept();
        return;
    }
    QComboBox::wheelEvent(e);
}

void ComboBoxChild::mouseDoubleClickEvent(QMouseEvent* e) {
    emit doubleClicked();
    QComboBox::mouseDoubleClickEvent(e);
}

}  // namespace yflControls
