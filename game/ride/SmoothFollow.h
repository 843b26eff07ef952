#pragma once
// The chase camera: follows the bike from behind and above, turning and rising with a lag,
// and circles the rider once the rider has hit a hurdle. Runs in late update, after the
// physics and the rider's animation of the frame.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class SmoothFollow : public engine::Behaviour {
public:
    engine::Handle<engine::Transform> target;
    float distance = 10.0f;       // metres behind the target
    float height = 5.0f;          // metres above it
    float heightDamping = 2.0f;   // per second
    float rotationDamping = 3.0f; // per second

    static constexpr float crashOrbitSpeed = 50.0f; // degrees per second of game time
    static constexpr float crashFieldOfView = 30.0f;

    void start() override;
    void lateUpdate() override;

private:
    void follow(engine::Transform& t, float dt);
    void circleRider(float dt);

    engine::Handle<engine::Object> biker;
    // The field of view the follow view had before a crash; a respawn brings it back.
    float followFieldOfView_ = -1.0f;
};

} // namespace game
