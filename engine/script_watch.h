// ScriptWatch: what the person sees of a long-running script of the screen. The screen's
// scripts run on the thread that paints the window, so while an event procedure runs past a
// moment the watch shows the busy cursor and lets the window repaint (what the person types
// or clicks meanwhile is not taken); at the host's time-out it asks the person whether to stop the
// script or keep waiting (Dialogs::stopScript), and a window closed while a script runs stops the
// script and closes once the procedure has ended. It hangs on the script host's running and
// time-out hooks.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <chrono>

#include "script/engine.h"

class QWidget;

namespace engine {

class ScriptWatch {
public:
    // How long an event procedure runs before the cursor shows that the screen is busy.
    static constexpr std::chrono::milliseconds kMoment{300};

    static ScriptWatch& instance();

    // Sets the running and time-out hooks of a script host.
    void install(script::HostHooks& hooks);

    // Marks an event procedure running for the life of the object.
    class EventRun {
    public:
        EventRun();
        ~EventRun();
        EventRun(const EventRun&) = delete;
        EventRun& operator=(const EventRun&) = delete;
    };

    bool eventRunning() const { return depth_ > 0; }
    // Stops the running script at its next step and closes `window` once it has ended.
    void stopThenClose(QWidget* window);
    // The normal cursor while a modal window is up; the busy one comes back with the script.
    void showIdle();

private:
    bool running(std::chrono::milliseconds ran);
    bool timedOut(std::chrono::milliseconds ran);
    void ended();

    int depth_ = 0;
    bool busy_ = false;
    bool stop_ = false;
    bool asking_ = false;
    std::chrono::milliseconds lastRan_{0};
    QPointer<QWidget> closeAfter_;
    QElapsedTimer sincePaint_;
};

}  // namespace engine
