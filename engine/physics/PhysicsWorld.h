#pragma once
// The physics world, stepped once per fixed step. (Bullet arrives with the physics work;
// until then the world holds nothing and a step does nothing.)
namespace engine {

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    void step(float dt);
    // Trigger and collision callbacks found by the last step.
    void dispatchEvents();
};

} // namespace engine
