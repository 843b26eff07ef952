#pragma once
// The course logic of a ride, on the bike's rigid-body object: shows the level's checkpoints
// one at a time and counts them, clears the level at the last one (or in the parking area
// with enough of them), crashes the ride on hurdles, holds traffic while the rider is in its
// way, reacts to the tree-fall, bird and flip triggers and plays the riding sounds.
//
// The passenger errand: stopping in the pick-up point until the circle is full brings two
// walking figures aboard (the bike is held while they climb on); stopping in the drop zone,
// which only opens after the pick-up, sets them down and clears the level.
//
// Each checkpoint passed is also the respawn point: its place and heading go to
// Constants::respawnpos / respawnrot, which the fail menu's Respawn puts the bike back on.
#include <memory>
#include <random>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/WheelHit.h"
#include "engine/runtime/ObjectPool.h"

namespace engine {
class Collider;
class Image;
class Rigidbody;
} // namespace engine

namespace game {

class controlHub;

class playercontrol : public engine::Behaviour {
public:
    int totalcheckpoint = 0;
    engine::Handle<engine::WheelCollider> fl;
    engine::WheelHit hit;
    engine::Handle<engine::Object> checkpoint;
    std::vector<engine::Handle<engine::Object>> allchkpoints;
    bool once = true;
    engine::Handle<engine::AudioSource> cycletyre;
    engine::Handle<engine::AudioSource> cycleneutral;
    engine::Handle<engine::Object> flipbutton;
    engine::Handle<engine::AudioSource> audio;
    std::vector<std::shared_ptr<const engine::AudioClip>> birdssounds;
    engine::Handle<engine::Object> something;
    // The passenger errand's figures and paths, found when the ride starts.
    engine::Handle<engine::Object> path1, path2, pickup1, pickup2;
    bool oncecircle = false;
    // The fill circle, the overlay shown while the passengers get on and off, the drop-point
    // holder (its first child is the drop zone) and the two passengers riding on the bike.
    // The circle, the overlay and the holder belong to the level, so when the bike template
    // leaves them empty they are the level's objects named "PassengerCircle",
    // "PassengerOverlay" and "DropPoint".
    engine::Handle<engine::Image> circle;
    engine::Handle<engine::Object> image;
    engine::Handle<engine::Object> droppoint;
    engine::Handle<engine::Object> person1, person2;

    // Places a "Cube (2)" where `something` stands; for a scene binding.
    void inst();

    // The fail menu's Respawn has put the bike back on the respawn point: the crash is over,
    // the bike stands still, and the ride may end again.
    void respawned();
    // A clear or a fail is on its way (or open), or the drop-off that ends in a clear has
    // begun: the ride has its result.
    bool resultDecided() const { return result_ != Result::None; }
    // A hurdle ended the ride.
    bool hurdleFailed() const { return result_ == Result::Failing; }

    // The ride's times in game seconds from its start, as the level clock counts them: when
    // each checkpoint was passed, and when the ride was cleared (negative until then).
    std::vector<float> checkpointTimes;
    float finishTime = -1.0f;
    // Game seconds of the level clock used so far.
    static float rideSeconds();
    // The result on its way (or open) is a clear.
    bool clearing() const { return result_ == Result::Clearing; }

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onCollisionEnter(const engine::Collision& c) override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    // The delayed operations, called by name.
    void OnceTrue();
    void LevelClearMenu();
    void LevelFailMenu();
    void flipover();

private:
    void ridingSounds();
    void hurdleHit();
    void checkpointPassed(engine::Object& volume);
    void recordRespawnPoint(const engine::Transform& at);
    void scheduleClear();
    engine::Rigidbody* body() const;

    // The passenger errand: staying in the pick-up point or the drop zone fills the circle,
    // leaving either empties it.
    void pickuppointStay(engine::Collider& volume);
    void droppointStay(engine::Collider& volume);
    void passengerZoneLeft(engine::Collider& volume);
    // One step's worth of filling; true when the circle has just become full.
    bool fillCircle();
    void findErrandObjects();
    // The pick-up sequence and the drop-off sequence, as timed routines.
    engine::Routine imagefalse();
    engine::Routine Droppoint();

    // One result per ride: a second checkpoint, parking or hurdle event must not open (and pay
    // for) a second menu while the first is on its way.
    enum class Result { None, Clearing, Failing };
    Result result_ = Result::None;
    // The "baloon" copies the checkpoints bring out.
    engine::ObjectPool balloons_;
    // Height of the bike's origin above the road, so a respawn sets it down on its wheels.
    float rideHeight_ = 0.0f;
    // The controls record whose restart flag puts a crashed bike and rider back together;
    // it is held for two physics steps after a respawn so the bike's step sees it whichever
    // of the two behaviours steps first, and until a frame update has passed, in which the
    // rider climbs back on (a slow frame runs two steps before its update).
    engine::Handle<controlHub> hub_;
    int restartSteps_ = 0;
    bool restartFrameSeen_ = false;
    std::minstd_rand birdPick_{20240611u};
};

} // namespace game
