#pragma once
// Touches, the pointer and keys, as the frame sees them. The platform (window or script)
// feeds events in; behaviours read the state.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0.0f};      // pixels, origin bottom left
    Vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Called at the start of every frame, before the frame's events arrive.
    void beginFrame(float realDt);

    // Events.
    void touchEvent(int fingerId, TouchPhase phase, Vec2 position);
    void pointerMove(Vec2 position);
    void pointerButton(int button, bool down, Vec2 position);
    void keyEvent(int keyCode, bool down);

    // State.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int i) const { return touches_[static_cast<size_t>(i)]; }
    Vec2 mousePosition() const { return pointer_; }
    Vec2 pointerDelta() const { return pointer_ - lastPointer_; }
    bool mouseButton(int b) const { return b >= 0 && b < 3 && held_[b]; }
    bool mouseButtonDown(int b) const { return b >= 0 && b < 3 && pressed_[b]; }
    bool mouseButtonUp(int b) const { return b >= 0 && b < 3 && released_[b]; }
    bool key(int code) const;
    bool keyDown(int code) const;
    bool keyUp(int code) const;

private:
    struct KeyState { int code; bool held, down, up; };
    KeyState* keyState(int code);
    const KeyState* keyState(int code) const;

    std::vector<Touch> touches_;
    std::vector<KeyState> keys_;
    Vec2 pointer_{0.0f}, lastPointer_{0.0f};
    bool held_[3] = {}, pressed_[3] = {}, released_[3] = {};
};

} // namespace engine
