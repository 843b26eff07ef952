#include "game/ride/SmoothFollow.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "game/state/Constants.h"

namespace game {

ENGINE_REGISTER(SmoothFollow, "SmoothFollow") {
    t.field(ENGINE_MEMBER(target))
        .field(ENGINE_MEMBER(distance))
        .field(ENGINE_MEMBER(height))
        .field(ENGINE_MEMBER(heightDamping))
        .field(ENGINE_MEMBER(rotationDamping));
}

void SmoothFollow::start() { biker = engine::Handle<engine::Object>(scene().findWithTag("biker")); }

void SmoothFollow::lateUpdate() {
    if (!target) {
        engine::Object* player = scene().findWithTag("Player");
        if (!player) return;
        target = engine::Handle<engine::Transform>(&player->transform());
    }
    const float dt = engine().time().deltaTime;
    engine::Transform& t = *target;
    engine::Camera* cam = object().getComponent<engine::Camera>();
    if (!Constants::hurdle) {
        if (cam && followFieldOfView_ > 0.0f) {
            cam->fieldOfView = followFieldOfView_;
            followFieldOfView_ = -1.0f;
        }
        follow(t, dt);
    } else {
        if (cam && followFieldOfView_ < 0.0f) followFieldOfView_ = cam->fieldOfView;
        circleRider(dt);
    }
    transform().lookAt(t.position(), engine::Vec3(0, 1, 0));
}

// Heading and height each close a fixed share of their gap per second; the distance behind
// is kept exactly, so the camera never lags along the road, only round the turn.
void SmoothFollow::follow(engine::Transform& t, float dt) {
    const engine::Vec3 targetPosition = t.position();
    const float wantedHeading = t.eulerAngles().y;
    const float wantedHeight = targetPosition.y + height;
    const float heading = engine::lerpAngle(transform().eulerAngles().y, wantedHeading, engine::clamp01(rotationDamping * dt));
    const float newHeight = engine::lerp(transform().position().y, wantedHeight, engine::clamp01(heightDamping * dt));
    engine::Vec3 p = targetPosition - engine::angleAxis(heading, engine::Vec3(0, 1, 0)) * engine::Vec3(0, 0, 1) * distance;
    p.y = newHeight;
    transform().setPosition(p);
}

// The crash view keeps the camera's distance from the rider and slows with the time scale.
void SmoothFollow::circleRider(float dt) {
    engine().log().write("shouldrotate");
    if (engine::Object* b = biker.get()) transform().rotateAround(b->transform().position(), engine::Vec3(0, 1, 0), crashOrbitSpeed * dt);
    if (engine::Camera* cam = object().getComponent<engine::Camera>()) cam->fieldOfView = crashFieldOfView;
}

} // namespace game
