#pragma once
// A two-point line that follows a press of the primary pointer button: it starts where the
// press went down and ends under the pointer while it is held, and hides on release. Points
// are the pointer's screen position seen through `camera`, plus `camOffset`. The object must
// carry a line renderer.
#include "engine/core/Math.h"
#include "engine/render/LineRenderer.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Collider;
struct Collision;
} // namespace engine

namespace game {

class linetrail : public engine::Behaviour {
public:
    engine::Handle<engine::Object> camera;
    void start() override;
    void update() override;

private:
    engine::Vec3 pointerPoint() const;

    engine::Handle<engine::LineRenderer> lr;
    engine::Vec3 startPos{0.0f}, endPos{0.0f};
    engine::Vec3 camOffset{0.0f, 0.0f, 10.0f};
};

} // namespace game
