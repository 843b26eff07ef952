#pragma once
// Never stuck: a bike that has left the course (fallen off its edge) or lies stranded (on its
// side or upside down, at rest for a couple of seconds) is put back upright and standing at the
// last checkpoint passed, or at the start, and the player is told so on screen. It keeps out
// of the way of a hurdle crash and of a result on its way: those end the ride their own way.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class Rigidbody;
} // namespace engine

namespace game {

class bicycle_code;
class playercontrol;

class BikeRecovery : public engine::Behaviour {
public:
    float tiltLimit = 60.0f;       // degrees from upright past which the bike is down
    float strandedSeconds = 2.0f;  // down and at rest this long (twice as long if still sliding)
    float restSpeed = 1.0f;        // m/s below which a bike that is down lies still
    float fallDepth = 6.0f;        // metres below the last ground its wheels stood on
    float messageSeconds = 2.5f;   // how long the notice shows

    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onGUI(engine::Gui& gui) override;

    // Puts the bike back upright, at rest, at the last checkpoint passed or at the start.
    void recover();
    int recoveries() const { return recoveries_; }
    bool showingNotice() const { return noticeLeft_ > 0.0f; }

private:
    bool mayRecover() const;

    engine::Handle<engine::Rigidbody> body_;
    engine::Handle<bicycle_code> bike_;
    engine::Handle<playercontrol> course_;
    engine::Vec3 startPosition_{0.0f};
    float startHeading_ = 0.0f;
    float groundHeight_ = 0.0f;
    float downFor_ = 0.0f;
    float noticeLeft_ = 0.0f;
    bool atCheckpoint_ = false;
    int recoveries_ = 0;
};

} // namespace game
