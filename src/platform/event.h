#pragma once
// A multicast event: handlers are added and removed by id and called in the order they were
// added. Invoke calls the handlers registered when it starts, so a handler may add or remove
// handlers (itself included) safely; the change takes effect from the next Invoke, as with a
// multicast delegate.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Identifies an added handler; 0 is "none".
using ListenerId = int;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Adds a handler at the end; an empty function is refused and gets id 0.
    ListenerId AddListener(Handler fn) {
        if (!fn) return 0;
        ListenerId id = ++lastId_;
        handlers_.push_back({id, std::make_shared<Handler>(std::move(fn))});
        return id;
    }
    // False when no handler has that id.
    bool RemoveListener(ListenerId id) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
            if (it->id == id) {
                handlers_.erase(it);
                return true;
            }
        }
        return false;
    }
    void RemoveAllListeners() { handlers_.clear(); }
    bool HasListener(ListenerId id) const {
        for (auto& h : handlers_)
            if (h.id == id) return true;
        return false;
    }
    int listenerCount() const { return static_cast<int>(handlers_.size()); }
    bool empty() const { return handlers_.empty(); }

    void Invoke(Args... args) const {
        if (handlers_.empty()) return;
        auto snapshot = handlers_;
        for (auto& h : snapshot) (*h.fn)(args...);
    }

private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Handler> fn;  // shared: the snapshot copy stays cheap
    };
    std::vector<Entry> handlers_;
    ListenerId lastId_ = 0;
};

}  // namespace engine
