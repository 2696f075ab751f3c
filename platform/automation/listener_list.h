// ListenerList: the listeners of one notification, called in the order they connected, and
// the routes that events travel by. A listener may connect or disconnect others (or itself)
// while it is being called: each notification goes to the listeners that were there when it
// started, and each of them stays alive until it returns.
//
// A listener that does nothing with an event says so (ignoreEvent), and the object that raised
// it may then skip raising that event again, for as long as no route changes: no listener
// connects or disconnects anywhere, and nothing that a listener's decision rests on changes
// (whoever holds such a thing calls eventRoutesChanged).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace automation {

// Changes with every change of a route; equal numbers mean nothing changed in between.
uint64_t eventRouteGeneration();
void eventRoutesChanged();

// Called by a listener during a notification: it did nothing with it, and would do nothing
// with the same event (the same name from the same object, whatever the arguments) until
// eventRouteGeneration changes. Outside a notification it does nothing.
void ignoreEvent();

namespace detail {

// The notification being delivered on this thread, innermost first.
struct Delivery {
    bool ignored = false;
    Delivery* outer = nullptr;
};
Delivery*& currentDelivery();

class DeliveryScope {
public:
    explicit DeliveryScope(Delivery& d) : d_(d) {
        d_.outer = currentDelivery();
        currentDelivery() = &d_;
    }
    ~DeliveryScope() { currentDelivery() = d_.outer; }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;

private:
    Delivery& d_;
};

}  // namespace detail

template <class Handler>
class ListenerList {
public:
    // The id disconnects.
    int connect(Handler handler) {
        const int id = next_++;
        entries_.push_back({id, std::make_shared<const Handler>(std::move(handler))});
        eventRoutesChanged();
        return id;
    }
    void disconnect(int id) {
        if (std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }))
            eventRoutesChanged();
    }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    bool has(int id) const {
        for (const Entry& e : entries_)
            if (e.id == id) return true;
        return false;
    }

    // False when every listener ignored it (or there were none).
    template <class... A>
    bool notify(A&&... args) const {
        // The snapshot holds the handlers, not copies of them: most notifications have one
        // or two listeners and are raised many times a second, so nothing is allocated for
        // them.
        const size_t n = entries_.size();
        if (n == 0) return false;
        if (n <= kInline) {
            std::array<std::shared_ptr<const Handler>, kInline> snapshot;
            for (size_t i = 0; i < n; ++i) snapshot[i] = entries_[i].handler;
            return callAll(snapshot.data(), n, args...);
        }
        std::vector<std::shared_ptr<const Handler>> snapshot;
        snapshot.reserve(n);
        for (const Entry& e : entries_) snapshot.push_back(e.handler);
        return callAll(snapshot.data(), n, args...);
    }

private:
    static constexpr size_t kInline = 4;
    struct Entry {
        int id;
        std::shared_ptr<const Handler> handler;
    };

    template <class... A>
    static bool callAll(const std::shared_ptr<const Handler>* handlers, size_t n, A&... args) {
        detail::Delivery delivery;
        detail::DeliveryScope scope(delivery);
        bool heard = false;
        for (size_t i = 0; i < n; ++i) {
            delivery.ignored = false;
            (*handlers[i])(args...);
            heard = heard || !delivery.ignored;
        }
        return heard;
    }

    std::vector<Entry> entries_;
    int next_ = 1;
};

}  // namespace automation
