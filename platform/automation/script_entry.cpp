// The work waiting for script code, one slot for the program (the modules a host loads take
// it from it, as they take the route generation).
#include "script_entry.h"

namespace automation {

WaitingWork& detail::workBeforeScripts() {
    static WaitingWork work = nullptr;
    return work;
}

}  // namespace automation
