// Work put off until script code could see that it is not done yet. A part that puts work
// off (a data load leaving its fields to be emptied with their new values) names it here
// while it waits, and every way into script code runs it first, so no script ever sees the
// state in between.
#pragma once

namespace automation {

using WaitingWork = void (*)();

namespace detail {
WaitingWork& workBeforeScripts();
}  // namespace detail

// Names the work that waits, or nothing (nullptr).
inline void setWorkBeforeScripts(WaitingWork work) {
    detail::workBeforeScripts() = work;
}

// Called on the way into script code: runs the waiting work, once.
inline void runWorkBeforeScripts() {
    if (WaitingWork work = detail::workBeforeScripts()) {
        detail::workBeforeScripts() = nullptr;
        work();
    }
}

}  // namespace automation
