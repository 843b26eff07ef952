// One fixed step of the ride: the bike on the road among 200 static boxes, accelerate held.
#include <benchmark/benchmark.h>

#include "RideScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/bike/bicycle_code.h"

namespace {

// The whole frame of one fixed step: fixed updates (the bicycle's step), the physics with its
// four sub-steps and wheels and the rider's sway weight, callbacks, update (the rider
// behaviour), the rider's animator with its IK, GUI. It refuses to time a bike that stands or
// a rider that is not animated and held on the bar and pedals.
void BM_RideFixedStepFrame(benchmark::State& state) {
    bench::RideScene ride;
    for (int i = 0; i < 250; ++i) ride.engine.frame(engine::Time::fixedDeltaTime); // up to speed
    if (const char* problem = ride.riderProblem()) {
        state.SkipWithError(problem);
        return;
    }
    for (auto _ : state) ride.engine.frame(engine::Time::fixedDeltaTime);
    if (const char* problem = ride.riderProblem()) state.SkipWithError(problem);
    state.counters["km_h"] = game::bicycle_code::bikeSpeed;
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
