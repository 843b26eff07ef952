/*
 * Lets game code poll keys and pointer movement from the current engine's Input, and lets
 * on-screen buttons feed key events into that same Input, so both sources read alike.
 */
#include "engine/kits/InputKit.h"

#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"

namespace engine {

ENGINE_REGISTER(KitKeyButton, "KitKeyButton") {
    t.field(ENGINE_MEMBER(keyCode));
    t.op(ENGINE_MEMBER(KeyDown)).op(ENGINE_MEMBER(KeyUp));
}

namespace {
Input* input() {
    // With no engine running, the polls below read false or 0.
    Engine* e = Engine::current();
    return e ? &e->input() : nullptr;
}
} // namespace

bool InputKit::getKeyDown(int code) { Input* i = input(); return i && i->keyDown(code); }
bool InputKit::getKey(int code) { Input* i = input(); return i && i->key(code); }
bool InputKit::getKeyUp(int code) { Input* i = input(); return i && i->keyUp(code); }

float InputKit::getAxis(std::string_view name) {
    Input* i = input();
    if (!i) return 0.0f;
    // A move of 30 pixels reads as 3.
    if (name == "Mouse X") return i->pointerDelta().x * pointerAxisScale;
    if (name == "Mouse Y") return i->pointerDelta().y * pointerAxisScale;
    return 0.0f;
}

void KitKeyButton::KeyDown() {
    held_ = true;
    engine().input().keyEvent(keyCode, true);
}

// Deactivation also calls this, so held_ keeps a button that was not pressed from releasing a key
// held elsewhere.
void KitKeyButton::KeyUp() {
    if (!held_) return;
    held_ = false;
    engine().input().keyEvent(keyCode, false);
}

// A key button hidden while pressed lets its key go, as a finger lifted would.
void KitKeyButton::onDeactivated() { KeyUp(); }

} // namespace engine
