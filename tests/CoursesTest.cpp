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
#include "engine/runtime/Engine.h"
#include "engine/kits/MiniMap.h"
#include "engine/kits/PathMover.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/ride/BikeRecovery.h"
#include "game/ride/playercontrol.h"
#include "game/state/Constants.h"

#include "FairRider.h"

using namespace engine;
using game::Constants;

namespace {

using fair::FairRider;
using fair::RoadLine;
using fair::underTraffic;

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
    // A course with a passenger errand ends at its drop zone: its last checkpoint is the flag
    // over the zone, which no gate passes, and it has no parking area.
    const bool errand = scene.findWithTag("pickuppoint") != nullptr;
    float previous = 0;
    for (size_t i = 0; i < course->allchkpoints.size(); ++i) {
        Object* gate = course->allchkpoints[i].get();
        ASSERT_NE(gate, nullptr);
        SCOPED_TRACE(gate->name());
        if (errand && i + 1 == course->allchkpoints.size()) {
            EXPECT_EQ(gate->name(), "DropOffFlag");
            EXPECT_EQ(gate->getComponent<BoxCollider>(), nullptr) << "the flag must not count as a gate";
            continue;
        }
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
    if (errand) {
        EXPECT_EQ(parking, nullptr);
        ASSERT_TRUE(course->droppoint);
        Object* zone = &course->droppoint->transform().child(0)->object();
        EXPECT_TRUE(zone->compareTag("droppoint"));
        EXPECT_FALSE(zone->activeSelf()) << "the drop zone opens only after the pick-up";
        EXPECT_TRUE(isTrigger(zone));
        parking = zone;
    }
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
    // The mini-map of Mode 2: the whole road, the rider's arrow and an icon on the first gate.
    Object* map = scene.findWithTag("map");
    ASSERT_NE(map, nullptr);
    auto* miniMap = map->getComponentInChildren<MiniMap>();
    ASSERT_NE(miniMap, nullptr);
    EXPECT_GE(miniMap->road.size(), 20u);
    EXPECT_NE(course->allchkpoints[0]->getComponent<MiniMapIcon>(), nullptr);
    std::vector<MiniMapIcon*> icons;
    scene.findObjectsOfType(icons);
    EXPECT_EQ(std::count_if(icons.begin(), icons.end(), [](MiniMapIcon* i) { return i->follow == "Player"; }), 1);

    if (errand) {
        // What the pick-up needs, found when the ride starts: the figures walking along the
        // paths, the circle and the overlay, the passengers on the bike; and the pick-up's icon
        // is the first the scene finds, so that is the one the pick-up takes off the map.
        for (const auto* figure : {course->pickup1.get(), course->pickup2.get()}) {
            ASSERT_NE(figure, nullptr);
            EXPECT_NE(figure->getComponent<PathMover>(), nullptr) << figure->name();
            EXPECT_EQ(figure->getComponent<BoxCollider>(), nullptr) << figure->name() << " is taken for a gate";
        }
        EXPECT_TRUE(course->path1 && course->path1->getComponent<PathManager>());
        EXPECT_TRUE(course->path2 && course->path2->getComponent<PathManager>());
        EXPECT_TRUE(course->circle);
        ASSERT_TRUE(course->image);
        EXPECT_FALSE(course->image->activeSelf());
        EXPECT_TRUE(course->person1 && !course->person1->activeSelf());
        EXPECT_TRUE(course->person2 && !course->person2->activeSelf());
        EXPECT_EQ(scene.findObjectOfType<MiniMapIcon>()->object().name(), "PickupIcon");
    }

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
    for (BoxCollider* t : tiles) EXPECT_LE(std::max(t->size().x, t->size().z), 105.0f) << t->object().name();

    // No seams: each tile's box reaches under the next one's, and is deep enough that a bike
    // pressed into it is pushed back up, not out of its bottom. Two boxes that only touch let
    // a tumbling bike through the line between them.
    for (BoxCollider* t : tiles) {
        const Vec3 at = t->object().transform().position();
        EXPECT_NEAR(at.y + t->center().y + t->size().y / 2, 0.0f, 1e-4f) << t->object().name() << ": top at y = 0";
        EXPECT_GE(t->size().y, 2.0f) << t->object().name();
        for (BoxCollider* n : tiles) {
            const Vec3 d = n->object().transform().position() - at;
            const bool beside = (std::fabs(d.x) > 1 && std::fabs(d.z) < 1) || (std::fabs(d.z) > 1 && std::fabs(d.x) < 1);
            if (!beside || std::max(std::fabs(d.x), std::fabs(d.z)) > 101) continue;
            const float reach = std::fabs(d.x) > 1 ? (t->size().x + n->size().x) / 2 - std::fabs(d.x)
                                                   : (t->size().z + n->size().z) / 2 - std::fabs(d.z);
            EXPECT_GE(reach, 2.0f) << t->object().name() << " and " << n->object().name() << " overlap by " << reach << " m";
        }
    }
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
    bool splashed = false;
    for (int f = 0; f < frames && clearedAt < 0; ++f) {
        rider.ride();
        ASSERT_FALSE(Constants::hurdle) << "crashed at s=" << rider.s() << " m, " << rider.offset() << " m off the middle";
        ASSERT_LT(std::abs(rider.offset()), 4.5f) << "left the road at s=" << rider.s();
        widest = std::max(widest, std::abs(rider.offset()));
        if (engine.scene().find("LevelClearMenu(Clone)")) clearedAt = engine.time().time;
        splashed = splashed || engine.scene().find("WaterSpray(Clone)");
    }
    ASSERT_GT(clearedAt, 0.0) << "not cleared in " << timeLimit() << " s; got to s=" << rider.s() << " of "
                              << rider.line().length() << " m, checkpoints passed: " << Constants::checkpointcounter;
    auto* course = engine.scene().findWithTag("Player")->getComponent<game::playercontrol>();
    // An errand's last checkpoint is the flag over the drop zone, which no gate passes.
    EXPECT_EQ(course->totalcheckpoint, rider.hasErrand() ? 1 : 0);
    // The errand's two stops of 20 s each (a thousand physics steps in the zone), the bike
    // held 3.5 s at the pick-up, less the length of the bike at the edges of the zones.
    if (rider.hasErrand()) EXPECT_GT(rider.inZones(), 42.0f);
    EXPECT_EQ(engine.scene().findWithTag("Player")->getComponent<game::BikeRecovery>()->recoveries(), 0)
        << "a rider on the road is never taken for a stranded one";
    EXPECT_TRUE(splashed) << "the ride went through a puddle without a splash";
    // Time to spare, and yet a ride that fills most of the level's time.
    EXPECT_LT(clearedAt, 0.9 * timeLimit());
    EXPECT_GT(clearedAt, 0.6 * timeLimit());
    std::printf("Level %d cleared after %.2f s of %.0f s (%.0f%%); road %.0f m; widest swerve %.1f m; waited for traffic: %s; "
                "%.1f s in the passengers' zones\n",
                GetParam(), clearedAt, timeLimit(), 100 * clearedAt / timeLimit(), rider.line().length(), widest,
                rider.waitedForTraffic() ? "yes" : "no", rider.inZones());
}

INSTANTIATE_TEST_SUITE_P(Levels, GeneratedCourses, ::testing::Range(2, 16), levelName);

// The lorry beside the meadow lane drives on for as long as the ride lasts, and its road is
// always under it and ahead of it: the two pieces leapfrog.
TEST(EndlessRoad, TheLorryNeverRunsOutOfRoad) {
    Constants::resetToLaunch();
    Constants::currentlevel = 2;
    Engine engine;
    engine.openScene(1);
    engine.frame(1 / 60.0f);
    Object* lorry = engine.scene().find("Level02(Clone)/EndlessRoad/Lorry");
    Object* patch1 = engine.scene().find("Level02(Clone)/EndlessRoad/Patch1");
    Object* patch2 = engine.scene().find("Level02(Clone)/EndlessRoad/Patch2");
    ASSERT_TRUE(lorry && patch1 && patch2);
    const float from = lorry->transform().position().z;
    for (int f = 0; f < 60 * 60; ++f) {
        engine.frame(1 / 60.0f);
        if (f % 30) continue;
        const float z = lorry->transform().position().z;
        const auto under = [&](Object* patch) { return std::abs(patch->transform().position().z - z) <= 67.5f / 2 + 0.5f; };
        ASSERT_TRUE(under(patch1) || under(patch2)) << "no road under the lorry at z=" << z;
        // And there is always road ahead, half a piece at least: the piece behind leaps
        // forward once the lorry is halfway along the other.
        const float ahead = std::max(patch1->transform().position().z, patch2->transform().position().z) + 67.5f / 2 - z;
        EXPECT_GE(ahead, 67.5f / 2 - 1.0f) << "the road ends at z=" << z + ahead;
    }
    EXPECT_NEAR(lorry->transform().position().z - from, 600.0f, 2.0f) << "10 m a second for a minute";
}

// An errand course is cleared only by the drop-off: a rider who rides through the pick-up
// point passes every gate and still runs out of time.
class ErrandCourses : public Courses {};

TEST_P(ErrandCourses, ARiderWhoNeverStopsForThePassengersCannotClear) {
    FairRider rider(engine);
    ASSERT_TRUE(rider.survey(GetParam()));
    ASSERT_TRUE(rider.hasErrand());
    rider.stopsForPassengers = false;
    auto* course = engine.scene().findWithTag("Player")->getComponent<game::playercontrol>();
    const int gates = course->totalcheckpoint - 1;
    const int frames = static_cast<int>(timeLimit() * 60) + 120;
    for (int f = 0; f < frames && !engine.scene().find("LevelFailMenu(Clone)"); ++f) {
        if (rider.s() > rider.line().length() - 30) {
            // At the road's end: wait there for the clock.
            Constants::accel = false;
            engine.frame(1 / 60.0f);
            continue;
        }
        rider.ride();
        ASSERT_FALSE(engine.scene().find("LevelClearMenu(Clone)")) << "cleared at s=" << rider.s();
    }
    EXPECT_TRUE(engine.scene().find("LevelFailMenu(Clone)"));
    EXPECT_FALSE(Constants::hurdle) << "the clock ran out, not a hurdle";
    EXPECT_FALSE(engine.scene().find("LevelClearMenu(Clone)"));
    EXPECT_EQ(Constants::checkpointcounter, gates) << "every gate was passed";
    EXPECT_EQ(course->totalcheckpoint, 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, ErrandCourses, ::testing::Values(9, 11, 13, 15), levelName);
