#pragma once
// The pedals on "bicycle_pedals". For now only the stunt flag that the bike's coasting reads;
// the crank and the stunts come with the pedalling work.
#include "engine/core/Component.h"

namespace game {

class pedalControls : public engine::Behaviour {
public:
    bool stuntIsOn = false;
};

} // namespace game
