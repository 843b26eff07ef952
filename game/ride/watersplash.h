#pragma once
// Water thrown up under a fast bike: each time its object begins to touch a "tile" (a
// puddle) above 5 km/h, a "WaterSpray" is made where it stands and removed half a second of
// game time later. The splashes come from a pool made when the ride starts, and go back to it.
#include <vector>
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/runtime/ObjectPool.h"

namespace engine {
class Collider;
struct Collision;
} // namespace engine

namespace game {

class watersplash : public engine::Behaviour {
public:
    // The splash made last.
    engine::Handle<engine::Object> water;
    void start() override;
    void onTriggerEnter(engine::Collider& other) override;
    // The delayed operation: removes a splash.
    void Destroywater();

private:
    // Splashes still to be removed, oldest first.
    std::vector<engine::Handle<engine::Object>> pending_;
    engine::ObjectPool splashes_;
};

} // namespace game
