#pragma once
// Pointer bindings on a canvas element: each entry names the pointer event (down, up, click,
// drag, beginDrag, endDrag) and the operation it calls. An element with an event trigger
// takes every pointer event that reaches it, bound or not, as a button does.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/UiBinding.h"

namespace engine {

class EventTrigger : public Component {
public:
    std::vector<UiBinding> entries;

    // Calls every entry bound to the event, in their order.
    void fire(PointerEventType e);
};

} // namespace engine
