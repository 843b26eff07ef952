#pragma once
// Where a ride's bike was, sampled ten times a second of its game time: the best ride's track
// is what its ghost follows. A track is written beside the best replay by the ride that made
// it; rides are deterministic, so it is the replay's own track.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace game {

struct GhostSample {
    double t = 0;  // game seconds since the ride began
    engine::Vec3 position{0.0f};
    engine::Quat rotation{1, 0, 0, 0};
};

class GhostTrack {
public:
    static constexpr double interval = 0.1;

    bool empty() const { return samples_.empty(); }
    const std::vector<GhostSample>& samples() const { return samples_; }
    void reserve(size_t n) { samples_.reserve(n); }
    void clear() { samples_.clear(); }
    // Keeps a sample when `t` has reached the next tenth of a second; never grows past what
    // was reserved, so a steady frame allocates nothing.
    void offer(double t, const engine::Vec3& p, const engine::Quat& q);
    // The placement at `t`: between the samples around it, held at the ends.
    void at(double t, engine::Vec3& p, engine::Quat& q) const;

    std::string write(const std::string& version) const;
    // False (with the reason, naming the file and line) for a file that is not a track of
    // this version of the game.
    bool read(const std::string& file, const std::string& version, std::string& error);

private:
    std::vector<GhostSample> samples_;
    double next_ = 0;
};

} // namespace game
