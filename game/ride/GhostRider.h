#pragma once
// The ghost: the level's best ride, shown as a see-through copy of the bike and its rider
// that follows the best ride's track beside the player. It is drawn only: no body, no
// collider, no behaviour of the bike; it reads the replay folder and writes nothing.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/replay/GhostTrack.h"

namespace game {

class GhostRider : public engine::Behaviour {
public:
    // How much of the ghost shows (its materials' alpha), and the pale colour its parts are
    // drawn toward (by `paleness`, 0 to 1) so that it never reads as a second real rider.
    float opacity = 0.45f;
    engine::Vec3 tint{0.7f, 0.9f, 1.0f};
    float paleness = 0.55f;

    void start() override;
    void lateUpdate() override;

    // What it follows, for the state dump; false before it shows.
    bool showing() const { return shown_; }
    engine::Vec3 ghostPosition() const;

private:
    // A wheel of the ghost: its parts hang under a pivot at the axle that turns with the
    // distance the ghost has come.
    struct Wheel {
        engine::Handle<engine::Object> pivot;
        engine::Quat rest{1, 0, 0, 0};
        float radius = 0.35f;
    };
    void build(engine::Object& bike);
    engine::Transform& placeFor(const engine::Transform& part, engine::Object& bike, const engine::Transform*& frame);

    GhostTrack track_;
    engine::Handle<engine::Object> root_;
    std::vector<Wheel> wheels_;
    std::vector<const engine::Transform*> wheelSources_; // the bike's wheel objects, as wheels_
    engine::Vec3 lastPosition_{0.0f};
    float travelled_ = 0;
    double startTime_ = 0;
    bool shown_ = false;
};

} // namespace game
