/*
 * Registers the type under its name, with no fields.
 */
#include "game/ride/cube.h"

#include "engine/core/TypeRegistry.h"

namespace game {

ENGINE_REGISTER(cube, "cube") {}
} // namespace game
