// EnterToTab: the Tab keystroke is posted and, when its turn comes, sent to the widget that has
// the focus then, as a typed key would be.
#include "keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace ui {

namespace {

class TabPoster : public QObject {
public:
    static const QEvent::Type kType;

    struct TabEvent : QEvent {
        explicit TabEvent(bool back) : QEvent(kType), backwards(back) {}
        bool backwards;
    };

protected:
    bool event(QEvent* e) override {
        if (e->type() != kType) return QObject::event(e);
        bool back = static_cast<TabEvent*>(e)->backwards;
        QPointer<QWidget> target = QApplication::focusWidget();
        if (!target) return true;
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

void Keyboard::EnterToTab(int keyCode) {
    if (keyCode == kEnter) postTab(false);
}

void Keyboard::postTab(bool backwards) {
    QCoreApplication::postEvent(poster(), new TabPoster::TabEvent(backwards));
}

}  // namespace ui
