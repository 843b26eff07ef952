#pragma once
// Touches, the pointer, keys and the gamepad, as the frame sees them. The platform (window
// or script) feeds events in; behaviours read the state; the interface's event system reads
// the frame's pointer events in the order they came.
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Gamepad.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0.0f};      // pixels, origin bottom left
    Vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

enum class PointerPhase { Down, Move, Up, Cancel };

// Hears every event that reaches the input, as it arrives (the replay recorder).
class InputObserver {
public:
    virtual ~InputObserver() = default;
    virtual void touchEvent(int fingerId, TouchPhase phase, Vec2 position) = 0;
    virtual void pointerMove(Vec2 position) = 0;
    virtual void pointerButton(int button, bool down, Vec2 position) = 0;
    virtual void keyEvent(int keyCode, bool down) = 0;
    virtual void gamepadButton(GamepadButton b, bool down) = 0;
    virtual void gamepadAxis(GamepadAxis a, float value) = 0;
    virtual void gamepadConnected(bool on) = 0;
    virtual void releaseAll() = 0;
};

// One pointer event of the frame: the mouse (id -1) or a finger (its id).
struct PointerInput {
    int pointerId;
    PointerPhase phase;
    Vec2 position;
};

class Input {
public:
    static constexpr int mousePointer = -1;

    // Called at the start of every frame, before the frame's events arrive.
    void beginFrame(float realDt);

    // Events.
    void touchEvent(int fingerId, TouchPhase phase, Vec2 position);
    void pointerMove(Vec2 position);
    void pointerButton(int button, bool down, Vec2 position);
    void keyEvent(int keyCode, bool down);
    void gamepadButton(GamepadButton b, bool down);
    void gamepadAxis(GamepadAxis a, float value);
    void gamepadConnected(bool on);
    // Focus lost: everything held is let go, so nothing stays pressed behind the player's back.
    void releaseAll();

    // One observer at a time; nullptr for none.
    void setObserver(InputObserver* observer) { observer_ = observer; }

    // State.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int i) const { return touches_[static_cast<size_t>(i)]; }
    Vec2 mousePosition() const { return pointer_; }
    // How far the pointer moved this frame (a touch's own movement when a finger drives it).
    Vec2 pointerDelta() const { return pointerDelta_; }
    bool mouseButton(int b) const { return b >= 0 && b < 3 && held_[b]; }
    bool mouseButtonDown(int b) const { return b >= 0 && b < 3 && pressed_[b]; }
    bool mouseButtonUp(int b) const { return b >= 0 && b < 3 && released_[b]; }
    bool key(int code) const;
    bool keyDown(int code) const;
    bool keyUp(int code) const;
    // The keys held now, in the order they were first pressed.
    template <class F> void forEachHeldKey(F&& f) const {
        for (const KeyState& k : keys_)
            if (k.held) f(k.code);
    }
    const Gamepad& gamepad() const { return pad_; }
    // A key or a controller button went down this frame.
    bool anyKeyOrButtonDown() const;
    // The first key that went down this frame (in the order they came), 0 for none.
    int firstKeyDown() const;
    // A touch screen is attached: the platform says so, or a finger has been seen.
    bool touchScreen() const { return touchScreen_; }
    void setTouchScreen(bool on) { touchScreen_ = on; }
    const std::vector<PointerInput>& pointerEvents() const { return events_; }

private:
    struct KeyState { int code; bool held, down, up; };
    KeyState* keyState(int code);
    const KeyState* keyState(int code) const;
    void pushEvent(int pointerId, PointerPhase phase, Vec2 position);
    void primaryButton(bool down, Vec2 position);

    std::vector<Touch> touches_;
    std::vector<KeyState> keys_;
    std::vector<PointerInput> events_;
    Gamepad pad_;
    InputObserver* observer_ = nullptr;
    int nested_ = 0; // events sent while taking one in
    Vec2 pointer_{0.0f}, pointerDelta_{0.0f};
    int pointerFinger_ = -1; // the finger that drives the pointer, -1 for none
    bool held_[3] = {}, pressed_[3] = {}, released_[3] = {};
    bool touchScreen_ = false;
};

} // namespace engine
