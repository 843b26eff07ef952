// One fixed step of the ride: the bike on the road among 200 static boxes, accelerate held.
#include <benchmark/benchmark.h>

#include "RideScene.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

// The whole frame of one fixed step: fixed updates (the bicycle's step), the physics with its
// four sub-steps and wheels, callbacks, update, animation, GUI.
void BM_RideFixedStepFrame(benchmark::State& state) {
    bench::RideScene ride;
    for (int i = 0; i < 250; ++i) ride.engine.frame(engine::Time::fixedDeltaTime); // up to speed
    for (auto _ : state) ride.engine.frame(engine::Time::fixedDeltaTime);
}
BENCHMARK(BM_RideFixedStepFrame)->Unit(benchmark::kMicrosecond);

// The physics step alone (four sub-steps, two wheels, 200 boxes, events).
void BM_PhysicsStep(benchmark::State& state) {
    bench::RideScene ride;
    for (int i = 0; i < 250; ++i) ride.engine.frame(engine::Time::fixedDeltaTime);
    engine::PhysicsWorld& physics = ride.engine.physics();
    for (auto _ : state) {
        physics.step(engine::Time::fixedDeltaTime);
        physics.dispatchEvents();
    }
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

} // namespace
