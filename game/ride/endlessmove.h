#pragma once
// A mover on a road that never ends: it goes forward along its own axis at `speed` units a
// second of game time, and the road's two pieces leapfrog ahead of it, each 135 units along
// world z, when it reaches the volume tagged "trigger1" (the first piece) or "trigger2"
// (the second).
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
struct Collision;
} // namespace engine

namespace game {

class endlessmove : public engine::Behaviour {
public:
    int speed = 0;
    engine::Handle<engine::Object> patch1, patch2;
    void update() override;
    void onTriggerEnter(engine::Collider& other) override;
};

} // namespace game
