// The script clock: a per-thread stack of what runs (script code or a modal wait); the clock
// stands still while a modal wait is innermost.
#include "script_clock.h"

#include <vector>

namespace script {

namespace {

struct ThreadClock {
    std::vector<bool> modal;         // innermost last: true for a modal wait, false for script code
    clock::Clock::time_point since;  // when the current pause began
    clock::Clock::duration paused{0};

    bool pausedNow() const { return !modal.empty() && modal.back(); }

    void push(bool isModal) {
        bool was = pausedNow();
        modal.push_back(isModal);
        transition(was);
    }
    void pop() {
        bool was = pausedNow();
        modal.pop_back();
        transition(was);
    }
    void transition(bool was) {
        bool now = pausedNow();
        if (was == now) return;
        auto t = clock::Clock::now();
        if (now)
            since = t;
        else
            paused += t - since;
    }
};

ThreadClock& threadClock() {
    thread_local ThreadClock c;
    return c;
}

}  // namespace

ModalWait::ModalWait() {
    threadClock().push(true);
}
ModalWait::~ModalWait() {
    threadClock().pop();
}

namespace clock {

void enterScript() {
    threadClock().push(false);
}
void leaveScript() {
    threadClock().pop();
}

Clock::duration pausedUntil(Clock::time_point now) {
    const ThreadClock& c = threadClock();
    return c.paused + (c.pausedNow() ? now - c.since : Clock::duration{0});
}

}  // namespace clock

}  // namespace script
