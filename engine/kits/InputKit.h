#pragma once
// The on-screen input kit: keys by code (from the keyboard or from on-screen key buttons)
// and the pointer axes, for the game's code to poll. It reads the running engine's input.
#include <string_view>

#include "engine/core/Component.h"

namespace engine {

struct InputKit {
    // True only in the frame in which the key went down.
    static bool getKeyDown(int keyCode);
    static bool getKey(int keyCode);
    static bool getKeyUp(int keyCode);
    // "Mouse X" and "Mouse Y": the pointer's movement this frame, a tenth of its pixels
    // (a finger's movement when a finger drives the pointer). Unknown axes read 0.
    static float getAxis(std::string_view name);
    static constexpr float pointerAxisScale = 0.1f;
};

// An on-screen key: bound to an element's down and up, it presses its key for the kit.
class KitKeyButton : public Component {
public:
    int keyCode = 0;
    void KeyDown();
    void KeyUp();

private:
    void onDeactivated() override;
    bool held_ = false;
};

} // namespace engine
