// The validation rule, as an application-wide event filter on focus changes.
//
// When the focus leaves a widget with a handler for one that causes validation, the widget
// losing it receives its focus-out while the application already names the new widget as the
// focus widget. At that moment the move is undone without either widget noticing (their focus
// events of the undo are swallowed), the handler runs with the focus where it was (so message
// boxes open and close over it normally), and when it does not cancel, the move is made again
// for real. The toolkit then sends the new widget a second focus-in for the original move,
// which is swallowed too. A cancelled click also loses its press and release, so that a button
// clicked while validation fails is not pressed.
#include "validation.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <cstdio>
#include <exception>

namespace ui::validation {

namespace {

struct Entry {
    Handler handler;
    bool causes = true;
    bool causesSet = false;
    bool watched = false;
};

class Guard : public QObject {
public:
    QHash<const QWidget*, Entry> entries;

    Entry& entry(QWidget* w) {
        Entry& e = entries[w];
        if (!e.watched) {
            e.watched = true;
            connect(w, &QObject::destroyed, this, [this, w] { entries.remove(w); });
        }
        return e;
    }

    // The widget whose handler answers for `w`: itself or the nearest ancestor with one.
    QWidget* handlerOwner(QWidget* w) const {
        for (; w; w = w->parentWidget()) {
            auto it = entries.constFind(w);
            if (it != entries.constEnd() && it->handler) return w;
            if (w->isWindow()) break;
        }
        return nullptr;
    }

    bool causes(const QWidget* w) const {
        for (; w; w = w->parentWidget()) {
            auto it = entries.constFind(w);
            if (it != entries.constEnd() && it->causesSet) return it->causes;
            if (w->isWindow()) break;
        }
        return true;
    }

    // False when the handler cancelled. A failing handler keeps the focus too: nothing typed is
    // lost, and the failure is reported instead of running through the toolkit.
    bool run(QWidget* owner) {
        Handler h = entries.value(owner).handler;
        if (!h) return true;
        bool cancel = false;
        validating_ = true;
        try {
            h(cancel);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "validation handler failed: %s\n", e.what());
            cancel = true;
        } catch (...) {
            std::fprintf(stderr, "validation handler failed\n");
            cancel = true;
        }
        validating_ = false;
        return !cancel;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        switch (event->type()) {
            case QEvent::FocusAboutToChange:
            case QEvent::FocusIn:
            case QEvent::FocusOut: {
                if (!object->isWidgetType()) return false;
                auto* w = static_cast<QWidget*>(object);
                if (undoing_ > 0) return true;
                if (event->type() == QEvent::FocusIn && duplicate_ && w == duplicate_) {
                    duplicate_ = nullptr;
                    return true;
                }
                if (event->type() == QEvent::FocusOut)
                    return focusOut(w, static_cast<QFocusEvent*>(event));
                return false;
            }
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove:
                if (!swallowClick_ || !object->isWidgetType()) return false;
                if (event->type() == QEvent::MouseButtonRelease) swallowClick_ = false;
                return true;
            default:
                return false;
        }
    }

private:
    bool focusOut(QWidget* prev, QFocusEvent* event) {
        if (redoing_ || validating_ || !isFocusMove(event)) return false;
        QWidget* next = QApplication::focusWidget();
        // The rule holds inside one window; moving to another window is an activation.
        if (!next || next == prev || next->window() != prev->window()) return false;
        QWidget* owner = handlerOwner(prev);
        if (!owner || owner == next || owner->isAncestorOf(next)) return false;
        if (!causes(next)) return false;

        Qt::FocusReason reason = event->reason();
        QPointer<QWidget> prevP = prev, nextP = next;
        // Undo the move: the focus goes back to `prev`; neither widget sees it.
        ++undoing_;
        prev->setFocus(Qt::OtherFocusReason);
        --undoing_;

        bool passed = run(owner);
        if (!passed) {
            if (reason == Qt::MouseFocusReason) swallowClick_ = true;
            return true;
        }
        if (!nextP || !prevP) return true;
        redoing_ = true;
        nextP->setFocus(reason);
        redoing_ = false;
        if (QApplication::focusWidget() == nextP) {
            duplicate_ = nextP;
            // Should the toolkit not send the second focus-in, the guard lapses on its own.
            QMetaObject::invokeMethod(
                this, [this] { duplicate_ = nullptr; }, Qt::QueuedConnection);
        }
        // `prev` already had its real focus-out in the redone move.
        return true;
    }

    int undoing_ = 0;
    bool redoing_ = false;
    bool validating_ = false;
    bool swallowClick_ = false;
    QPointer<QWidget> duplicate_;
};

Guard* guard() {
    static QPointer<Guard> g;
    if (!g) {
        g = new Guard;
        if (QCoreApplication::instance()) {
            g->setParent(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(g);
        }
    }
    return g;
}

}  // namespace

void install() {
    guard();
}

void setHandler(QWidget* widget, Handler handler) {
    if (!widget) return;
    guard()->entry(widget).handler = std::move(handler);
}

bool hasHandler(const QWidget* widget) {
    auto it = guard()->entries.constFind(widget);
    return it != guard()->entries.constEnd() && it->handler;
}

void setCausesValidation(QWidget* widget, bool on) {
    if (!widget) return;
    Entry& e = guard()->entry(widget);
    e.causes = on;
    e.causesSet = true;
}

bool causesValidation(const QWidget* widget) {
    return guard()->causes(widget);
}

void forget(QWidget* root, const QList<QObject*>& descendants) {
    if (!root) return;
    Guard* g = guard();
    g->entries.remove(root);
    if (g->entries.isEmpty()) return;
    for (QObject* o : descendants)
        if (o->isWidgetType()) g->entries.remove(static_cast<QWidget*>(o));
}

bool validateFocused(QWidget* scope) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return true;
    if (scope && scope != focus && !scope->isAncestorOf(focus)) return true;
    QWidget* owner = guard()->handlerOwner(focus);
    return !owner || guard()->run(owner);
}

bool isFocusMove(const QFocusEvent* event) {
    switch (event->reason()) {
        case Qt::MouseFocusReason:
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
        case Qt::OtherFocusReason:
            return true;
        default:
            return false;
    }
}

}  // namespace ui::validation
