#include "engine/ui/Button.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER(Button, "Button") {
    t.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("back", &Button::back)
        .field("focusFirst", &Button::focusFirst)
        .field("normalColor", &Button::normalColor)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor);
    t.op("Click", &Button::click);
}

void Button::click() {
    if (!interactable) return;
    const std::weak_ptr<int> alive = lifeToken();
    for (size_t i = 0; i < onClick.size(); ++i) {
        onClick[i].invoke(object());
        if (alive.expired()) return;
    }
}

} // namespace engine
