#pragma once
// A multicast event: handlers are added and removed by id and called in the order they were
// added. Invoke calls the handlers registered when it starts, so a handler may add or remove
// handlers (itself included) safely; the change takes effect from the next Invoke, as with a
// multicast delegate. A handler that throws is logged and the others still run.

#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/object.h"

namespace engine {

// Identifies an added handler; 0 is "none".
using ListenerId = int;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    // Adds a handler at the end; an empty function is refused and gets id 0.
    ListenerId AddListener(Handler fn) { return Add(nullptr, std::move(fn)); }
    // Adds a handler that belongs to owner (usually the component adding it): once the owner is
    // destroyed (a scene unload too) the handler is skipped and dropped, so it never calls into a
    // destroyed component. An owner that is not in a world, or none, is refused with id 0.
    ListenerId AddListener(const Object& owner, Handler fn) {
        if (owner.LifeToken().expired()) return 0;
        return Add(&owner, std::move(fn));
    }
    ListenerId AddListener(const Object* owner, Handler fn) { return owner ? AddListener(*owner, std::move(fn)) : 0; }
    // False when no handler has that id (a dropped one included).
    bool RemoveListener(ListenerId id) {
        DropOrphans();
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
            if (h.id == id && h.Live()) return true;
        return false;
    }
    // The handlers that would run now (those of destroyed owners not counted).
    int listenerCount() const {
        int n = 0;
        for (auto& h : handlers_) n += h.Live() ? 1 : 0;
        return n;
    }
    bool empty() const { return listenerCount() == 0; }

    void Invoke(Args... args) const {
        DropOrphans();
        if (handlers_.empty()) return;
        // Nothing of this event is touched once the first handler runs: one may destroy it.
        auto snapshot = handlers_;
        for (auto& h : snapshot) {
            // Checked before each call: an earlier handler may have destroyed this one's owner.
            if (h.Live()) CallContained(kWhere, h.owner, [&] { (*h.fn)(args...); });
        }
    }

private:
    static constexpr std::string_view kWhere = "event listener";

    struct Entry {
        ListenerId id;
        std::shared_ptr<Handler> fn;  // shared: the snapshot copy stays cheap
        const Object* owner = nullptr;
        std::weak_ptr<void> life;  // the owner's; unused without one
        bool Live() const { return !owner || !life.expired(); }
    };

    ListenerId Add(const Object* owner, Handler fn) {
        if (!fn) return 0;
        DropOrphans();
        ListenerId id = ++lastId_;
        Entry e{id, std::make_shared<Handler>(std::move(fn)), owner, {}};
        if (owner) e.life = owner->LifeToken();
        handlers_.push_back(std::move(e));
        return id;
    }
    // The handlers of destroyed owners go (Invoke is const to its callers, not to this list).
    void DropOrphans() const {
        std::erase_if(handlers_, [](const Entry& e) { return !e.Live(); });
    }

    mutable std::vector<Entry> handlers_;
    ListenerId lastId_ = 0;
};

}  // namespace engine
