// The three bikes of the garage: the same working parts as the first bike (so every part of
// the ride finds what it looks for), each with its own look and its own feel on the road.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "TestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "game/state/Constants.h"

using namespace engine;
using testing_support::runGame;
using testing_support::TempDir;

namespace {

// Every object that does more than draw: its path below the bike, its tag and its components.
std::set<std::string> workingParts(Object& o, const std::string& path = "") {
    std::set<std::string> out;
    std::string kinds;
    for (const auto& c : o.components())
        if (!dynamic_cast<MeshRenderer*>(c.get())) kinds += c->typeName() + " ";
    if (!kinds.empty() || o.tag() != "Untagged") out.insert(path + " [" + o.tag() + "] " + kinds);
    for (Transform* t : o.transform().children()) {
        auto sub = workingParts(t->object(), path + "/" + t->object().name());
        out.insert(sub.begin(), sub.end());
    }
    return out;
}

std::set<const Material*> paints(Object& o) {
    std::vector<MeshRenderer*> rs;
    o.getComponentsInChildren(rs, true);
    std::set<const Material*> out;
    for (MeshRenderer* r : rs)
        if (!r->sharedMaterial()->path.empty()) out.insert(r->sharedMaterial().get());
    return out;
}

} // namespace

TEST(BikeLineup, BikesTwoAndThreeHaveTheFirstBikesWorkingPartsAndTheirOwnPaint) {
    game::Constants::resetToLaunch();
    Engine e;
    e.openEmptyScene(1);
    Object* first = e.instantiate("Bikes/bike1");
    ASSERT_NE(first, nullptr);
    const auto reference = workingParts(*first);
    EXPECT_GE(reference.size(), 6u);
    std::set<const Material*> seen = paints(*first);
    for (const char* name : {"Bikes/bike2", "Bikes/bike3"}) {
        SCOPED_TRACE(name);
        Object* bike = e.instantiate(name);
        ASSERT_NE(bike, nullptr);
        EXPECT_EQ(workingParts(*bike), reference);
        std::string error;
        const auto own = e.renderAssets().material(std::string("Materials/") + (name + 6), error);
        ASSERT_TRUE(own) << error;
        EXPECT_TRUE(paints(*bike).count(own.get())) << "the frame wears its own paint";
        EXPECT_FALSE(seen.count(own.get()));
        seen.insert(own.get());
    }
}

TEST(BikeLineup, EachBikeRidesUprightWithItsOwnPace) {
    std::map<int, double> speed;
    for (int bike : {1, 2, 3}) {
        SCOPED_TRACE("bike " + std::to_string(bike));
        TempDir data;
        const auto r = runGame({"--headless", "--scene", "1", "--level", "1", "--bike", std::to_string(bike), "--data-dir",
                                data.path().string(), "--seconds", "12", "--dump-state"},
                               "0.5 set Constants.accel true\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_TRUE(r.dump["player"].is_object()) << r.out;
        const double roll = r.dump["player"]["euler"][2].get<double>();
        EXPECT_LT(std::min(roll, 360.0 - roll), 10.0);
        EXPECT_GT(r.dump["player"]["position"][2].get<double>(), 30.0);
        speed[bike] = r.dump["bikeSpeed"].get<double>();
        // A bicycle's pace, not a motorbike's.
        EXPECT_GT(speed[bike], 18.0);
        EXPECT_LT(speed[bike], 35.0);
    }
    // The racer is the quickest, the mountain bike the slowest.
    EXPECT_GT(speed[3], speed[1] + 1.0);
    EXPECT_GT(speed[1], speed[2] + 0.5);
}
