#pragma once
// Keeps its object at the bike's position (not its turn), for things that travel with the
// bike but keep their own orientation.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class lookatplayer : public engine::Behaviour {
public:
    void start() override;
    void update() override;

private:
    engine::Handle<engine::Object> player;
};

} // namespace game
