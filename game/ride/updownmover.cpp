#include "game/ride/updownmover.h"

#include "engine/core/TypeRegistry.h"

namespace game {

ENGINE_REGISTER(updownmover, "updownmover") {
    t.field("points", &updownmover::points).field("delayspeed", &updownmover::delayspeed).field("axis", &updownmover::axis);
}
} // namespace game
