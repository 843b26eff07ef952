// The rider's animation work of one frame: the animator's layers (the 2D blend of the riding
// clips under a stunt), the IK pass holding hands and feet on the grips and pedals, the head's
// look-at, and the skinned mesh's bone palette. The ride scene of level 1 with bike 1 carries
// the skinned figure; the bike rolls under full throttle between timings.
//   build/bench/pedalrush_bench --benchmark_filter=RiderAnimation
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/state/Constants.h"

using namespace engine;

namespace {

struct Goals : Behaviour {
    Animator* animator = nullptr;
    Transform* frame = nullptr;
    Transform* targets[4] = {};
    void onAnimatorIK(int) override {
        for (int g = 0; g < 4; ++g) {
            animator->setIKPosition(static_cast<AvatarIKGoal>(g), targets[g]->position());
            animator->setIKRotation(static_cast<AvatarIKGoal>(g), frame->rotation());
            animator->setIKPositionWeight(static_cast<AvatarIKGoal>(g), 1);
            animator->setIKRotationWeight(static_cast<AvatarIKGoal>(g), 1);
        }
        animator->setLookAtPosition(frame->position() + frame->forward() * 10.0f);
        animator->setLookAtWeight(0.35f);
    }
};

} // namespace

static void BM_RiderAnimationFrame(benchmark::State& state) {
    game::Constants::resetToLaunch();
    Engine e;
    game::Constants::currentlevel = 1;
    game::Constants::currentcar = 0;
    e.openScene(1);
    Object* bike = e.scene().findWithTag("Player");
    Object* rider = bike ? e.instantiate("Characters/char_anim", &bike->transform()) : nullptr;
    if (!rider) {
        state.SkipWithError("no rider");
        return;
    }
    auto& goals = rider->addComponent<Goals>();
    goals.animator = rider->getComponent<Animator>();
    goals.frame = &bike->transform();
    const char* targets[4] = {"bicycle_pedals/pedal_l", "bicycle_pedals/pedal_r", "handlebar/grip_l", "handlebar/grip_r"};
    for (int g = 0; g < 4; ++g) goals.targets[g] = bike->transform().find(targets[g]);
    auto* skin = rider->getComponentInChildren<SkinnedMeshRenderer>();
    game::Constants::accel = true;
    for (int i = 0; i < 60; ++i) e.frame(1 / 60.0f);
    int n = 0;
    for (auto _ : state) {
        goals.animator->setFloat("lean", std::sin(static_cast<float>(n) * 0.05f));
        goals.animator->setFloat("moveAlong", 0.9f);
        if (n % 120 == 0) goals.animator->setTrigger("bunnyHop");
        e.animation().evaluate(e.scene(), 1 / 60.0f);
        e.scene().runAnimatorIK();
        e.animation().solveIK(e.scene());
        benchmark::DoNotOptimize(skin->updatePalette());
        ++n;
    }
    const float gap = glm::length(goals.targets[3]->position() - skin->bones[14]->position());
    if (gap > 0.01f) state.SkipWithError("the right hand is off its grip");
    state.counters["hand_gap_mm"] = gap * 1000.0f;
    game::Constants::accel = false;
}
BENCHMARK(BM_RiderAnimationFrame)->Unit(benchmark::kMicrosecond);
