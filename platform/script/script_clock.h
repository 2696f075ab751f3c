// The script clock: what counts towards a host's time-out. Time the thread spends waiting for
// the user in a modal window (a message box, a file or print dialog) does not count, unless a
// script runs inside that wait (an event of the dialog), whose time counts again.
//
//   {
//       script::ModalWait wait;   // around any modal wait that a script may have caused
//       dialog.exec();
//   }
#pragma once

#include <chrono>

namespace script {

class ModalWait {
public:
    ModalWait();
    ~ModalWait();
    ModalWait(const ModalWait&) = delete;
    ModalWait& operator=(const ModalWait&) = delete;
};

namespace clock {

using Clock = std::chrono::steady_clock;

// Marks script code running on this thread (the engine's entries call these).
void enterScript();
void leaveScript();
// Time this thread has spent in modal waits so far, up to `now`.
Clock::duration pausedUntil(Clock::time_point now);

}  // namespace clock

}  // namespace script
