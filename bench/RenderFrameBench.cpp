// A drawn frame of the ride at 1280x720 on Mesa's software renderer: a level with bike 1,
// the HUD and the speed readout, the bike held at full throttle so it moves through the
// course (the bench refuses to time a bike that stands still). Under Xvfb (DISPLAY set) it
// draws into a real window and swaps; without a display, into SDL's offscreen driver. Every
// frame ends with glFinish, so the time is the whole cost.
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x720x24" build/bench/pedalrush_bench --benchmark_filter=RideFrame
// The mini-map and the spray: --benchmark_filter=RideFrameMapAndSpray
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x720x24" build/bench/pedalrush_bench --benchmark_filter=LevelFrame
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Object.h"
#include "BenchWindow.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Gl.h"
#include "engine/render/ParticleBurst.h"
#include "game/bike/bicycle_code.h"
#include "game/state/Constants.h"

using namespace engine;

namespace {

// Holds the skinned rider's hands and feet on the bike's grips and pedals, as the rider
// behaviour does in the IK pass.
struct SeatGoals : Behaviour {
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
    }
};

// The animated figure "Characters/char_anim" in place of the bike's static one "rider".
struct Riders {
    Object* old = nullptr;
    Object* skinned = nullptr;
    void show(bool skinnedOne) const {
        old->setActive(!skinnedOne);
        skinned->setActive(skinnedOne);
    }
};

bool seatSkinnedRider(Engine& e, Riders& riders) {
    Object* bike = e.scene().findWithTag("Player");
    if (!bike) return false;
    Transform* old = bike->transform().find("rider");
    if (!old) return false;
    riders.old = &old->object();
    Object* rider = e.instantiate("Characters/char_anim", &bike->transform());
    if (!rider) return false;
    riders.skinned = rider;
    riders.show(true);
    auto& goals = rider->addComponent<SeatGoals>();
    goals.animator = rider->getComponent<Animator>();
    goals.frame = &bike->transform();
    const char* targets[4] = {"bicycle_pedals/pedal_l", "bicycle_pedals/pedal_r", "handlebar/grip_l", "handlebar/grip_r"};
    for (int g = 0; g < 4; ++g)
        if (!(goals.targets[g] = bike->transform().find(targets[g]))) return false;
    return goals.animator != nullptr;
}

enum class RiderShown { Static, Skinned, Alternately };

double median(std::vector<double>& v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Below this the bike is taken to be parked, and the frame not worth timing.
constexpr float kMovingKmh = 5.0f;

// What a paired run switches every ten frames: the quality level up a step, or the static
// batching or the kept still shadows off. Each side's median is told.
enum class Switch { None, QualityUp, BatchingOff, StillShadowsOff };

void rideFrames(benchmark::State& state, int quality, RiderShown shown = RiderShown::Static, int level = 1,
                Switch toggle = Switch::None) {
    WindowOptions wo;
    auto window = bench::openBenchWindow(state, wo);
    if (!window) return;
    std::string error;
    {
        Engine e{EngineOptions{false, 1280, 720}};
        e.setScreenSize(window->pixelWidth(), window->pixelHeight());
        auto renderer = GlRenderer::create(e, window->gles(), error);
        if (!renderer) {
            state.SkipWithError(error.c_str());
            return;
        }
        GlRenderer* r = renderer.get();
        e.setRenderer(std::move(renderer));
        e.setQualityLevel(quality);
        game::Constants::resetToLaunch();
        game::Constants::currentlevel = level;
        game::Constants::currentcar = 0;
        e.openScene(1);
        Riders riders;
        if (shown != RiderShown::Static && !seatSkinnedRider(e, riders)) {
            state.SkipWithError("no skinned rider");
            return;
        }
        // The ride's start pass clears the controls: the throttle goes on after it.
        e.frame(1 / 60.0f);
        game::Constants::accel = true;
        // Get going, settle the camera and fill the caches before timing.
        for (int i = 0; i < 60; ++i) e.frame(1 / 60.0f);
        if (game::bicycle_code::bikeSpeed < kMovingKmh) {
            state.SkipWithError("the bike does not move");
            return;
        }
        double speedSum = 0.0;

        std::vector<double> ms, staticMs, skinnedMs;
        ms.reserve(4096);
        staticMs.reserve(4096);
        skinnedMs.reserve(4096);
        long drawCalls = 0, triangles = 0;
        int frame = 0;
        for (auto _ : state) {
            // Alternately: ten frames with each figure in turn, so both see the same load.
            const bool skinnedNow = shown == RiderShown::Alternately && (frame / 10) % 2 == 1;
            if (shown == RiderShown::Alternately && frame % 10 == 0) riders.show(skinnedNow);
            const bool upNow = toggle != Switch::None && (frame / 10) % 2 == 1;
            if (frame % 10 == 0) {
                if (toggle == Switch::QualityUp) e.setQualityLevel(upNow ? quality + 1 : quality);
                if (toggle == Switch::BatchingOff) r->setStaticBatching(!upNow);
                if (toggle == Switch::StillShadowsOff) r->setStillShadowCache(!upNow);
            }
            ++frame;
            const auto t0 = std::chrono::steady_clock::now();
            e.frame(1 / 60.0f);
            if (!wo.offscreen) window->swap();
            glFinish();
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            if (shown == RiderShown::Alternately && frame % 10 != 1) (skinnedNow ? skinnedMs : staticMs).push_back(ms.back());
            // The first frames after a switch redraw the still shadows: not counted.
            if (toggle != Switch::None && frame % 10 > 2) (upNow ? skinnedMs : staticMs).push_back(ms.back());
            drawCalls += r->lastFrameStats().drawCalls;
            triangles += r->lastFrameStats().triangles;
            speedSum += game::bicycle_code::bikeSpeed;
        }
        if (toggle != Switch::None) {
            const double a = median(staticMs), b = median(skinnedMs);
            state.counters["a_median_ms"] = a;
            state.counters["b_median_ms"] = b;
            state.counters["b_over_a"] = a > 0 ? b / a : 0.0;
        }
        if (shown == RiderShown::Alternately) {
            const double a = median(staticMs), b = median(skinnedMs);
            state.counters["static_median_ms"] = a;
            state.counters["skinned_median_ms"] = b;
            state.counters["skinned_over_static"] = a > 0 ? b / a : 0.0;
        }
        std::sort(ms.begin(), ms.end());
        if (!ms.empty()) {
            state.counters["median_ms"] = ms[ms.size() / 2];
            state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
            state.counters["kmh"] = speedSum / static_cast<double>(ms.size());
            state.counters["worst_ms"] = ms.back();
            state.counters["draw_calls"] = static_cast<double>(drawCalls) / static_cast<double>(ms.size());
            state.counters["triangles"] = static_cast<double>(triangles) / static_cast<double>(ms.size());
        }
        state.SetLabel(wo.offscreen ? "offscreen" : "window");
        game::Constants::accel = false;
    }
}

} // namespace

static void BM_RideFrame1280x720(benchmark::State& state) { rideFrames(state, static_cast<int>(state.range(0))); }
BENCHMARK(BM_RideFrame1280x720)->Arg(0)->Arg(2)->Arg(5)->ArgName("quality")->Unit(benchmark::kMillisecond)->Iterations(300);

// The same frame with the skinned, animated rider (clips, IK, the bone palette, skinning in
// the lit and shadow passes) in place of the static figure of rigid parts.
static void BM_RideFrameSkinnedRider1280x720(benchmark::State& state) {
    rideFrames(state, static_cast<int>(state.range(0)), RiderShown::Skinned);
}
BENCHMARK(BM_RideFrameSkinnedRider1280x720)->Arg(0)->Arg(2)->ArgName("quality")->Unit(benchmark::kMillisecond)->Iterations(300);

// Both figures in one ride, shown ten frames each in turn (the first frame of each turn not
// counted): the skinned one's cost over the static one's, under the same load.
static void BM_RideFrameRiderAB1280x720(benchmark::State& state) {
    rideFrames(state, static_cast<int>(state.range(0)), RiderShown::Alternately);
}
BENCHMARK(BM_RideFrameRiderAB1280x720)->Arg(0)->Arg(2)->ArgName("quality")->Unit(benchmark::kMillisecond)->Iterations(600);
namespace {

// What the mini-map and the water spray add to the ride's frame on level 2: the map in its
// corner (its picture redrawn four times a second) and a splash always in the air just ahead
// of the bike. Frames alternate between with and without them (the map's object shown or
// hidden, the spray drawn or not), so a machine that slows down slows both alike; the
// difference of the medians is their cost.
void mapAndSprayFrames(benchmark::State& state) {
    WindowOptions wo;
    auto window = bench::openBenchWindow(state, wo);
    if (!window) return;
    std::string error;
    Engine e{EngineOptions{false, 1280, 720}};
    e.setScreenSize(window->pixelWidth(), window->pixelHeight());
    auto renderer = GlRenderer::create(e, window->gles(), error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    e.setRenderer(std::move(renderer));
    e.setQualityLevel(2);
    game::Constants::resetToLaunch();
    game::Constants::currentlevel = 2;
    game::Constants::currentcar = 0;
    e.openScene(1);
    e.frame(1 / 60.0f);
    game::Constants::accel = true;
    Object* map = e.scene().findWithTag("map");
    Object* bike = e.scene().findWithTag("Player");
    if (!map || !bike) {
        state.SkipWithError("level 2 has no map or no bike");
        return;
    }
    Handle<ParticleBurst> spray;
    auto keepSplashing = [&] {
        if (spray && spray->alive() > 0) return;
        const Vec3 at = bike->transform().position() + bike->transform().forward() * 1.5f;
        Object* o = e.instantiate("WaterSpray", at, Quat(1, 0, 0, 0));
        spray = o ? o->getComponent<ParticleBurst>() : nullptr;
        if (o) e.scene().destroy(*o, 0.6f);
    };
    for (int i = 0; i < 30; ++i) {
        keepSplashing();
        e.frame(1 / 60.0f);
    }
    const float startZ = bike->transform().position().z;
    std::vector<double> with, without;
    with.reserve(4096);
    without.reserve(4096);
    long droplets = 0, frame = 0;
    for (auto _ : state) {
        keepSplashing();
        const bool on = frame++ % 2 == 0;
        map->setActive(on);
        if (spray) spray->setEnabled(on);
        const auto t0 = std::chrono::steady_clock::now();
        e.frame(1 / 60.0f);
        if (!wo.offscreen) window->swap();
        glFinish();
        (on ? with : without).push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (on && spray) droplets += spray->alive();
    }
    if (bike->transform().position().z - startZ < 5.0f) state.SkipWithError("the bike did not ride");
    if (droplets == 0) state.SkipWithError("no spray was drawn");
    const double withMs = median(with), withoutMs = median(without);
    state.counters["with_ms"] = withMs;
    state.counters["without_ms"] = withoutMs;
    state.counters["added_ms"] = withMs - withoutMs;
    state.counters["droplets"] = 2.0 * static_cast<double>(droplets) / static_cast<double>(std::max<long>(frame, 1));
    state.SetLabel(wo.offscreen ? "offscreen" : "window");
    game::Constants::accel = false;
}

} // namespace

static void BM_RideFrameMapAndSpray(benchmark::State& state) { mapAndSprayFrames(state); }
BENCHMARK(BM_RideFrameMapAndSpray)->Unit(benchmark::kMillisecond)->Iterations(600)->Repetitions(3);

// Every level at each quality the main menu offers (Low 0, Medium 2, High 5), 240 frames
// (four seconds of riding) each.
static void BM_LevelFrame1280x720(benchmark::State& state) {
    rideFrames(state, static_cast<int>(state.range(1)), RiderShown::Static, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_LevelFrame1280x720)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 15, 1), {0, 2, 5}})
    ->ArgNames({"level", "quality"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(240);

// Paired runs on the busiest course, in turn within one ride so both sides see the same load
// (a: as the game draws, b: the switch): each step of the quality ladder against the one
// below (b the step up), and the game's drawing against drawing without the static batches
// or without the kept still shadows.
static void BM_QualityStep1280x720(benchmark::State& state) {
    rideFrames(state, static_cast<int>(state.range(0)) - 1, RiderShown::Static, 15, Switch::QualityUp);
}
BENCHMARK(BM_QualityStep1280x720)->DenseRange(1, 5)->ArgName("to")->Unit(benchmark::kMillisecond)->Iterations(400);

static void BM_BatchingOff1280x720(benchmark::State& state) {
    rideFrames(state, static_cast<int>(state.range(0)), RiderShown::Static, 15, Switch::BatchingOff);
}
BENCHMARK(BM_BatchingOff1280x720)->Arg(0)->Arg(2)->ArgName("quality")->Unit(benchmark::kMillisecond)->Iterations(400);

static void BM_StillShadowsOff1280x720(benchmark::State& state) {
    rideFrames(state, static_cast<int>(state.range(0)), RiderShown::Static, 15, Switch::StillShadowsOff);
}
BENCHMARK(BM_StillShadowsOff1280x720)->Arg(2)->Arg(5)->ArgName("quality")->Unit(benchmark::kMillisecond)->Iterations(400);
