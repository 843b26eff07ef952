#include "game/bike/controlHub.h"

#include "engine/core/TypeRegistry.h"

namespace game {

ENGINE_REGISTER(controlHub, "controlHub") {
    t.field("Vertical", &controlHub::Vertical)
        .field("Horizontal", &controlHub::Horizontal)
        .field("VerticalMassShift", &controlHub::VerticalMassShift)
        .field("HorizontalMassShift", &controlHub::HorizontalMassShift)
        .field("ESPMode", &controlHub::ESPMode)
        .field("rearBrakeOn", &controlHub::rearBrakeOn)
        .field("restartBike", &controlHub::restartBike)
        .field("fullRestartBike", &controlHub::fullRestartBike)
        .field("reverse", &controlHub::reverse);
}

} // namespace game
