// What recording costs a ride's frame: the same headless ride on the first course, with and
// without the replay recorder taking a window's clock and four key events every forty frames.
// The ride starts afresh every 40 s, before the level's clock runs out.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "engine/runtime/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "game/replay/ReplayRecorder.h"
#include "game/state/Constants.h"

namespace {

class Ride {
public:
    explicit Ride(bool recording) : recording_(recording) { restart(); }

    void restart() {
        if (recorder_.recording()) recorder_.end();
        game::Constants::resetToLaunch();
        game::Constants::currentlevel = 1;
        if (recording_) recorder_.begin(engine_, false, 60.0, 240);
        engine_.openScene(1);
        frame(); // the ride's start clears the controls: pedal from the second frame on
        game::Constants::accel = true;
        bike_ = engine_.scene().findWithTag("Player");
        start_ = bike_->transform().position();
        frames_ = 0;
    }
    void frame() {
        if (recording_) recorder_.frameBegin(4 / 240.0);
        engine_.beginFrame(1 / 60.0f);
        // Short steering taps, right then left, so the bike keeps to its heading.
        switch (frames_ % 40) {
        case 0: engine_.input().keyEvent('d', true); break;
        case 3: engine_.input().keyEvent('d', false); break;
        case 20: engine_.input().keyEvent('a', true); break;
        case 23: engine_.input().keyEvent('a', false); break;
        default: break;
        }
        engine_.runFrame();
        if (recording_) recorder_.frameEnd();
        ++frames_;
    }
    long frames() const { return frames_; }
    float ridden() const { return glm::length(bike_->transform().position() - start_); }
    long recorded() const { return recorder_.frames(); }

private:
    bool recording_;
    engine::Engine engine_;
    game::ReplayRecorder recorder_;
    engine::Object* bike_ = nullptr;
    engine::Vec3 start_{0.0f};
    long frames_ = 0;
};

void rideFrames(benchmark::State& state, bool recording) {
    Ride ride(recording);
    float ridden = 0;
    for (auto _ : state) {
        if (ride.frames() == 2400) {
            state.PauseTiming();
            ridden = std::max(ridden, ride.ridden());
            if (recording && ride.recorded() < 2400) throw std::runtime_error("the ride was not recorded");
            ride.restart();
            state.ResumeTiming();
        }
        ride.frame();
    }
    ridden = std::max(ridden, ride.ridden());
    // Ten seconds in, the bike has gone a long way (the first, short runs only gauge the count).
    if (state.iterations() >= 600 && ridden < 20.0f) throw std::runtime_error("the bike was not riding");
}

void BM_HeadlessRideFrame(benchmark::State& state) { rideFrames(state, false); }
void BM_HeadlessRideFrameRecorded(benchmark::State& state) { rideFrames(state, true); }
BENCHMARK(BM_HeadlessRideFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeadlessRideFrameRecorded)->Unit(benchmark::kMicrosecond);

} // namespace
