/*
 * Hands the object to the scene for delayed destruction at start.
 */
#include "game/ride/destroy.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

namespace game {

ENGINE_REGISTER(destroy, "destroy") {}

void destroy::start() { scene().destroy(object(), 3.0f); }

} // namespace game
