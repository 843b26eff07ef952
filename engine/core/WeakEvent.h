#pragma once
// A list of handlers that may outlive every scene (a static callback list), each handler tied
// to the component that added it through a weak handle: once that component or its object is
// destroyed, the handler is never called again and leaves the list. Handlers run in the order
// they were added; one may add handlers (they run from the next call on) or destroy objects.
// Main thread only, as everything that touches scene objects.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {

template <class Arg>
class WeakEvent {
public:
    using Handler = std::function<void(const Arg&)>;

    void add(Component& owner, Handler handler) {
        prune();
        entries_.push_back({Handle<Component>(&owner), std::make_shared<Handler>(std::move(handler))});
    }

    void invoke(const Arg& arg) {
        // By index and with the handler held: a handler that adds another may move the list.
        const size_t count = entries_.size();
        for (size_t i = 0; i < count; ++i) {
            if (!live(entries_[i])) continue;
            const std::shared_ptr<Handler> handler = entries_[i].handler;
            (*handler)(arg);
        }
        prune();
    }

    // Handlers whose owners are still in their scene.
    size_t size() const {
        size_t n = 0;
        for (const Entry& e : entries_) n += live(e);
        return n;
    }

private:
    struct Entry {
        Handle<Component> owner;
        std::shared_ptr<Handler> handler;
    };
    // Destroyed objects and components wait for the end of the frame to leave; they take no
    // calls meanwhile.
    static bool live(const Entry& e) {
        const Component* c = e.owner.get();
        return c && !c->destroyed() && !c->object().destroyed();
    }
    void prune() { std::erase_if(entries_, [](const Entry& e) { return !e.owner; }); }

    std::vector<Entry> entries_;
};

} // namespace engine
