/*
 * Moves the object a little each frame and shifts a road piece whenever it enters a tagged trigger
 * volume.
 */
#include "game/ride/endlessmove.h"

#include "engine/runtime/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/core/TypeRegistry.h"

namespace game {

ENGINE_REGISTER(endlessmove, "endlessmove") {
    t.field(ENGINE_MEMBER(speed)).field(ENGINE_MEMBER(patch1)).field(ENGINE_MEMBER(patch2));
}

void endlessmove::update() {
    transform().translate(engine::Vec3(0.0f, 0.0f, static_cast<float>(speed) * engine().time().deltaTime));
}

void endlessmove::onTriggerEnter(engine::Collider& other) {
    // The leap is added to the present position: a piece at z 10 goes to 145, then 280. An unset
    // piece is skipped.
    auto leap = [](engine::Object* patch) {
        if (patch) patch->transform().setPosition(patch->transform().position() + engine::Vec3(0.0f, 0.0f, 135.0f));
    };
    if (other.object().compareTag("trigger1")) leap(patch1.get());
    if (other.object().compareTag("trigger2")) leap(patch2.get());
}

} // namespace game
