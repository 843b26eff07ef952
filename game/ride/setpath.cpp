/*
 * Registers the type by name with an empty field list.
 */
#include "game/ride/setpath.h"

#include "engine/core/TypeRegistry.h"

namespace game {

ENGINE_REGISTER(setpath, "setpath") {}
} // namespace game
