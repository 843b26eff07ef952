#include "engine/input/Input.h"

#include <algorithm>

namespace engine {

void Input::beginFrame(float) {
    // Touches that ended last frame leave; the others stand still until they move.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0.0f);
    }
    for (KeyState& k : keys_) k.down = k.up = false;
    for (int b = 0; b < 3; ++b) pressed_[b] = released_[b] = false;
    lastPointer_ = pointer_;
}

void Input::touchEvent(int fingerId, TouchPhase phase, Vec2 position) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
    if (it == touches_.end()) {
        if (phase != TouchPhase::Began) return;
        touches_.push_back({fingerId, position, Vec2(0.0f), TouchPhase::Began});
    } else {
        it->deltaPosition += position - it->position;
        it->position = position;
        // A touch that began this frame reads as began until the next frame.
        if (!(it->phase == TouchPhase::Began && phase == TouchPhase::Moved)) it->phase = phase;
    }
    // The first touch also drives the pointer.
    if (!touches_.empty() && touches_.front().fingerId == fingerId) {
        if (phase == TouchPhase::Began) pointerButton(0, true, position);
        else if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) pointerButton(0, false, position);
        else pointerMove(position);
    }
}

void Input::pointerMove(Vec2 position) { pointer_ = position; }

void Input::pointerButton(int button, bool down, Vec2 position) {
    pointer_ = position;
    if (button < 0 || button >= 3) return;
    if (down && !held_[button]) pressed_[button] = true;
    if (!down && held_[button]) released_[button] = true;
    held_[button] = down;
}

Input::KeyState* Input::keyState(int code) {
    for (KeyState& k : keys_)
        if (k.code == code) return &k;
    return nullptr;
}

const Input::KeyState* Input::keyState(int code) const {
    for (const KeyState& k : keys_)
        if (k.code == code) return &k;
    return nullptr;
}

void Input::keyEvent(int code, bool down) {
    KeyState* k = keyState(code);
    if (!k) {
        keys_.push_back({code, false, false, false});
        k = &keys_.back();
    }
    if (down && !k->held) k->down = true;
    if (!down && k->held) k->up = true;
    k->held = down;
}

bool Input::key(int code) const { auto* k = keyState(code); return k && k->held; }
bool Input::keyDown(int code) const { auto* k = keyState(code); return k && k->down; }
bool Input::keyUp(int code) const { auto* k = keyState(code); return k && k->up; }

} // namespace engine
