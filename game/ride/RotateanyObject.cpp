/*
 * Scales the turn by the frame's duration, so the object spins at the same rate at any frame rate.
 */
#include "game/ride/RotateanyObject.h"

#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace game {

ENGINE_REGISTER(RotateanyObject, "RotateanyObject") {
    t.field(ENGINE_MEMBER(speed)).field(ENGINE_MEMBER(rotationaxis));
}

void RotateanyObject::update() { transform().rotate(engine::Vec3(speed * engine().time().deltaTime, 0.0f, 0.0f)); }

} // namespace game
