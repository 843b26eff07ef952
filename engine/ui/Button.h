#pragma once
// A button of the canvas: a click on it calls its bindings while it is interactable. It tints
// the graphics of its own object while pressed or switched off.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiBinding.h"

namespace engine {

class Button : public Component {
public:
    // A button that is not interactable takes no presses, and its object's pointer bindings stay quiet.
    bool interactable = true;
    std::vector<UiBinding> onClick;
    // The screen's way back: Escape and the pad's B press it (engine/ui/UiSystem.h).
    bool back = false;
    // Where the keyboard's focus lands when this button's screen opens.
    bool focusFirst = false;
    Vec4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void click();
    bool pressed() const { return pressed_; }
    void setPressed(bool on) { pressed_ = on; }
    Vec4 tint() const { return !interactable ? disabledColor : pressed_ ? pressedColor : normalColor; }

private:
    void onDeactivated() override { pressed_ = false; }
    bool pressed_ = false;
};

} // namespace engine
