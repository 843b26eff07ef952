#pragma once
// Shows an object that the content keeps hidden until the ride starts.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
struct Collision;
} // namespace engine

namespace game {

class sceneenabler : public engine::Behaviour {
public:
    engine::Handle<engine::Object> scene;
    // Not used.
    engine::Handle<engine::Object> scene1;
    void start() override;
};

} // namespace game
