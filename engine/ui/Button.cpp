/*
 * Registers the button's fields and its Click operation, and runs the click bindings in order.
 */
#include "engine/ui/Button.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER(Button, "Button") {
    t.field(ENGINE_MEMBER(interactable))
        .field(ENGINE_MEMBER(onClick))
        .field(ENGINE_MEMBER(back))
        .field(ENGINE_MEMBER(focusFirst))
        .field(ENGINE_MEMBER(normalColor))
        .field(ENGINE_MEMBER(pressedColor))
        .field(ENGINE_MEMBER(disabledColor));
    t.op("Click", &Button::click);
}

void Button::click() {
    if (!interactable) return;
    // A binding may destroy this button. Once the token has expired, even reading onClick.size()
    // would touch freed memory, so the loop stops.
    const std::weak_ptr<int> alive = lifeToken();
    for (size_t i = 0; i < onClick.size(); ++i) {
        onClick[i].invoke(object());
        if (alive.expired()) return;
    }
}

} // namespace engine
