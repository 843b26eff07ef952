#include "game/bike/pedalControls.h"

#include "engine/core/TypeRegistry.h"

namespace game {

ENGINE_REGISTER(pedalControls, "pedalControls") { t.field("stuntIsOn", &pedalControls::stuntIsOn); }

} // namespace game
