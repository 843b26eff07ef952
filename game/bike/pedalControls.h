#pragma once
// The pedal crank on "bicycle_pedals". Every physics step it turns the crank and the pedals
// with the bike's speed, keeps a pedalling energy that lets the crank run on for a while
// after the rider stops pedalling, and sways the rider's pivot "veloMan" with the pedal
// strokes and the steering. Every frame it polls the six stunt keys of the input kit and
// starts the stunts: short timed routines that play the rider's stunt clip and push the
// bike's rigid body with fixed forces and torques at fixed intervals.
//   Space  bunny hop        N  back flip 360    M  turn 180
//   B      bunny shift right  /  half-second hold  2  manual
// Nothing blocks a stunt: a key pressed while another stunt runs starts a second routine
// beside it, and their pushes add up.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace engine {
class Object;
class Rigidbody;
} // namespace engine

namespace game {

class biker_logic_mecanim;
class controlHub;

class pedalControls : public engine::Behaviour {
public:
    // The stunt keys, as the input kit numbers them.
    static constexpr int keyBunnyHop = 32;   // Space
    static constexpr int keyBackFlip = 110;  // N
    static constexpr int keyTurn180 = 109;   // M
    static constexpr int keyBunnyShift = 98; // B
    static constexpr int keyHold = 47;       // Slash
    static constexpr int keyManual = 50;     // the top-row 2

    // Where |crank q.x| / 25 - 0.02 sits on average over a turn of the crank: (2/pi) / 25 - 0.02.
    static constexpr float kSwayOffset = 0.63661977f / 25.0f - 0.02f;

    engine::Handle<biker_logic_mecanim> linkToRider;
    engine::Handle<engine::Object> pedalLeft;
    engine::Handle<engine::Object> pedalRight;
    engine::Handle<engine::Object> ctrlHub;
    engine::Handle<controlHub> outsideControls;
    float energy = 0.0f;
    engine::Handle<engine::Object> CoM;
    engine::Handle<engine::Object> veloMan;
    engine::Handle<engine::Object> stuntBike;
    bool stuntIsOn = false;
    // The stunts' forces and torques are written for a heavy stunt bike of this mass (kg)
    // and these principal moments of inertia (kg·m², about its right, up and forward axes).
    // Every bike gets the pushes that move it as they would move that bike: forces times
    // its mass / stuntMass, torques times its inertia / stuntInertia about each of its axes.
    // 0 takes them as they stand (an inertia of 0 scales torques by the mass alone).
    float stuntMass = 0.0f;
    engine::Vec3 stuntInertia{0.0f};

    void start() override;
    void update() override;
    void fixedUpdate() override;

    // The crank's run-on while coasting; called from the physics step.
    void EnergyWaste();

    engine::Routine StuntBunnyHope();
    engine::Routine StuntBunnyShiftRight();
    engine::Routine StuntTurnLeft180();
    engine::Routine StuntBackFlip360();
    engine::Routine StuntHoldForOneSecond();
    void StuntManual();

    bool inStuntNow() const { return inStunt; }
    // What the stunts' forces are multiplied by on this bike, and their torques about the
    // bike's right, up and forward axes.
    float stuntScale() const;
    engine::Vec3 stuntTorqueScale() const;

private:
    void turnCrank(float degrees);
    void playStunt(const char* name);
    engine::Rigidbody* bike() const;
    // The crank's right axis in world space.
    engine::Vec3 crankRight() const;
    void push(const engine::Vec3& worldForce);
    void pushRelative(const engine::Vec3& localForce);
    void twist(const engine::Vec3& worldTorque);
    void twistRelative(const engine::Vec3& localTorque);
    void levelMarker();

    bool inStunt = false;
};

} // namespace game
