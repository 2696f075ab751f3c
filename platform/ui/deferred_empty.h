// DeferredEmpty: a scope in which a control asked to empty its value may put that off until
// its next value is written, so that a data load, which empties every field and then writes
// most of them again, sets each field's text once. A control puts it off only while emptying
// it would tell nobody anything (nobody has the events it raises, nobody listens to its
// reports of changes, nothing mirrors its value). Whatever could tell the difference finds
// every waiting control emptied first: any way into script code, any late-bound call on a
// waiting control other than the write it waits for, and the end of the outermost scope.
#pragma once

#include <functional>

namespace ui {

class UserControl;

class DeferredEmpty {
public:
    // `emptier` empties every control that still waits, in the order they were asked (the
    // one who asks knows where they are, and holds them while it empties them).
    explicit DeferredEmpty(std::function<void()> emptier);
    // The outermost scope empties what still waits (see finish).
    ~DeferredEmpty();
    DeferredEmpty(const DeferredEmpty&) = delete;
    DeferredEmpty& operator=(const DeferredEmpty&) = delete;

    // Empties what still waits now, as the end of the scope would, but with its failures
    // reported to the caller (the end of the scope, on the way out of a failure, lets a
    // second failure go).
    void finish();

    // Asks `control` to empty its Value later: true when it waits now, false when it must be
    // emptied now (no scope, a scope inside another, or emptying it now would be heard).
    static bool offer(UserControl& control);
    // The control takes the emptying along with the value being written, or is emptied.
    static void taken(UserControl& control);
    // Empties every control still waiting.
    static void emptyWaiting();
};

}  // namespace ui
