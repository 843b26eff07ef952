#pragma once
// The bicycle: every physics step it turns the controls record into wheel torques, steering,
// drag and a moving centre of mass, places and spins the visible wheels, moves the fork, swing
// arm and handlebar, and publishes the speed. It also draws the speed readout.
#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/bike/controlHub.h"
#include "game/bike/pedalControls.h"

namespace game {

class bicycle_code : public engine::Behaviour {
public:
    engine::Handle<engine::WheelCollider> coll_frontWheel;
    engine::Handle<engine::WheelCollider> coll_rearWheel;
    engine::Handle<engine::Object> meshFrontWheel;
    engine::Handle<engine::Object> meshRearWheel;
    bool isFrontWheelInAir = true;
    float stiffPowerGain = 0.0f;
    float tmpMassShift = 0.0f;
    bool crashed = false;
    engine::Handle<engine::Transform> CoM;
    float normalCoM = 0.0f;
    engine::Handle<engine::Transform> rearPendulumn;
    engine::Handle<engine::Transform> steeringWheel;
    engine::Handle<engine::Transform> suspensionFront_down;
    int normalRearSuspSpring = 0;
    float baseDistance = 0.0f;
    engine::AnimationCurve wheelbarRestrictCurve{{{0.0f, 20.0f, 0.0f, 0.0f}, {100.0f, 1.0f, 0.0f, 0.0f}}};
    float tempMaxWheelAngle = 0.0f;
    static float bikeSpeed;
    static bool isReverseOn;
    // The ride HUD shows the speed in large type; the small read-out of the GUI pass then
    // stands down rather than show it twice.
    static bool readoutOnHud;
    float frontBrakePower = 0.0f;
    float LegsPower = 0.0f;
    float airRes = 0.0f;
    engine::Handle<engine::Object> ctrlHub;
    engine::Handle<controlHub> outsideControls;
    float frontWheelAPD = 0.0f;
    engine::Handle<engine::Object> pedals;
    engine::Handle<pedalControls> linkToStunt;
    bool rearPend = false;
    // The bought speed upgrade ("speedbike" + bike index, 0.1 a level): the air resistance and
    // the drive's losses on the rear wheel are divided by 1 + this gain x the stored value, as
    // a lighter, better-geared bike. More leg power would not do: the rear tyre already slips
    // at the button mode's power, and a spinning tyre grips less.
    float speedUpgradeGain = 0.5f;
    // The wheelie held by Constants::wheeling: the nose-up pitch it holds (degrees; the frame's
    // tail would touch the road past 40), how fast it lifts (degrees a second), how sharply it
    // closes in on the angle (per second), and the least speed (km/h) at which it lifts at all.
    float wheelieAngle = 25.0f;
    float wheelieLiftRate = 120.0f;
    float wheelieResponse = 6.0f;
    float wheelieMinSpeed = 5.0f;
    // On the rear wheel alone the bike would topple sideways at the least lean (the rider's
    // sway with the pedal strokes is enough): the rider balances it, turning it back upright
    // at this many degrees a second for each degree of lean.
    float wheelieBalance = 3.0f;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onGUI(engine::Gui& gui) override;

    void setspeed();
    void ApplyLocalPositionToVisuals(engine::WheelCollider& collider);
    void RearSuspensionRestoration();

private:
    // The physics step's parts, in the order it runs them.
    void takeControls(const controlHub& hub);
    void followSuspension();
    void updateDragAndSpeed(engine::Rigidbody& rb, engine::WheelCollider& front);
    void drive(const controlHub& hub, engine::Rigidbody& rb, engine::WheelCollider& front, engine::WheelCollider& rear);
    void wheelie(engine::Rigidbody& rb, engine::WheelCollider& rear);
    void rearBrake(const controlHub& hub, engine::WheelCollider& front, engine::WheelCollider& rear);
    void steer(const controlHub& hub, engine::WheelCollider& front);
    void shiftWeight(const controlHub& hub);
    void settleWhenIdle(const controlHub& hub, engine::WheelCollider& front, engine::WheelCollider& rear);
    void restart(const controlHub& hub, engine::Rigidbody& rb, engine::WheelCollider& front, engine::WheelCollider& rear);

    // Changes the centre-of-mass marker's local position (not applied to the body).
    template <class Change>
    void moveMarker(Change&& change);
    void applyMarker();
    void placeHandlebar();
    void paintWheel(engine::Object* mesh, const engine::Vec4& colour);
    bool stuntIsOn() const;

    engine::Handle<engine::Rigidbody> body_;
    // What the speed upgrade read by setspeed divides the air resistance by.
    float speedFactor_ = 1.0f;
    float baseDriveDamping_ = -1.0f;
};

} // namespace game
