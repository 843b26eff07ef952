// Every course as a player meets it in the gameplay scene: it loads with what the course logic
// looks for, and a fair rider (one who keeps to the road, steers around the hurdles it sees
// ahead and waits for a car in the crossing) clears it within the level's time, with time to
// spare but not so much that the course is too short for its level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>

#include "engine/audio/AudioSource.h"
#include "engine/physics/RaycastHit.h"
#include "engine/core/Engine.h"
#include "engine/kits/PathMover.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/ride/BikeRecovery.h"
#include "game/ride/playercontrol.h"
#include "game/state/Constants.h"

using namespace engine;
using game::Constants;

namespace {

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

bool underTraffic(const Object& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (t->object().compareTag("trffic")) return true;
    return false;
}

std::vector<Footprint> hurdleFootprints(Scene& scene, const RoadLine& line) {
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
std::vector<float> lanePlan(const RoadLine& line, const std::vector<Footprint>& hurdles) {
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
        return ::testing::AssertionSuccess();
    }

    // One frame of riding: keep to the road's heading, and close in on the planned lane over
    // the next few metres.
    void ride() {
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
        const bool wait = mustWait();
        // Waiting is braking to a stop and then letting go: a brake held at rest backs the bike
        // up, and the pedals need both buttons released once before they drive forward again.
        const float forward = glm::dot(bike_->getComponent<Rigidbody>()->velocity(), bike_->transform().forward());
        Constants::brake = wait && forward > 0.3f;
        Constants::accel = !wait && !waited_;
        waited_ = wait;
        waitedAtAll_ = waitedAtAll_ || wait;
        engine_.frame(1 / 60.0f);
    }

    float s() const { return s_; }
    float offset() const {
        float off = 0;
        line_->locate(position(), s_, 12.0f, &off);
        return off;
    }
    bool waitedForTraffic() const { return waitedAtAll_; }
    const RoadLine& line() const { return *line_; }

private:
    Vec2 position() const {
        const Vec3 p = bike_->transform().position();
        return {p.x, p.z};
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
};

class Courses : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        Constants::resetToLaunch();
        Constants::currentlevel = GetParam();
        engine.openScene(1);
        engine.frame(1 / 60.0f);
    }
    float timeLimit() const { return Constants::levelTimeTable[static_cast<size_t>(GetParam() - 1)]; }

    Engine engine;
};

std::string levelName(const ::testing::TestParamInfo<int>& p) { return "Level" + std::to_string(p.param); }

} // namespace

class AllCourses : public Courses {};

// Trigger volumes the course logic reacts to must be triggers, or the bike would hit them.
::testing::AssertionResult isTrigger(const Object* o) {
    if (!o) return ::testing::AssertionFailure() << "missing";
    const auto* box = o->getComponent<BoxCollider>();
    if (!box || !box->isTrigger) return ::testing::AssertionFailure() << o->name() << " is not a trigger volume";
    return ::testing::AssertionSuccess();
}

TEST_P(AllCourses, LoadWithWhatTheCourseLogicLooksFor) {
    const int level = GetParam();
    Scene& scene = engine.scene();
    Object* root = scene.find(("Level0" + std::to_string(level) + "(Clone)").c_str());
    ASSERT_NE(root, nullptr);
    Object* bike = scene.findWithTag("Player");
    ASSERT_NE(bike, nullptr);
    auto* course = bike->getComponent<game::playercontrol>();
    ASSERT_NE(course, nullptr);

    // The checkpoints, shown one at a time in child order, each a trigger on the road, in the
    // order the road is ridden, and the parking area after the last of them.
    ASSERT_TRUE(course->checkpoint);
    EXPECT_GE(course->totalcheckpoint, 4);
    ASSERT_EQ(course->allchkpoints.size(), static_cast<size_t>(course->totalcheckpoint));
    const Transform* road = root->transform().find("Road");
    ASSERT_NE(road, nullptr);
    const RoadLine line(*road);
    ASSERT_FALSE(line.empty());
    float previous = 0;
    for (size_t i = 0; i < course->allchkpoints.size(); ++i) {
        Object* gate = course->allchkpoints[i].get();
        ASSERT_NE(gate, nullptr);
        SCOPED_TRACE(gate->name());
        EXPECT_TRUE(gate->compareTag("pickup2"));
        EXPECT_TRUE(isTrigger(gate));
        EXPECT_EQ(gate->activeSelf(), i == 0);
        const Vec3 p = gate->transform().position();
        float off = 0;
        const float s = line.locate({p.x, p.z}, 0, -1, &off);
        EXPECT_LT(std::abs(off), 0.5f) << "beside the road";
        EXPECT_GT(s, previous) << "out of order";
        previous = s;
    }
    Object* parking = scene.findWithTag("parking");
    ASSERT_TRUE(isTrigger(parking));
    const Vec3 lot = parking->transform().position();
    EXPECT_GT(line.locate({lot.x, lot.z}), previous);

    // Hurdles of both kinds, traffic on a path, and the trigger spots.
    std::vector<Object*> hurdles;
    scene.findAllWithTag("hurdle", hurdles);
    int solid = 0, triggers = 0;
    for (Object* h : hurdles)
        if (auto* box = h->getComponent<BoxCollider>(); box && !underTraffic(*h)) (box->isTrigger ? triggers : solid) += 1;
    EXPECT_GE(solid, 1);
    EXPECT_GE(triggers, 1);
    std::vector<Object*> cars;
    scene.findAllWithTag("trffic", cars);
    ASSERT_GE(cars.size(), 1u);
    for (Object* car : cars) {
        EXPECT_TRUE(isTrigger(car));
        auto* mover = car->getComponent<PathMover>();
        ASSERT_NE(mover, nullptr) << car->name();
        ASSERT_TRUE(mover->pathContainer) << car->name();
        EXPECT_GE(mover->pathContainer->count(), 2);
        EXPECT_TRUE(mover->isMoving()) << car->name();
    }
    for (const char* tag : {"bird", "fliptrigger", "treefall"}) EXPECT_TRUE(isTrigger(scene.findWithTag(tag))) << tag;
    EXPECT_NE(scene.findWithTag("map"), nullptr);

    // The sound sources the course logic plays, with their clips.
    for (auto* source : {course->cycletyre.get(), course->cycleneutral.get()}) {
        ASSERT_NE(source, nullptr);
        EXPECT_NE(source->clip, nullptr);
    }
    Object* clap = scene.findWithTag("clap");
    ASSERT_NE(clap, nullptr);
    ASSERT_NE(clap->getComponent<AudioSource>(), nullptr);
    EXPECT_NE(clap->getComponent<AudioSource>()->clip, nullptr);

    // Ground under every gate and the finish, in tiles small enough for the wheels' rays.
    std::vector<Object*> spots = {parking};
    for (const auto& gate : course->allchkpoints) spots.push_back(gate.get());
    for (Object* o : spots) {
        RaycastHit hit;
        const Vec3 p = o->transform().position();
        ASSERT_TRUE(engine.physics().raycast(p + Vec3(0, 1, 0), {0, -1, 0}, 3.0f, hit)) << o->name();
        EXPECT_NEAR(hit.point.y, 0.0f, 0.05f);
    }
    const Transform* ground = root->transform().find("Ground");
    ASSERT_NE(ground, nullptr);
    std::vector<BoxCollider*> tiles;
    ground->object().getComponentsInChildren(tiles);
    EXPECT_FALSE(tiles.empty());
    for (BoxCollider* t : tiles) EXPECT_LE(std::max(t->size().x, t->size().z), 100.0f) << t->object().name();
}

INSTANTIATE_TEST_SUITE_P(Levels, AllCourses, ::testing::Range(1, 16), levelName);

// Later courses put more in the rider's way: never fewer hurdles than the course before.
TEST(CourseDifficulty, HurdlesGrowWithTheLevel) {
    std::vector<int> counts;
    for (int level = 2; level <= 15; ++level) {
        Constants::resetToLaunch();
        Constants::currentlevel = level;
        Engine engine;
        engine.openScene(1);
        engine.frame(1 / 60.0f);
        std::vector<Object*> hurdles;
        engine.scene().findAllWithTag("hurdle", hurdles);
        counts.push_back(static_cast<int>(std::count_if(hurdles.begin(), hurdles.end(), [](Object* h) { return !underTraffic(*h); })));
        if (counts.size() > 1) EXPECT_GE(counts.back(), counts[counts.size() - 2]) << "level " << level;
    }
    EXPECT_GE(counts.back(), 3 * counts.front());
}

class GeneratedCourses : public Courses {};

TEST_P(GeneratedCourses, AFairRiderClearsItInTimeWithTimeToSpare) {
    FairRider rider(engine);
    ASSERT_TRUE(rider.survey(GetParam()));
    const int frames = static_cast<int>(timeLimit() * 60) + 60;
    double clearedAt = -1;
    float widest = 0;
    for (int f = 0; f < frames && clearedAt < 0; ++f) {
        rider.ride();
        ASSERT_FALSE(Constants::hurdle) << "crashed at s=" << rider.s() << " m, " << rider.offset() << " m off the middle";
        ASSERT_LT(std::abs(rider.offset()), 4.5f) << "left the road at s=" << rider.s();
        widest = std::max(widest, std::abs(rider.offset()));
        if (engine.scene().find("LevelClearMenu(Clone)")) clearedAt = engine.time().time;
    }
    ASSERT_GT(clearedAt, 0.0) << "not cleared in " << timeLimit() << " s; got to s=" << rider.s() << " of "
                              << rider.line().length() << " m, checkpoints passed: " << Constants::checkpointcounter;
    auto* course = engine.scene().findWithTag("Player")->getComponent<game::playercontrol>();
    EXPECT_EQ(course->totalcheckpoint, 0);
    EXPECT_EQ(engine.scene().findWithTag("Player")->getComponent<game::BikeRecovery>()->recoveries(), 0)
        << "a rider on the road is never taken for a stranded one";
    // Time to spare, and yet a ride that fills most of the level's time.
    EXPECT_LT(clearedAt, 0.9 * timeLimit());
    EXPECT_GT(clearedAt, 0.6 * timeLimit());
    std::printf("Level %d cleared after %.2f s of %.0f s (%.0f%%); road %.0f m; widest swerve %.1f m; waited for traffic: %s\n",
                GetParam(), clearedAt, timeLimit(), 100 * clearedAt / timeLimit(), rider.line().length(), widest,
                rider.waitedForTraffic() ? "yes" : "no");
}

INSTANTIATE_TEST_SUITE_P(Levels, GeneratedCourses, ::testing::Range(2, 16), levelName);
