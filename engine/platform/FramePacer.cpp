/*
 * Measures frame lengths in tick() and sleeps in wait() until a deadline that moves on by one
 * fixed interval, so late wake-ups do not add up.
 */
#include "engine/platform/FramePacer.h"

#include <algorithm>
#include <thread>

namespace engine {

// The clamp also keeps a zero rate from dividing by zero; 50 gives 20 ms.
FramePacer::FramePacer(double fps)
    : interval_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / std::clamp(fps, 1.0, 1000.0)))) {}

double FramePacer::tick() {
    const Clock::time_point now = Clock::now();
    if (!started_) {
        started_ = true;
        last_ = now;
        next_ = now + interval_;
        return std::chrono::duration<double>(interval_).count();
    }
    const double dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return dt;
}

void FramePacer::wait() {
    const Clock::time_point now = Clock::now();
    if (now < next_) {
        std::this_thread::sleep_until(next_);
        next_ += interval_;
    } else {
        next_ = now + interval_;
    }
}

} // namespace engine
