/*
 * Names the controls record to the type registry as "controlHub" with its four axis values and
 * five flags; a field missing from this list is not registered here.
 */
#include "game/bike/controlHub.h"

#include "engine/core/TypeRegistry.h"

namespace game {

ENGINE_REGISTER(controlHub, "controlHub") {
    t.field(ENGINE_MEMBER(Vertical))
        .field(ENGINE_MEMBER(Horizontal))
        .field(ENGINE_MEMBER(VerticalMassShift))
        .field(ENGINE_MEMBER(HorizontalMassShift))
        .field(ENGINE_MEMBER(ESPMode))
        .field(ENGINE_MEMBER(rearBrakeOn))
        .field(ENGINE_MEMBER(restartBike))
        .field(ENGINE_MEMBER(fullRestartBike))
        .field(ENGINE_MEMBER(reverse));
}

} // namespace game
