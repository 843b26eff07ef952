/*
 * Scales the turn by the frame's deltaTime, so the speed does not depend on frame rate.
 */
#include "game/ride/rotatethis.h"

#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace game {

ENGINE_REGISTER(rotatethis, "rotatethis") {}

void rotatethis::update() { transform().rotate(engine::Vec3(0, 0, -1) * (35.0f * engine().time().deltaTime)); }

} // namespace game
