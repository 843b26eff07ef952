#pragma once
// A game controller's buttons and axes, in the standard layout (A at the bottom of the face
// buttons, sticks -1..1 with +y up, triggers 0..1).
namespace engine {

enum class GamepadButton { A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight, Count };
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

struct Gamepad {
    bool connected = false;
    bool held[int(GamepadButton::Count)] = {};
    bool down[int(GamepadButton::Count)] = {};
    float axis[int(GamepadAxis::Count)] = {};

    bool button(GamepadButton b) const { return held[int(b)]; }
    bool buttonDown(GamepadButton b) const { return down[int(b)]; }
    float value(GamepadAxis a) const { return axis[int(a)]; }
};

} // namespace engine
