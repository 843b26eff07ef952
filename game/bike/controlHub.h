#pragma once
// The ride's controls record on "gameScenario": written by the controls bridge, read by the
// bike, the rider and the pedals.
#include "engine/core/Component.h"

namespace game {

class controlHub : public engine::Behaviour {
public:
    float Vertical = 0.0f;            // throttle: positive drives (backwards with reverse), negative brakes
    float Horizontal = 0.0f;          // steering, -1 full left .. +1 full right
    float VerticalMassShift = 0.0f;   // rider's weight toward the front
    float HorizontalMassShift = 0.0f; // rider's weight toward the right
    bool ESPMode = false;
    bool rearBrakeOn = false;
    bool restartBike = false;
    bool fullRestartBike = false;
    bool reverse = false;
};

} // namespace game
