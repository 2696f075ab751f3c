// The busy cursor, the repaints, the time-out question and the close of a running script.
#include "script_watch.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "ui/dialogs.h"

namespace engine {

namespace {

// How often a long script lets the window repaint and receive the window manager's requests.
constexpr qint64 kPaintIntervalMs = 100;

// Swallows the person's input for as long as it lives.
class InputHold : public QObject {
public:
    InputHold() { qApp->installEventFilter(this); }
    ~InputHold() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::InputMethod:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
                return event->spontaneous();
            default:
                return false;
        }
    }
};

}  // namespace

ScriptWatch& ScriptWatch::instance() {
    static ScriptWatch watch;
    return watch;
}

void ScriptWatch::install(script::HostHooks& hooks) {
    hooks.running = [this](std::chrono::milliseconds ran) { return running(ran); };
    hooks.timedOut = [this] { return timedOut(lastRan_); };
}

ScriptWatch::EventRun::EventRun() {
    ++instance().depth_;
}

ScriptWatch::EventRun::~EventRun() {
    if (--instance().depth_ == 0) instance().ended();
}

bool ScriptWatch::running(std::chrono::milliseconds ran) {
    lastRan_ = ran;
    if (stop_) return false;
    // Only event procedures are the person's business; start-up code and a scenario's own
    // calls run without the cursor and without the event loop.
    if (depth_ == 0 || ran < kMoment || !qApp) return true;
    if (!busy_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        busy_ = true;
    }
    if (!sincePaint_.isValid() || sincePaint_.elapsed() >= kPaintIntervalMs) {
        sincePaint_.restart();
        // Repaints and the window manager's requests (a close) go through; what the person
        // types and clicks while the cursor says busy is not taken. (The toolkit counts the
        // window manager's close among the input, so input cannot merely be held back.)
        InputHold hold;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return !stop_;
}

bool ScriptWatch::timedOut(std::chrono::milliseconds ran) {
    if (stop_) return false;
    // A script that the question's own event loop runs is not asked about again.
    if (asking_) return true;
    asking_ = true;
    showIdle();
    ui::ScriptTimeoutRequest request;
    request.seconds = int(ran.count() / 1000);
    request.owner = QApplication::activeWindow();
    const bool stop = ui::Dialogs::current().stopScript(request);
    asking_ = false;
    return !stop && !stop_;
}

void ScriptWatch::showIdle() {
    if (!busy_) return;
    QApplication::restoreOverrideCursor();
    busy_ = false;
}

void ScriptWatch::stopThenClose(QWidget* window) {
    stop_ = true;
    closeAfter_ = window;
}

void ScriptWatch::ended() {
    showIdle();
    stop_ = false;
    sincePaint_.invalidate();
    if (QPointer<QWidget> window = closeAfter_) {
        closeAfter_.clear();
        QTimer::singleShot(0, window, [window] {
            if (window) window->close();
        });
    }
}

}  // namespace engine
