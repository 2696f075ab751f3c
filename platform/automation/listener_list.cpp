// The route generation and the notification being delivered, one of each for the program (the
// modules a host loads take them from it).
#include "listener_list.h"

#include <atomic>

namespace automation {

namespace {
std::atomic<uint64_t> routeGeneration{1};
}  // namespace

uint64_t eventRouteGeneration() {
    return routeGeneration.load(std::memory_order_relaxed);
}

void eventRoutesChanged() {
    routeGeneration.fetch_add(1, std::memory_order_relaxed);
}

void ignoreEvent() {
    if (detail::Delivery* d = detail::currentDelivery()) d->ignored = true;
}

detail::Delivery*& detail::currentDelivery() {
    thread_local Delivery* current = nullptr;
    return current;
}

}  // namespace automation
