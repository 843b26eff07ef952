#include "engine/ui/EventTrigger.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER(EventTrigger, "EventTrigger") { t.field(ENGINE_MEMBER(entries)); }

void EventTrigger::fire(PointerEventType e) {
    // A call may destroy this element; the life token tells us to stop.
    const std::weak_ptr<int> alive = lifeToken();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].event != e) continue;
        entries[i].invoke(object());
        if (alive.expired()) return;
    }
}

} // namespace engine
