// A ride in its steady state allocates nothing: not in a frame, not in a physics step.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "FirstCourseRider.h"
#include "RiderSeat.h"
#include "TestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/input/TouchButtons.h"
#include "game/ride/BikeRecovery.h"
#include "game/replay/ReplayRecorder.h"
#include "engine/render/ParticleBurst.h"
#include "game/state/Constants.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
} // namespace

// Counts every allocation of this test binary while counting is on. The whole family of
// operator new and delete is replaced, each form going to malloc and free, so that nothing
// (the aligned and the array forms included) slips past the count or pairs one allocator's
// block with another's free. It is its own executable: the rest of the suite, and the
// sanitisers' builds, keep the standard ones.
namespace {
void* counted(std::size_t size, std::size_t align = 0) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (size == 0) size = 1;
    if (align > alignof(std::max_align_t)) {
        // aligned_alloc wants a size that is a multiple of the alignment.
        return std::aligned_alloc(align, (size + align - 1) / align * align);
    }
    return std::malloc(size);
}
void* orThrow(void* p) {
    if (!p) throw std::bad_alloc();
    return p;
}
} // namespace

namespace {
// How many allocations `step` makes, run `times` times.
template <class Step>
long allocationsOver(int times, Step step) {
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < times; ++i) step(i);
    g_counting = false;
    return g_allocations.load();
}
} // namespace

void* operator new(std::size_t n) { return orThrow(counted(n)); }
void* operator new[](std::size_t n) { return orThrow(counted(n)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted(n); }
void* operator new(std::size_t n, std::align_val_t a) { return orThrow(counted(n, static_cast<std::size_t>(a))); }
void* operator new[](std::size_t n, std::align_val_t a) { return orThrow(counted(n, static_cast<std::size_t>(a))); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return counted(n, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return counted(n, static_cast<std::size_t>(a)); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

TEST(SteadyState, ARideOnTheFirstCourseAllocatesNothingFrameAfterFrame) {
    using game::Constants;
    Constants::resetToLaunch();
    engine::Engine engine;
    Constants::currentlevel = 1;
    Constants::currentcar = 0;
    engine.openScene(1);
    // Ride until everything that is made once has been made: sounds started, caches filled.
    for (int i = 0; i < 120; ++i) engine.frame(1 / 60.0f);
    Constants::accel = true;
    for (int i = 0; i < 240; ++i) engine.frame(1 / 60.0f);
    // The probe sees an allocation when there is one.
    ASSERT_GT(allocationsOver(1, [](int) { std::string probe(100, 'x'); }), 0);

    EXPECT_EQ(allocationsOver(60, [&](int) { engine.frame(1 / 60.0f); }), 0) << "allocations in 60 steady frames of riding";
    EXPECT_GT(Constants::orignalspeed, 5) << "the bike was riding";
}

// The same on the keyboard: the HUD's buttons faded to outlines with GO lit, the read-outs
// following the ride, nothing made per frame.
TEST(SteadyState, AKeyboardRideWithTheButtonsFadedAllocatesNothingFrameAfterFrame) {
    using game::Constants;
    Constants::resetToLaunch();
    engine::Engine engine;
    Constants::currentlevel = 1;
    engine.openScene(1);
    for (int i = 0; i < 120; ++i) engine.frame(1 / 60.0f);
    engine.beginFrame(1 / 60.0f);
    engine.input().keyEvent('w', true);
    engine.runFrame();
    for (int i = 0; i < 240; ++i) engine.frame(1 / 60.0f);
    ASSERT_TRUE(Constants::accel);
    auto* buttons = engine.scene().findObjectOfType<game::TouchButtons>();
    ASSERT_TRUE(buttons);
    ASSERT_EQ(buttons->shown(), 0.0f) << "faded to outlines";

    EXPECT_EQ(allocationsOver(60, [&](int) { engine.frame(1 / 60.0f); }), 0) << "allocations in 60 steady frames of riding on the keyboard";
    EXPECT_GT(Constants::orignalspeed, 5) << "the bike was riding";
}

// A ride being recorded for its replay: the events, the clock and the ghost track all go into
// room reserved when the recording began.
TEST(SteadyState, RecordingTheRideAllocatesNothingEither) {
    using game::Constants;
    Constants::resetToLaunch();
    engine::Engine engine;
    Constants::currentlevel = 1;
    Constants::currentcar = 0;
    game::ReplayRecorder recorder;
    // A window's clock, so every frame adds its time too.
    constexpr int ticks = 240;
    recorder.begin(engine, false, 60.0, ticks);
    engine.openScene(1);
    long frame = 0;
    auto step = [&] {
        const double dt = (frame % 7 == 3 ? 5 : 4) / double(ticks);
        recorder.frameBegin(dt);
        engine.beginFrame(static_cast<float>(dt));
        // Steering taps, the pedal key and the pointer, as a player on a desktop rides.
        if (frame % 20 == 0) engine.input().keyEvent('d', true);
        if (frame % 20 == 6) engine.input().keyEvent('d', false);
        if (frame % 3 == 0) engine.input().pointerMove({600.0f + static_cast<float>(frame % 40), 300.0f});
        if (frame % 30 == 10) engine.input().gamepadAxis(engine::GamepadAxis::LeftX, 0.25f * static_cast<float>(frame % 4));
        engine.runFrame();
        recorder.frameEnd();
        ++frame;
    };
    for (int i = 0; i < 120; ++i) step();
    engine.input().keyEvent('w', true);
    for (int i = 0; i < 240; ++i) step();

    EXPECT_EQ(allocationsOver(60, [&](int) { step(); }), 0) << "allocations in 60 steady frames of a recorded ride";
    EXPECT_GT(Constants::orignalspeed, 5) << "the bike was riding";
    const game::ReplayRecorder::Result ride = recorder.end();
    EXPECT_EQ(ride.replay.frames, frame);
    EXPECT_GT(ride.track.samples().size(), 30u) << "the ghost track was sampled";
    EXPECT_NE(ride.text.find(" key 100 down\n"), std::string::npos);
}

// The skinned rider on the ride's bike, its animator blending and its IK holding hands and feet
// on the bar and pedals, and its bone palette worked out every frame as the renderer does:
// nothing allocated either.
TEST(SteadyState, TheSkinnedRiderAnimatedWithIKAllocatesNothingFrameAfterFrame) {
    using game::Constants;
    Constants::resetToLaunch();
    engine::Engine engine;
    Constants::currentlevel = 1;
    Constants::currentcar = 0;
    engine.openScene(1);
    engine::Object* bike = engine.scene().findWithTag("Player");
    ASSERT_TRUE(bike);
    engine::Object* rider = engine.instantiate("Characters/char_anim", &bike->transform());
    ASSERT_TRUE(rider);
    auto& goals = rider->addComponent<testing_support::SeatGoals>();
    goals.animator = rider->getComponent<engine::Animator>();
    goals.frame = &bike->transform();
    goals.lookWeight = 0.35f;
    const char* targets[4] = {"bicycle_pedals/pedal_l", "bicycle_pedals/pedal_r", "handlebar/grip_l", "handlebar/grip_r"};
    for (int g = 0; g < 4; ++g) goals.targets[g] = bike->transform().find(targets[g]);
    auto* skin = rider->transform().find("remy")->object().getComponentInChildren<engine::SkinnedMeshRenderer>();
    ASSERT_TRUE(skin);
    auto frame = [&] {
        engine.frame(1 / 60.0f);
        ASSERT_TRUE(skin->updatePalette());
    };
    for (int i = 0; i < 120; ++i) frame();
    Constants::accel = true;
    goals.animator->setTrigger("bunnyHop");
    for (int i = 0; i < 240; ++i) {
        goals.animator->setFloat("lean", std::sin(i * 0.05f));
        frame();
    }

    const long made = allocationsOver(60, [&](int i) {
        goals.animator->setFloat("lean", std::sin(i * 0.05f));
        goals.animator->setFloat("moveAlong", 0.9f);
        if (i == 20) goals.animator->setTrigger("manual");
        frame();
    });
    EXPECT_EQ(made, 0) << "allocations in 60 steady frames of the skinned rider";
    EXPECT_TRUE(goals.animator->playingState(1)) << "a stunt was playing";
    EXPECT_LT(glm::length(goals.targets[3]->position() - skin->bones[14]->position()), 0.01f) << "right hand on its grip";
}

// A splash in the air moves its droplets without allocating: they were made with the splash.
TEST(SteadyState, ASplashInTheAirAllocatesNothing) {
    using game::Constants;
    Constants::resetToLaunch();
    Constants::currentlevel = 1;
    Constants::currentcar = 0;
    engine::Engine engine;
    engine.openScene(1);
    for (int i = 0; i < 60; ++i) engine.frame(1 / 60.0f);
    engine::Object* spray = engine.instantiate("WaterSpray", engine::Vec3(0, 0.2f, 0), engine::Quat(1, 0, 0, 0));
    ASSERT_NE(spray, nullptr);
    auto* burst = spray->getComponent<engine::ParticleBurst>();
    ASSERT_NE(burst, nullptr);
    engine.frame(1 / 60.0f);
    const engine::Vec3 at = burst->particles()[0].position;
    EXPECT_EQ(allocationsOver(15, [&](int) { engine.frame(1 / 60.0f); }), 0) << "allocations in 15 frames of a splash";
    EXPECT_GT(burst->alive(), 0);
    EXPECT_NE(burst->particles()[0].position, at) << "the droplets moved";
}

// Drawn, offscreen: the busiest course with its static batches, kept still shadows and the
// HUD, at the menu's Medium quality. What Mesa allocates inside itself (in C) is not ours and
// not counted; everything the engine and the game do for a drawn frame is.
TEST(SteadyState, ADrawnRideOnTheBusiestCourseAllocatesNothingOfOurOwn) {
    using game::Constants;
    engine::WindowOptions wo;
    wo.width = 320;
    wo.height = 180;
    wo.offscreen = true;
    wo.vsync = false;
    std::string error;
    auto window = engine::Window::open(wo, error);
    ASSERT_TRUE(window) << error;
    Constants::resetToLaunch();
    engine::Engine engine{engine::EngineOptions{false, 320, 180}};
    auto renderer = engine::GlRenderer::create(engine, window->gles(), error);
    ASSERT_TRUE(renderer) << error;
    engine::GlRenderer* r = renderer.get();
    engine.setRenderer(std::move(renderer));
    engine.setQualityLevel(2);
    Constants::currentlevel = 15;
    Constants::currentcar = 0;
    engine.openScene(1);
    for (int i = 0; i < 120; ++i) engine.frame(1 / 60.0f);
    Constants::accel = true;
    for (int i = 0; i < 240; ++i) engine.frame(1 / 60.0f);
    ASSERT_FALSE(r->staticBatches().batches().empty());

    EXPECT_EQ(allocationsOver(60, [&](int) { engine.frame(1 / 60.0f); }), 0) << "allocations of our own in 60 drawn frames of riding";
    EXPECT_GT(r->lastFrameStats().drawCalls, 50) << "the frames were drawn";
    EXPECT_GT(Constants::orignalspeed, 5) << "the bike was riding";
    Constants::accel = false;
}

// A checkpoint passed as a player passes it: the gate goes, the balloons rise (taken from the
// ride's pool, made when the ride began), the next gate shows, the crowd claps, the HUD counts.
// That frame, and the next one in which what it brought starts, allocate a little (the gone
// gate's removal, the log line), nothing like building the balloons. The same after the bike
// has been put back on its respawn point.
TEST(SteadyState, ACheckpointFrameAllocatesLittleAlsoAfterARespawn) {
    using game::Constants;
    Constants::resetToLaunch();
    Constants::currentlevel = 1;
    Constants::currentcar = 0;
    engine::Engine engine;
    engine.openScene(1);
    for (int i = 0; i < 60; ++i) engine.frame(1 / 60.0f);
    auto* recovery = engine.scene().findObjectOfType<game::BikeRecovery>();
    ASSERT_TRUE(recovery);
    testing_support::FirstCourseRider rider(engine);
    // Rides on along the road until the next checkpoint is passed; the allocations of that
    // frame and of the next.
    auto rideThroughACheckpoint = [&]() -> long {
        const int before = Constants::checkpointcounter;
        Constants::accel = true;
        for (int i = 0; i < 60 * 30; ++i) {
            rider.decide();
            const long made = allocationsOver(1, [&](int) { engine.frame(1 / 60.0f); });
            if (Constants::checkpointcounter != before) {
                rider.decide();
                return made + allocationsOver(1, [&](int) { engine.frame(1 / 60.0f); });
            }
        }
        ADD_FAILURE() << "no checkpoint within 30 s";
        return -1;
    };
    std::vector<engine::Object*> balloons;
    auto balloonsShown = [&] {
        balloons.clear();
        engine.scene().roots(balloons);
        return std::count_if(balloons.begin(), balloons.end(), [](engine::Object* o) {
            return o->activeSelf() && o->name() == "baloon(Clone)";
        });
    };
    EXPECT_EQ(balloonsShown(), 0);
    constexpr long bound = 24; // 605 when the balloons were built at the checkpoint
    const long first = rideThroughACheckpoint();
    RecordProperty("first_checkpoint_allocations", std::to_string(first));
    EXPECT_LE(first, bound) << "allocations of the first checkpoint frame";
    EXPECT_GE(first, 0);
    EXPECT_EQ(balloonsShown(), 1) << "the balloons rose";
    engine::Object* shown = engine.scene().find("baloon(Clone)");
    ASSERT_TRUE(shown);
    const engine::Vec3 at = shown->transform().position() - Constants::respawnpos;
    EXPECT_LT(std::hypot(at.x, at.z), 0.01f) << "where the checkpoint stood";

    recovery->recover();
    for (int i = 0; i < 30; ++i) engine.frame(1 / 60.0f);
    EXPECT_EQ(recovery->recoveries(), 1);
    const long second = rideThroughACheckpoint();
    RecordProperty("checkpoint_after_respawn_allocations", std::to_string(second));
    EXPECT_LE(second, bound) << "allocations of a checkpoint frame after a respawn";
    EXPECT_GE(second, 0);
    EXPECT_EQ(balloonsShown(), 2);
    EXPECT_EQ(Constants::checkpointcounter, 2);
    Constants::accel = false;
}
