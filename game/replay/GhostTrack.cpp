/*
 * Records a moving object's placement at a steady spacing, plays it back at any time by blending
 * neighbours, and stores it as text. Samples enter through offer during a ride or through read
 * from a file, and at then searches them, which relies on their times rising. Room must be
 * reserved before the first offer.
 */
#include "game/replay/GhostTrack.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace game {

void GhostTrack::offer(double t, const engine::Vec3& p, const engine::Quat& q) {
    // The first sample is taken at any time, so a next_ left from before a clear does no harm.
    if (!samples_.empty() && t < next_) return;
    // A full track drops further samples; with nothing reserved, none is kept.
    if (samples_.size() == samples_.capacity()) return;
    samples_.push_back({t, p, q});
    // The small nudge absorbs division error: 0.3 / 0.1 comes out just under 3, and without it
    // next_ would be 0.3 again instead of 0.4. A late sample at 0.25 sets next_ to 0.3, so the
    // grid does not drift.
    next_ = (std::floor(t / interval + 1e-9) + 1) * interval;
}

void GhostTrack::at(double t, engine::Vec3& p, engine::Quat& q) const {
    if (samples_.empty()) return;
    // Finds the first sample later than t, so the one before it is at or before t.
    auto after = std::upper_bound(samples_.begin(), samples_.end(), t, [](double v, const GhostSample& s) { return v < s.t; });
    if (after == samples_.begin()) {
        p = samples_.front().position;
        q = samples_.front().rotation;
        return;
    }
    if (after == samples_.end()) {
        p = samples_.back().position;
        q = samples_.back().rotation;
        return;
    }
    const GhostSample& a = *(after - 1);
    const GhostSample& b = *after;
    // With samples at 0.1 and 0.2, t = 0.15 gives k = 0.5.
    const float k = b.t > a.t ? static_cast<float>((t - a.t) / (b.t - a.t)) : 0.0f;
    p = a.position + (b.position - a.position) * k;
    q = glm::slerp(a.rotation, b.rotation, k);
}

std::string GhostTrack::write(const std::string& version) const {
    std::string out = "pedalrush ghost 1\nversion " + version + "\n";
    char buf[200];
    for (const GhostSample& s : samples_) {
        std::snprintf(buf, sizeof buf, "%.4f %.4f %.4f %.4f %.6f %.6f %.6f %.6f\n", s.t, s.position.x, s.position.y, s.position.z,
                      s.rotation.w, s.rotation.x, s.rotation.y, s.rotation.z);
        out += buf;
    }
    return out;
}

bool GhostTrack::read(const std::string& file, const std::string& version, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file;
        return false;
    }
    // A file that cannot be opened leaves the old track in place; from here on it is gone, even if
    // a later line fails.
    samples_.clear();
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string where = file + ":" + std::to_string(number) + ": ";
        if (number == 1) {
            if (line != "pedalrush ghost 1") {
                error = where + "not a ghost track";
                return false;
            }
            continue;
        }
        if (number == 2) {
            if (line != "version " + version) {
                error = where + "a track of another version of the game";
                return false;
            }
            continue;
        }
        if (line.empty()) continue;
        GhostSample s;
        double v[8];
        std::istringstream words(line);
        for (double& x : v)
            if (!(words >> x)) {
                error = where + "a sample wants T X Y Z QW QX QY QZ";
                return false;
            }
        s.t = v[0];
        s.position = {float(v[1]), float(v[2]), float(v[3])};
        // Six written decimals leave the quaternion slightly off unit length, and slerp expects
        // unit length.
        s.rotation = glm::normalize(engine::Quat(float(v[4]), float(v[5]), float(v[6]), float(v[7])));
        if (!samples_.empty() && s.t <= samples_.back().t) {
            error = where + "samples must go forward in time";
            return false;
        }
        samples_.push_back(s);
    }
    if (number < 2) {
        error = file + ":" + std::to_string(number + 1) + ": the track ends before its version";
        return false;
    }
    return true;
}

} // namespace game
