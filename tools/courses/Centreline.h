#pragma once
// The middle of a course's road: straights and circular bends laid end to end from the start,
// measured by the distance s ridden along it. Headings are degrees from +z toward +x, so a
// positive turn is a right-hand bend seen from the saddle.
#include <cmath>
#include <string>
#include <vector>

namespace courses {

constexpr double kPi = 3.14159265358979323846;
inline double rad(double deg) { return deg * kPi / 180.0; }

struct P {
    double x = 0, z = 0;
};
inline P operator+(P a, P b) { return {a.x + b.x, a.z + b.z}; }
inline P operator-(P a, P b) { return {a.x - b.x, a.z - b.z}; }
inline P operator*(P a, double k) { return {a.x * k, a.z * k}; }
inline double dot(P a, P b) { return a.x * b.x + a.z * b.z; }
inline double length(P a) { return std::sqrt(dot(a, a)); }

inline P forwardOf(double heading) { return {std::sin(rad(heading)), std::cos(rad(heading))}; }
inline P rightOf(double heading) { return {std::cos(rad(heading)), -std::sin(rad(heading))}; }

// A straight has no radius; a bend turns by `turn` degrees (+ right, - left) on `radius`.
struct Segment {
    double length = 0;
    double radius = 0;
    double turn = 0;
    bool isBend() const { return radius > 0; }
};
inline Segment straight(double length) { return {length, 0, 0}; }
inline Segment bend(double radius, double turn) { return {radius * rad(std::abs(turn)), radius, turn}; }

struct Pose {
    P at;
    double heading = 0;
    // A point beside the road: + is to the rider's right.
    P beside(double lateral) const { return at + rightOf(heading) * lateral; }
};

class Centreline {
public:
    Centreline(Pose start, std::vector<Segment> segments) : start_(start), segments_(std::move(segments)) {
        Pose p = start_;
        double s = 0;
        for (const Segment& g : segments_) {
            starts_.push_back({p, s});
            p = advance(p, g, g.length);
            s += g.length;
        }
        length_ = s;
        for (double t = 0; t <= length_; t += kStep) samples_.push_back(at(t).at);
    }

    double length() const { return length_; }
    const std::vector<Segment>& segments() const { return segments_; }
    // Where segment i begins, and the distance ridden to it.
    Pose segmentStart(size_t i) const { return starts_[i].pose; }
    double segmentS(size_t i) const { return starts_[i].s; }

    Pose at(double s) const {
        if (segments_.empty()) return start_;
        size_t i = 0;
        while (i + 1 < starts_.size() && starts_[i + 1].s <= s) ++i;
        return advance(starts_[i].pose, segments_[i], s - starts_[i].s);
    }

    // Shortest distance from q to the road's middle, and the s where it is met.
    double distanceTo(P q, double* sAt = nullptr) const {
        double best = 1e30;
        size_t bi = 0;
        for (size_t i = 0; i < samples_.size(); ++i) {
            const double d = courses::length(samples_[i] - q);
            if (d < best) best = d, bi = i;
        }
        if (sAt) *sAt = static_cast<double>(bi) * kStep;
        return best;
    }

    // Two stretches of road further apart along the ride than `along` must stay `gap` metres
    // apart on the ground, or the course would cross or graze itself.
    std::string crossing(double gap, double along) const {
        const size_t skip = static_cast<size_t>(along / kStep);
        for (size_t i = 0; i < samples_.size(); ++i)
            for (size_t j = i + skip; j < samples_.size(); ++j)
                if (courses::length(samples_[i] - samples_[j]) < gap)
                    return "the road at s=" + std::to_string(int(i * kStep)) + " m comes within " +
                           std::to_string(int(courses::length(samples_[i] - samples_[j]))) + " m of itself at s=" +
                           std::to_string(int(j * kStep)) + " m";
        return {};
    }

    // Corners of the box holding the whole line.
    void bounds(P& lo, P& hi) const {
        lo = {1e30, 1e30};
        hi = {-1e30, -1e30};
        for (P q : samples_) {
            lo = {std::min(lo.x, q.x), std::min(lo.z, q.z)};
            hi = {std::max(hi.x, q.x), std::max(hi.z, q.z)};
        }
    }

private:
    static constexpr double kStep = 0.5;

    static Pose advance(Pose p, const Segment& g, double d) {
        if (!g.isBend()) return {p.at + forwardOf(p.heading) * d, p.heading};
        const double sign = g.turn > 0 ? 1.0 : -1.0;
        const P centre = p.at + rightOf(p.heading) * (g.radius * sign);
        const double turned = sign * d / g.radius * 180.0 / kPi;
        const double h = p.heading + turned;
        return {centre - rightOf(h) * (g.radius * sign), h};
    }

    struct Start {
        Pose pose;
        double s;
    };
    Pose start_;
    std::vector<Segment> segments_;
    std::vector<Start> starts_;
    std::vector<P> samples_;
    double length_ = 0;
};

} // namespace courses
