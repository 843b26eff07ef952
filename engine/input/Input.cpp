/*
 * Turns raw device events into the state and the ordered pointer events of one frame. beginFrame
 * clears what lasted a single frame, then the event methods update held states, mark changes and
 * append to events_. One finger at a time can also drive the pointer as button 0, and mouse events
 * are ignored while it does. Each public event method tells the observer first, and only when it
 * is the outermost call, so a recording holds the original events and not those derived from them.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <iterator>

namespace engine {

namespace {
// While an event is being taken in, the events it sends itself (a press moves the pointer
// first) are part of it and are not heard again.
struct Nested {
    // A depth count instead of a flag, because calls nest (releaseAll, pointerButton,
    // pointerMove); the destructor restores it on every early return.
    explicit Nested(int& depth) : depth_(depth) { ++depth_; }
    ~Nested() { --depth_; }
    int& depth_;
};
} // namespace

void Input::beginFrame(float) {
    // Touches that ended last frame leave; the others stand still until they move.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0.0f);
    }
    // Only the edges are cleared: held keys, buttons and axes carry over until an event changes
    // them.
    for (KeyState& k : keys_) k.down = k.up = false;
    for (int b = 0; b < 3; ++b) pressed_[b] = released_[b] = false;
    for (bool& d : pad_.down) d = false;
    pointerDelta_ = Vec2(0.0f);
    events_.clear();
}

// Only neighbouring moves of the same pointer merge. Moves of finger 1, finger 2, finger 1 stay
// three events, and a Down or Up in between is never passed over.
void Input::pushEvent(int pointerId, PointerPhase phase, Vec2 position) {
    // Many motion events in one frame reach the interface as one move, as a frame sees them.
    if (phase == PointerPhase::Move && !events_.empty() && events_.back().pointerId == pointerId &&
        events_.back().phase == PointerPhase::Move) {
        events_.back().position = position;
        return;
    }
    events_.push_back({pointerId, phase, position});
}

void Input::touchEvent(int fingerId, TouchPhase phase, Vec2 position) {
    // Told before the guard goes up and before any check, so the observer also hears events that
    // are dropped below.
    if (observer_ && !nested_) observer_->touchEvent(fingerId, phase, position);
    const Nested nested(nested_);
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
    if (it == touches_.end() || phase == TouchPhase::Began) {
        if (phase != TouchPhase::Began) return; // a finger we never saw go down
        touchScreen_ = true;
        if (it != touches_.end()) {
            // The same finger id down again without its end: close the old touch first.
            touchEvent(fingerId, TouchPhase::Canceled, it->position);
            it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
        }
        if (it == touches_.end()) {
            touches_.push_back({fingerId, position, Vec2(0.0f), TouchPhase::Began});
        } else {
            *it = {fingerId, position, Vec2(0.0f), TouchPhase::Began};
        }
        pushEvent(fingerId, PointerPhase::Down, position);
        // A finger takes the pointer only as it lands, with no other finger driving it and button
        // 0 up. When the driving finger lifts, one already resting on the screen does not take
        // over.
        if (pointerFinger_ < 0 && !held_[0]) {
            pointerFinger_ = fingerId;
            pointer_ = position;
            primaryButton(true, position);
        }
        return;
    }
    // An ended touch stays listed until the next beginFrame; later events for it are ignored, so
    // it sends no second Up.
    if (it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) return;
    const Vec2 moved = position - it->position;
    // Adds up over the frame: moves from 10 to 14 to 17 give a delta of 7.
    it->deltaPosition += moved;
    it->position = position;
    // A touch that began this frame reads as began until the next frame.
    if (!(it->phase == TouchPhase::Began && (phase == TouchPhase::Moved || phase == TouchPhase::Stationary)))
        it->phase = phase;
    const bool ends = phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
    if (ends)
        pushEvent(fingerId, phase == TouchPhase::Ended ? PointerPhase::Up : PointerPhase::Cancel, position);
    else if (moved != Vec2(0.0f))
        pushEvent(fingerId, PointerPhase::Move, position);
    if (fingerId == pointerFinger_) {
        pointerDelta_ += moved;
        pointer_ = position;
        if (ends) {
            // Changes button state only; the Up or Cancel was already queued under the finger's
            // own id.
            primaryButton(false, position);
            pointerFinger_ = -1;
        }
    }
}

void Input::primaryButton(bool down, Vec2 position) {
    pointer_ = position;
    // Edges are set only on a real change. A press and release within one frame leave both
    // pressed_ and released_ set, with held_ false.
    if (down && !held_[0]) pressed_[0] = true;
    if (!down && held_[0]) released_[0] = true;
    held_[0] = down;
}

void Input::pointerMove(Vec2 position) {
    if (observer_ && !nested_) observer_->pointerMove(position);
    const Nested nested(nested_);
    if (pointerFinger_ >= 0) return; // a finger drives the pointer now
    if (position == pointer_) return;
    pointerDelta_ += position - pointer_;
    pointer_ = position;
    pushEvent(mousePointer, PointerPhase::Move, position);
}

void Input::pointerButton(int button, bool down, Vec2 position) {
    if (observer_ && !nested_) observer_->pointerButton(button, down, position);
    const Nested nested(nested_);
    if (pointerFinger_ >= 0) return;
    // Moves first, so the interface gets a Move to the new place before the Down or Up there.
    pointerMove(position);
    if (button < 0 || button >= 3) return;
    if (button == 0) {
        if (down == held_[0]) return;
        primaryButton(down, position);
        pushEvent(mousePointer, down ? PointerPhase::Down : PointerPhase::Up, position);
        return;
    }
    // The other two buttons are kept as state only and send no pointer event.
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
    if (observer_ && !nested_) observer_->keyEvent(code, down);
    const Nested nested(nested_);
    KeyState* k = keyState(code);
    if (!k) {
        // Entries stay after release, so the list grows only with each new key code.
        keys_.push_back({code, false, false, false});
        k = &keys_.back();
    }
    // A repeated down for a held key sets no new edge.
    if (down && !k->held) k->down = true;
    if (!down && k->held) k->up = true;
    k->held = down;
}

bool Input::key(int code) const { auto* k = keyState(code); return k && k->held; }
bool Input::keyDown(int code) const { auto* k = keyState(code); return k && k->down; }
bool Input::keyUp(int code) const { auto* k = keyState(code); return k && k->up; }

int Input::firstKeyDown() const {
    for (const KeyState& k : keys_)
        if (k.down) return k.code;
    return 0;
}

bool Input::anyKeyOrButtonDown() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const KeyState& k) { return k.down; }) ||
           std::any_of(std::begin(pad_.down), std::end(pad_.down), [](bool d) { return d; });
}

void Input::gamepadButton(GamepadButton b, bool down) {
    if (observer_ && !nested_) observer_->gamepadButton(b, down);
    const Nested nested(nested_);
    const int i = int(b);
    if (i < 0 || i >= int(GamepadButton::Count)) return;
    if (down && !pad_.held[i]) pad_.down[i] = true;
    pad_.held[i] = down;
}

void Input::gamepadAxis(GamepadAxis a, float value) {
    if (observer_ && !nested_) observer_->gamepadAxis(a, value);
    const Nested nested(nested_);
    const int i = int(a);
    if (i < 0 || i >= int(GamepadAxis::Count)) return;
    pad_.axis[i] = std::clamp(value, -1.0f, 1.0f);
}

void Input::gamepadConnected(bool on) {
    if (observer_ && !nested_) observer_->gamepadConnected(on);
    const Nested nested(nested_);
    // Connecting and disconnecting both start from a blank pad, so no held button or axis survives
    // either.
    pad_ = Gamepad{};
    pad_.connected = on;
}

void Input::releaseAll() {
    if (observer_ && !nested_) observer_->releaseAll();
    const Nested nested(nested_);
    // keyEvent finds the existing entry for each of these codes, so keys_ does not grow during the
    // loop.
    for (KeyState& k : keys_)
        if (k.held) keyEvent(k.code, false);
    // Touches go before the mouse buttons: while a finger drives the pointer, pointerButton
    // returns early and a held button 1 or 2 would stay down. Cancelled touches remain in the
    // list, so the indices hold.
    for (size_t i = touches_.size(); i-- > 0;)
        if (touches_[i].phase != TouchPhase::Ended && touches_[i].phase != TouchPhase::Canceled)
            touchEvent(touches_[i].fingerId, TouchPhase::Canceled, touches_[i].position);
    for (int b = 0; b < 3; ++b)
        if (held_[b]) pointerButton(b, false, pointer_);
    for (bool& h : pad_.held) h = false;
    for (float& v : pad_.axis) v = 0.0f;
}

} // namespace engine
