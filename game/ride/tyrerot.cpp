/*
 * Multiplies the rate by deltaTime, so a 0.02-second frame turns the wheel 2 degrees.
 */
#include "game/ride/tyrerot.h"

#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace game {

ENGINE_REGISTER(tyrerot, "tyrerot") {}

void tyrerot::update() { transform().rotate(engine::Vec3(1, 0, 0) * (100.0f * engine().time().deltaTime)); }

} // namespace game
