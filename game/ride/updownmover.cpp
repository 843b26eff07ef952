/*
 * Registers the three fields by name and adds no behaviour to them.
 */
#include "game/ride/updownmover.h"

#include "engine/core/TypeRegistry.h"

namespace game {

ENGINE_REGISTER(updownmover, "updownmover") {
    t.field(ENGINE_MEMBER(points)).field(ENGINE_MEMBER(delayspeed)).field(ENGINE_MEMBER(axis));
}
} // namespace game
