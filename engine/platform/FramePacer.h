#pragma once
// Holds the window loop to a frame rate of its own: vsync is ignored under Xvfb and the
// offscreen driver, and a loop left free would spin a core for nothing.
#include <chrono>

namespace engine {

class FramePacer {
public:
    explicit FramePacer(double framesPerSecond);
    // Seconds since the previous call (the first call: one frame's worth).
    double tick();
    // Sleeps until the next frame is due. A loop that fell behind starts counting afresh
    // rather than rushing to catch up.
    void wait();

private:
    using Clock = std::chrono::steady_clock;
    Clock::duration interval_;
    Clock::time_point next_;
    Clock::time_point last_;
    bool started_ = false;
};

} // namespace engine
