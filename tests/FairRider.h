#pragma once
// A fair rider, as the course tests and the golden replays ride: one who keeps to the road,
// steers around the hurdles it sees ahead and waits for a car in the crossing. It reads the
// course from the scene and presses the same control flags as the ride HUD's buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <regex>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/kits/PathMover.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/state/Constants.h"

namespace fair {

using namespace engine;
using game::Constants;

constexpr float kStep = 0.5f; // metres between the points of the road line

// The middle of the road, read from the course's own pavement: every "StraightN" slab gives its
// two ends and every "BendN_K" slab its centre, in the order the road is laid.
class RoadLine {
public:
    explicit RoadLine(const Transform& road) {
        static const std::regex straight("Straight[0-9]+"), bend("Bend[0-9]+_[0-9]+");
        std::vector<Vec2> corners;
        for (Transform* t : road.children()) {
            const std::string& name = t->object().name();
            const Vec3 c = t->position();
            if (std::regex_match(name, straight)) {
                const Vec3 half = t->forward() * (t->localScale().z / 2);
                Vec2 a(c.x - half.x, c.z - half.z), b(c.x + half.x, c.z + half.z);
                // The slab may have been laid either way round: it starts at the end nearer the
                // road so far (or, for the first, nearer the start line at the origin).
                const Vec2 from = corners.empty() ? Vec2(0, -11) : corners.back();
                if (glm::length(b - from) < glm::length(a - from)) std::swap(a, b);
                corners.push_back(a);
                corners.push_back(b);
            } else if (std::regex_match(name, bend)) {
                corners.push_back({c.x, c.z});
            }
        }
        // Points every kStep metres along the corners, so that the index of a point is its
        // distance along the road.
        float carried = 0; // how far past the last corner the next point lies
        for (size_t i = 1; i < corners.size(); ++i) {
            const Vec2 d = corners[i] - corners[i - 1];
            const float len = glm::length(d);
            if (len < 1e-3f) continue;
            float t = carried;
            for (; t < len; t += kStep) pts_.push_back(corners[i - 1] + d * (t / len));
            carried = t - len;
        }
    }

    bool empty() const { return pts_.size() < 2; }
    float length() const { return kStep * static_cast<float>(pts_.size() - 1); }
    Vec2 point(float s) const { return pts_[index(s)]; }
    Vec2 direction(float s) const {
        const size_t i = std::min(index(s), pts_.size() - 2);
        return glm::normalize(pts_[i + 1] - pts_[i]);
    }
    Vec2 right(float s) const {
        const Vec2 f = direction(s);
        return {f.y, -f.x};
    }
    // Distance along the road of the point nearest to `at`, looked for within `window` metres
    // of `near` (the whole road when `window` is negative), so a course that comes back close
    // to itself does not throw the rider onto another stretch.
    float locate(Vec2 at, float near = 0, float window = -1, float* off = nullptr) const {
        size_t lo = 0, hi = pts_.size() - 1;
        if (window >= 0) {
            lo = index(near - window);
            hi = index(near + window);
        }
        size_t best = lo;
        for (size_t i = lo; i <= hi; ++i)
            if (glm::length(pts_[i] - at) < glm::length(pts_[best] - at)) best = i;
        const float s = kStep * static_cast<float>(best);
        if (off) *off = glm::dot(at - pts_[best], right(s));
        return s;
    }

private:
    size_t index(float s) const {
        const float i = std::round(s / kStep);
        return static_cast<size_t>(std::clamp(i, 0.0f, static_cast<float>(pts_.size() - 1)));
    }
    std::vector<Vec2> pts_;
};

// Where the hurdles stand, as stretches of road (from..to along it) and spans across it.
struct Footprint {
    float s0, s1, left, right;
};

inline bool underTraffic(const Object& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (t->object().compareTag("trffic")) return true;
    return false;
}

inline std::vector<Footprint> hurdleFootprints(Scene& scene, const RoadLine& line) {
    std::vector<Object*> hurdles;
    scene.findAllWithTag("hurdle", hurdles);
    std::vector<Footprint> out;
    for (Object* h : hurdles) {
        if (underTraffic(*h)) continue; // cars move; the rider waits for them instead
        for (const auto& c : h->components()) {
            auto* box = dynamic_cast<BoxCollider*>(c.get());
            if (!box) continue;
            Footprint f{1e9f, -1e9f, 1e9f, -1e9f};
            for (float sx : {-0.5f, 0.5f})
                for (float sz : {-0.5f, 0.5f}) {
                    const Vec3 p = h->transform().transformPoint(box->center() + box->size() * Vec3(sx, 0, sz));
                    float off = 0;
                    const float s = line.locate({p.x, p.z}, 0, -1, &off);
                    f = {std::min(f.s0, s), std::max(f.s1, s), std::min(f.left, off), std::max(f.right, off)};
                }
            out.push_back(f);
        }
    }
    return out;
}

// How far from the road's middle the rider means to be at each point of the road: in the
// middle where nothing is in the way, beside each hurdle with room to spare, and changing
// lane gradually (at most `slope` metres across per metre along).
inline std::vector<float> lanePlan(const RoadLine& line, const std::vector<Footprint>& hurdles) {
    constexpr float reach = 3.2f;      // the furthest from the middle a rider goes
    constexpr float clearance = 1.0f;  // half the bike's width and a hand's breadth more
    constexpr float before = 6.0f;     // in the lane a few metres before the hurdle
    constexpr float slope = 0.25f;
    const size_t n = static_cast<size_t>(line.length() / kStep) + 1;
    std::vector<float> lo(n, -1e9f), hi(n, 1e9f);
    float last = 0;
    for (size_t i = 0; i < n; ++i) {
        const float s = kStep * static_cast<float>(i);
        std::vector<std::pair<float, float>> blocked;
        for (const Footprint& f : hurdles)
            if (s >= f.s0 - before && s <= f.s1 + 1.5f) blocked.push_back({f.left - clearance, f.right + clearance});
        if (blocked.empty()) continue;
        std::sort(blocked.begin(), blocked.end());
        // The free gaps across the road, and the one nearest to where the rider already is.
        std::vector<std::pair<float, float>> gaps;
        float from = -reach;
        for (auto [a, b] : blocked) {
            if (a > from) gaps.push_back({from, std::min(a, reach)});
            from = std::max(from, b);
        }
        if (from < reach) gaps.push_back({from, reach});
        if (gaps.empty()) continue; // no way past: the ride will show it
        auto distance = [&](std::pair<float, float> g) { return std::max({g.first - last, last - g.second, 0.0f}); };
        const auto g = *std::min_element(gaps.begin(), gaps.end(), [&](auto x, auto y) { return distance(x) < distance(y); });
        lo[i] = g.first;
        hi[i] = g.second;
        last = std::clamp(last, g.first, g.second);
    }
    std::vector<float> plan(n, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        float l = -reach, h = reach;
        for (size_t j = 0; j < n; ++j) {
            if (lo[j] < -1e8f) continue;
            const float d = slope * kStep * std::abs(static_cast<float>(i) - static_cast<float>(j));
            l = std::max(l, lo[j] - d);
            h = std::min(h, hi[j] + d);
        }
        plan[i] = std::clamp(0.0f, l, std::max(l, h));
    }
    return plan;
}

struct Crossing {
    Object* car;
    float s;  // where its path crosses the road
    Vec2 at;
};

class FairRider {
public:
    explicit FairRider(Engine& e) : engine_(e) {}

    // A rider in a hurry rides through the errand's zones without stopping.
    bool stopsForPassengers = true;

    // Finds the road and what is on it; false (with the reason) when the course lacks them.
    ::testing::AssertionResult survey(int level) {
        bike_ = engine_.scene().findWithTag("Player");
        Object* road = engine_.scene().find(("Level0" + std::to_string(level) + "(Clone)/Road").c_str());
        if (!bike_ || !road) return ::testing::AssertionFailure() << "no bike or no road";
        line_ = std::make_unique<RoadLine>(road->transform());
        if (line_->empty()) return ::testing::AssertionFailure() << "the road has no pieces";
        plan_ = lanePlan(*line_, hurdleFootprints(engine_.scene(), *line_));
        std::vector<Object*> cars;
        engine_.scene().findAllWithTag("trffic", cars);
        for (Object* car : cars) {
            auto* mover = car->getComponent<PathMover>();
            PathManager* path = mover ? mover->pathContainer.get() : nullptr;
            if (!path || path->count() < 2) return ::testing::AssertionFailure() << car->name() << " has no path";
            const Vec3 a = path->waypoint(0), b = path->waypoint(path->count() - 1);
            const Vec2 mid((a.x + b.x) / 2, (a.z + b.z) / 2);
            crossings_.push_back({car, line_->locate(mid), mid});
        }
        s_ = line_->locate(position());
        // A passenger errand: stop in the pick-up point, then in the drop zone.
        if (Object* pick = engine_.scene().findWithTag("pickuppoint")) {
            pickupS_ = line_->locate(flat(pick->transform().position()));
            for (Object* o : engine_.scene().objects())
                if (o->name() == "DropZone") dropS_ = line_->locate(flat(o->transform().position()));
            if (dropS_ < 0) return ::testing::AssertionFailure() << "a pick-up point but no drop zone";
        }
        return ::testing::AssertionSuccess();
    }

    // One frame of riding: keep to the road's heading, and close in on the planned lane over
    // the next few metres.
    void ride() {
        decide();
        engine_.frame(1 / 60.0f);
    }

    // The control flags for the next frame, set in the shared game state.
    void decide() {
        float off = 0;
        s_ = line_->locate(position(), s_, 12.0f, &off);
        const Vec2 along = line_->direction(s_ + 1.0f);
        const float toLane = laneAt(s_ + 4.0f) - off;
        float error = (std::atan2(along.x, along.y) + std::atan2(toLane, 4.0f)) * kRadToDeg -
                      bike_->transform().eulerAngles().y;
        while (error > 180) error -= 360;
        while (error < -180) error += 360;
        Constants::steerright = error > 3.0f;
        Constants::steerleft = error < -3.0f;
        bool wait = mustWait();
        // Stopping for the passengers: slow down toward the middle of the zone and stand
        // there until the circle is full and the figures are aboard (or set down).
        if (const float zone = stopAt(); zone >= 0) {
            const float speed = glm::dot(bike_->getComponent<Rigidbody>()->velocity(), bike_->transform().forward());
            const float wanted = std::clamp(0.55f * (zone - s_), 0.0f, 7.0f);
            if (std::abs(zone - s_) < 6.0f) inZones_ += 1.0f / 60.0f;
            if (std::abs(zone - s_) < 4.0f && speed < 0.4f) {
                Constants::accel = Constants::brake = false;
                waited_ = true;
                return;
            }
            if (speed > wanted + 0.3f) wait = true;
            else if (speed > wanted - 0.6f && !waited_) {
                Constants::accel = Constants::brake = false;
                return;
            }
        }
        // Waiting is braking to a stop and then letting go: a brake held at rest backs the bike
        // up, and the pedals need both buttons released once before they drive forward again.
        const float forward = glm::dot(bike_->getComponent<Rigidbody>()->velocity(), bike_->transform().forward());
        Constants::brake = wait && forward > 0.3f;
        Constants::accel = !wait && !waited_;
        waited_ = wait;
        waitedAtAll_ = waitedAtAll_ || wait;
    }

    float s() const { return s_; }
    float offset() const {
        float off = 0;
        line_->locate(position(), s_, 12.0f, &off);
        return off;
    }
    bool waitedForTraffic() const { return waitedAtAll_; }
    bool hasErrand() const { return pickupS_ >= 0; }
    // Seconds spent inside the errand's zones.
    float inZones() const { return inZones_; }
    const RoadLine& line() const { return *line_; }

private:
    Vec2 position() const { return flat(bike_->transform().position()); }
    static Vec2 flat(Vec3 p) { return {p.x, p.z}; }
    // The middle of the errand's zone to stop in next, or -1 when there is none: the pick-up
    // point until the passengers are aboard, then the drop zone once it has opened.
    float stopAt() const {
        if (pickupS_ < 0 || !stopsForPassengers) return -1;
        if (engine_.scene().findWithTag("pickuppoint") || bike_->getComponent<Rigidbody>()->isKinematic()) return pickupS_;
        if (engine_.scene().findWithTag("droppoint")) return dropS_;
        return -1;
    }
    float laneAt(float s) const {
        const size_t i = std::min(plan_.size() - 1, static_cast<size_t>(std::max(0.0f, s / kStep)));
        return plan_[i];
    }
    // A car in the crossing or about to enter it, and not already holding for the rider: stop
    // short of the crossing until it has gone by.
    bool mustWait() const {
        for (const Crossing& c : crossings_) {
            const float before = c.s - s_;
            if (before < 2.0f || before > 18.0f) continue;
            const Vec3 p = c.car->transform().position();
            const auto* mover = c.car->getComponent<PathMover>();
            if (glm::length(Vec2(p.x, p.z) - c.at) < 11.0f && !(mover && mover->isPaused())) return true;
        }
        return false;
    }

    Engine& engine_;
    Object* bike_ = nullptr;
    std::unique_ptr<RoadLine> line_;
    std::vector<float> plan_;
    std::vector<Crossing> crossings_;
    float s_ = 0;
    bool waited_ = false, waitedAtAll_ = false;
    float pickupS_ = -1, dropS_ = -1, inZones_ = 0;
};

} // namespace fair
