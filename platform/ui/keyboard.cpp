// EnterToTab: the Tab keystroke is posted and, when its turn comes, sent to the widget that has
// the focus then, as a typed key would be.
#include "keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace ui {

namespace {

// How long a posted Tab waits for the focus to come back to a window: a message box that has
// just closed leaves no widget with the focus until the window manager has activated the
// screen's window again.
constexpr int kWaitStepMs = 5;
constexpr int kWaitSteps = 400;

class TabPoster : public QObject {
public:
    static const QEvent::Type kType;

    struct TabEvent : QEvent {
        TabEvent(bool back, QWidget* from) : QEvent(kType), backwards(back), origin(from) {}
        bool backwards;
        QPointer<QWidget> origin;  // the widget that had the focus when the Tab was posted
    };

    void deliver(bool back, QPointer<QWidget> origin, int waited) {
        QPointer<QWidget> target = QApplication::focusWidget();
        if (!target) {
            if (waited < kWaitSteps) {
                QTimer::singleShot(kWaitStepMs, this, [this, back, origin, waited] {
                    deliver(back, origin, waited + 1);
                });
                return;
            }
            // The activation never came back: the Tab goes to where the focus was, and its
            // window is brought back to the front.
            if (!origin || !origin->isVisible()) return;
            origin->window()->activateWindow();
            target = origin;
        }
        int key = back ? Qt::Key_Backtab : Qt::Key_Tab;
        Qt::KeyboardModifiers mods = back ? Qt::ShiftModifier : Qt::NoModifier;
        QKeyEvent press(QEvent::KeyPress, key, mods, QStringLiteral("\t"));
        QApplication::sendEvent(target, &press);
        // The release goes to the widget that has the focus after the press, as a typed key's
        // release does: the press has usually moved the focus on.
        QWidget* releaseTo =
            QApplication::focusWidget() ? QApplication::focusWidget() : target.data();
        if (releaseTo) {
            QKeyEvent release(QEvent::KeyRelease, key, mods, QStringLiteral("\t"));
            QApplication::sendEvent(releaseTo, &release);
        }
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() != kType) return QObject::event(e);
        auto* tab = static_cast<TabEvent*>(e);
        deliver(tab->backwards, tab->origin, 0);
        return true;
    }
};

const QEvent::Type TabPoster::kType = static_cast<QEvent::Type>(QEvent::registerEventType());

TabPoster* poster() {
    static QPointer<TabPoster> p;
    if (!p) {
        p = new TabPoster;
        if (QCoreApplication::instance()) p->setParent(QCoreApplication::instance());
    }
    return p;
}

}  // namespace

void Keyboard::EnterToTab(int keyCode, QWidget* from) {
    if (keyCode == kEnter) postTab(false, from);
}

void Keyboard::postTab(bool backwards, QWidget* from) {
    if (!from) from = QApplication::focusWidget();
    QCoreApplication::postEvent(poster(), new TabPoster::TabEvent(backwards, from));
}

}  // namespace ui
