// A count of the model changes that can alter which control a name finds: an item added to or
// removed from any collection, a property given a value, a control's kind or names set, a
// parser given other controls. What is derived from names may be kept for as long as the
// count stands still.
#pragma once

#include <atomic>
#include <cstdint>

namespace yflparser::detail {

inline std::atomic<uint64_t> gModelGeneration{0};

inline uint64_t modelGeneration() {
    return gModelGeneration.load(std::memory_order_relaxed);
}
inline void modelChanged() {
    gModelGeneration.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace yflparser::detail
