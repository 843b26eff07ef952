// Delayed calls and timed routines under the time scale.
#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"

using namespace engine;

namespace {

class Timed : public Behaviour {
public:
    // Static, so it can still be read once the owner is destroyed; a test relying on it sets it to
    // zero first.
    static inline int allPings = 0;
    int pings = 0;
    // Real time of the last firing, whatever the scale, so tests can compare it with real seconds;
    // -1 means it has not fired.
    double firedAt = -1;
    std::vector<std::string> steps;
    void Ping() {
        ++pings;
        ++allPings;
        firedAt = engine().time().unscaledTime;
    }
    Routine waitGame(float s) {
        steps.push_back("before");
        co_await WaitSeconds{s};
        steps.push_back("after");
        firedAt = engine().time().unscaledTime;
    }
    Routine waitReal(float s) {
        co_await WaitRealSeconds{s};
        firedAt = engine().time().unscaledTime;
    }
    Routine frames() {
        for (int i = 0; i < 3; ++i) {
            steps.push_back("frame" + std::to_string(engine().time().frameCount));
            co_await NextFrame{};
        }
    }
};

// Registering Ping as an operation lets the tests hand it to the scheduler by name.
ENGINE_REGISTER(Timed, "TimedTestBehaviour") { t.op(ENGINE_MEMBER(Ping)); }

class Timing : public ::testing::Test {
protected:
    void SetUp() override {
        engine.openEmptyScene();
        obj = &engine.scene().createObject("timed");
        timed = &obj->addComponent<Timed>();
    }
    void runReal(double seconds) {
        // Adding 0.5 rounds to the nearest whole frame, so 5 / 60.0 seconds gives 5 frames even if
        // the product falls just short.
        const int n = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < n; ++i) engine.frame(1 / 60.0f);
    }
    Engine engine;
    Object* obj = nullptr;
    // Neither pointer is cleared when a test destroys the object, so they must not be followed
    // after the frame that removes it.
    Timed* timed = nullptr;
};

struct ScaleCase {
    float scale;
    double realSecondsForOneGameSecond; // < 0: never within the run
};

class TimingUnderScale : public Timing, public ::testing::WithParamInterface<ScaleCase> {};

} // namespace

TEST_P(TimingUnderScale, DelayedCallsCountGameTime) {
    engine.time().timeScale = GetParam().scale;
    engine.scheduler().invoke(*timed, "Ping", 1.0f);
    // Long enough for the slow case: one game second at scale 0.3 takes 1 / 0.3, about 3.33 real
    // seconds.
    runReal(4.0);
    if (GetParam().realSecondsForOneGameSecond < 0) {
        EXPECT_EQ(timed->pings, 0);
    } else {
        EXPECT_EQ(timed->pings, 1);
        // The margin is one and a half frames, 0.025 s, as firing can only happen on a frame.
        EXPECT_NEAR(timed->firedAt, GetParam().realSecondsForOneGameSecond, 1.5 / 60);
    }
}

TEST_P(TimingUnderScale, RoutineWaitsCountGameTime) {
    engine.time().timeScale = GetParam().scale;
    engine.scheduler().start(*timed, timed->waitGame(1.0f));
    EXPECT_EQ(timed->steps, std::vector<std::string>{"before"}); // runs at once to its first wait
    runReal(4.0);
    if (GetParam().realSecondsForOneGameSecond < 0) {
        EXPECT_EQ(timed->steps.size(), 1u);
    } else {
        EXPECT_EQ(timed->steps.size(), 2u);
        EXPECT_NEAR(timed->firedAt, GetParam().realSecondsForOneGameSecond, 1.5 / 60);
    }
}

TEST_P(TimingUnderScale, RealTimeWaitsIgnoreTheScale) {
    engine.time().timeScale = GetParam().scale;
    engine.scheduler().start(*timed, timed->waitReal(0.5f));
    runReal(1.0);
    EXPECT_NEAR(timed->firedAt, 0.5, 1.5 / 60);
}

// Every scale other than 1 and 0 gets the same name, so a second slow case would need its own:
// test names in a suite must be unique.
std::string scaleName(const ::testing::TestParamInfo<ScaleCase>& info) {
    if (info.param.scale == 1.0f) return "Riding";
    if (info.param.scale == 0.0f) return "Stopped";
    return "SlowMotion";
}

INSTANTIATE_TEST_SUITE_P(Scales, TimingUnderScale,
                         ::testing::Values(ScaleCase{1.0f, 1.0}, ScaleCase{0.3f, 1.0 / 0.3}, ScaleCase{0.0f, -1}),
                         scaleName);

TEST_F(Timing, NextFrameResumesOncePerFrame) {
    // Brings the frame count to 1 before the routine starts. Starting runs it at once to its first
    // wait, giving "frame1"; the next two frames add the other steps, the third ends the loop, and
    // the last two show that nothing more comes.
    engine.frame(1 / 60.0f);
    engine.scheduler().start(*timed, timed->frames());
    runReal(5 / 60.0);
    EXPECT_EQ(timed->steps, (std::vector<std::string>{"frame1", "frame2", "frame3"}));
}

TEST_F(Timing, RoutinesStopWithTheirObject) {
    engine.scheduler().start(*timed, timed->waitGame(0.5f));
    obj->setActive(false);
    // Shorter than the 0.5 s wait, so the object is active again before the wait would have ended;
    // a routine merely paused would then finish in the following second.
    runReal(0.2);
    obj->setActive(true);
    runReal(1.0);
    EXPECT_EQ(timed->steps.size(), 1u); // deactivation ended it for good

    engine.scheduler().start(*timed, timed->waitGame(0.5f));
    engine.scene().destroy(*obj);
    runReal(1.0);
    EXPECT_EQ(engine.scheduler().routineCount(), 0u);
}

TEST_F(Timing, DelayedCallsOfADestroyedOwnerAreDropped) {
    Timed::allPings = 0;
    engine.scheduler().invoke(*timed, "Ping", 0.5f);
    engine.scene().destroy(*obj);
    runReal(1.0); // the object left at the end of the first frame: nothing to call
    // The static count is read because `timed` no longer exists here.
    EXPECT_EQ(Timed::allPings, 0);
}

TEST_F(Timing, DestroyAfterADelayCountsGameTime) {
    Handle<Object> h(obj);
    engine.time().timeScale = 0.3f;
    engine.scene().destroy(*obj, 1.0f);
    // At scale 0.3, 3.0 real seconds are 0.9 game seconds, short of the delay; the further 0.5
    // brings the total to 1.05.
    runReal(3.0);
    EXPECT_TRUE(h);
    runReal(0.5);
    EXPECT_FALSE(h);
}

// Frame times add up in single precision: a wait that whole frames fill ends with the last
// of them, not one frame late.
TEST_F(Timing, AWaitThatWholeFramesFillEndsWithTheLastOfThem) {
    struct Case { float frame; float wait; int frames; };
    // All cases share one engine, so the later waits begin from a clock that already carries the
    // rounding of earlier frames.
    for (const Case c : {Case{0.02f, 0.1f, 5}, Case{0.02f, 0.7f, 35}, Case{1 / 60.0f, 0.1f, 6}, Case{1 / 60.0f, 0.5f, 30},
                         Case{1 / 30.0f, 0.2f, 6}}) {
        timed->steps.clear();
        engine.frame(c.frame);
        engine.scheduler().start(*timed, timed->waitGame(c.wait));
        engine.scheduler().invoke(*timed, "Ping", c.wait);
        const int pings = timed->pings;
        int n = 0;
        // The cap ends the loop if the wait never finishes; the longest case expects 35 frames.
        while (timed->steps.size() < 2 && n < 100) {
            engine.frame(c.frame);
            ++n;
        }
        EXPECT_EQ(n, c.frames) << c.wait << " s at " << 1 / c.frame << " frames a second";
        EXPECT_EQ(timed->pings, pings + 1) << "the delayed call with it";
    }
}
