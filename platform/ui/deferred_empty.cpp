// The scope of emptyings put off, and how many controls wait in it.
#include "deferred_empty.h"

#include <utility>

#include "automation/script_entry.h"
#include "user_control.h"

namespace ui {

namespace {

// The outermost scope's emptier, and the controls waiting: both belong to the thread that
// owns the widgets. A control waits only inside a scope and is never left waiting by it.
struct Scope {
    int depth = 0;
    std::function<void()> emptier;
    size_t waiting = 0;
};
Scope scope;

}  // namespace

DeferredEmpty::DeferredEmpty(std::function<void()> emptier) {
    if (scope.depth++ == 0) scope.emptier = std::move(emptier);
}

DeferredEmpty::~DeferredEmpty() {
    if (scope.depth == 1) {
        try {
            emptyWaiting();
        } catch (...) {
            // Only on the way out of a failure: finish reports the others.
        }
        scope.emptier = nullptr;
    }
    --scope.depth;
}

void DeferredEmpty::finish() {
    if (scope.depth == 1) emptyWaiting();
}

bool DeferredEmpty::offer(UserControl& control) {
    // Only the outermost scope's: a load that a script starts during another one finds
    // nothing waiting (the script came through the way in, which emptied it), and empties
    // its own fields at once, whichever collection they are in.
    if (scope.depth != 1 || !scope.emptier) return false;
    if (control.emptyPending()) return true;
    if (!control.canEmptyLater()) return false;
    control.setEmptyPending(true);
    ++scope.waiting;
    automation::setWorkBeforeScripts(&DeferredEmpty::emptyWaiting);
    return true;
}

void DeferredEmpty::taken(UserControl& control) {
    if (!control.emptyPending()) return;
    control.setEmptyPending(false);
    if (scope.waiting > 0 && --scope.waiting == 0) automation::setWorkBeforeScripts(nullptr);
}

void DeferredEmpty::emptyWaiting() {
    automation::setWorkBeforeScripts(nullptr);
    // Most loads write every field they emptied: then nothing is left to find.
    if (scope.waiting == 0 || !scope.emptier) return;
    // Held: the emptier may lead here again (a late-bound call on a control still waiting),
    // and the inner call finds what is left.
    const std::function<void()> emptier = scope.emptier;
    emptier();
}

}  // namespace ui
