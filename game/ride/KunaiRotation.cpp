/*
 * Turns the object a little each frame, scaling its speeds by deltaTime so the spin keeps its pace
 * at any frame rate.
 */
#include "game/ride/KunaiRotation.h"

#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace game {

ENGINE_REGISTER(KunaiRotation, "KunaiRotation") {
    t.field(ENGINE_MEMBER(xSpeed)).field(ENGINE_MEMBER(ySpeed)).field(ENGINE_MEMBER(zSpeed));
}

void KunaiRotation::update() {
    transform().rotate(engine::Vec3(xSpeed, ySpeed, zSpeed) * engine().time().deltaTime);
}

} // namespace game
