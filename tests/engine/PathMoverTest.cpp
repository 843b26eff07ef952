// The waypoint path mover: steady speed in game time, the loop kinds, and the
// stop / set path / start / pause / resume sequence that traffic and passengers use.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/kits/PathManager.h"
#include "engine/kits/PathMover.h"

using namespace engine;

namespace {

void expectAt(const Vec3& a, const Vec3& b, float eps = 1e-3f) { testing_support::expectNearVec3(a, b, eps); }

class PathMoving : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            engine.openScene(-1);
        } catch (const ContentError&) {
            // No scene file with that index: the engine keeps an empty scene to build in.
        }
        path = &makePath("path", {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
        Object& walker = engine.scene().createObject("walker");
        mover = &walker.addComponent<PathMover>();
        mover->speed = 5.0f;
        mover->setPath(path);
    }
    PathManager& makePath(const std::string& name, std::vector<Vec3> points) {
        auto& p = engine.scene().createObject(name).addComponent<PathManager>();
        p.points = std::move(points);
        return p;
    }
    void run(double seconds) {
        const int n = static_cast<int>(seconds * 60 + 0.5);
        for (int i = 0; i < n; ++i) engine.frame(1 / 60.0f);
    }
    Vec3 at() const { return mover->transform().position(); }

    Engine engine;
    PathManager* path = nullptr;
    PathMover* mover = nullptr;
};

TEST_F(PathMoving, WalksThePathAtItsSpeedAndTurnsAtWaypoints) {
    mover->transform().setPosition({50, 0, 50});
    mover->startMove();
    expectAt(at(), {0, 0, 0}); // starts on the first waypoint
    run(1.0);
    expectAt(at(), {5, 0, 0});
    EXPECT_NEAR(mover->transform().eulerAngles().y, 90.0f, 0.5f); // heading +x
    run(2.0);
    expectAt(at(), {10, 0, 5}); // round the corner, mid-way up the second leg
    EXPECT_NEAR(mover->transform().eulerAngles().y, 0.0f, 0.5f);
    run(2.0);
    expectAt(at(), {10, 0, 10});
    EXPECT_FALSE(mover->isMoving()); // a path that does not loop ends on its last point
}

TEST_F(PathMoving, FollowsTheTimeScale) {
    struct Case { float scale; float expectedX; };
    for (const Case c : {Case{1.0f, 5.0f}, Case{0.3f, 1.5f}, Case{0.0f, 0.0f}}) {
        SCOPED_TRACE(c.scale);
        engine.time().timeScale = c.scale;
        mover->startMove();
        run(1.0);
        expectAt(at(), {c.expectedX, 0, 0});
    }
}

TEST_F(PathMoving, PauseHoldsUntilResumeWithNoTimedEnd) {
    mover->startMove();
    run(1.0);
    mover->pause();
    mover->pause(); // every physics step in the trigger pauses again: harmless
    run(30.0);
    expectAt(at(), {5, 0, 0});
    EXPECT_TRUE(mover->isPaused());
    mover->resume();
    run(0.4);
    expectAt(at(), {7, 0, 0});
}

TEST_F(PathMoving, StopSetPathStartBeginsTheNewPath) {
    mover->startMove();
    run(1.0);
    PathManager& other = makePath("other", {{0, 0, 20}, {0, 0, 30}});
    mover->stop();
    run(1.0);
    expectAt(at(), {5, 0, 0}); // stopped means standing where it was
    mover->setPath(&other);
    mover->moveToPath = true; // walk to the new path rather than jump onto it
    mover->startMove();
    const Vec3 before = at();
    run(0.5);
    const Vec3 step = at() - before;
    EXPECT_NEAR(glm::length(step), 2.5f, 1e-3f);
    EXPECT_GT(glm::dot(glm::normalize(step), glm::normalize(Vec3(0, 0, 20) - before)), 0.999f);
}

TEST_F(PathMoving, LoopKinds) {
    struct Case { PathMover::Loop loop; double seconds; Vec3 expected; bool moving; };
    // The path is 20 m long: one run takes 4 s at 5 m/s.
    const Case cases[] = {
        {PathMover::Loop::None, 6.0, {10, 0, 10}, false},
        // 30 m: round the path, then 10 m of the 14.14 m closing leg back to (0, 0, 0).
        {PathMover::Loop::Loop, 6.0, {2.9289f, 0, 2.9289f}, true},
        // 20 m out, then 10 m back down the last leg.
        {PathMover::Loop::PingPong, 6.0, {10, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.loop));
        mover->loopType = c.loop;
        mover->startMove();
        run(c.seconds);
        expectAt(at(), c.expected);
        EXPECT_EQ(mover->isMoving(), c.moving);
    }
}

TEST_F(PathMoving, ChildrenAreTheWaypointsAndThePathMovesWithItsObject) {
    Object& holder = engine.scene().createObject("holder");
    holder.transform().setPosition({100, 0, 0});
    for (float z : {0.0f, 4.0f}) {
        Object& wp = engine.scene().createObject("wp", &holder.transform());
        wp.transform().setLocalPosition({0, 0, z});
    }
    auto& byChildren = holder.addComponent<PathManager>();
    path->transform().setPosition({0, 0, -50}); // the listed points are in the path object's space
    mover->setPath(path);
    mover->startMove();
    expectAt(at(), {0, 0, -50});
    mover->setPath(&byChildren);
    mover->startMove();
    run(0.4);
    expectAt(at(), {100, 0, 2});
}

TEST_F(PathMoving, DegenerateAndMissingPathsDoNotHang) {
    PathManager& dot = makePath("dot", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}});
    for (auto loop : {PathMover::Loop::Loop, PathMover::Loop::PingPong}) {
        mover->loopType = loop;
        mover->setPath(&dot);
        mover->startMove();
        run(0.1);
        expectAt(at(), {1, 2, 3});
    }
    mover->setPath(nullptr);
    mover->startMove();
    EXPECT_FALSE(mover->isMoving());
    engine.scene().destroy(dot.object());
    mover->setPath(&dot);
    run(0.1); // the path left the scene: the handle reads empty
    mover->startMove();
    EXPECT_FALSE(mover->isMoving());
}

TEST(PathMoverContent, AnUnknownLoopKindIsRefusedWithItsPath) {
    testing_support::TempDir dir;
    dir.write("Resources/Walker.json", R"({"name": "walker", "components": [{"type": "PathMover", "loopType": "circle"}]})");
    Engine engine;
    engine.content().addOverlay(dir.path());
    try {
        engine.openScene(-1);
    } catch (const ContentError&) {
    }
    EXPECT_EQ(engine.instantiate("Walker"), nullptr);
    ASSERT_FALSE(engine.contentErrors().empty());
    EXPECT_NE(engine.contentErrors().back().find("/components/0/loopType"), std::string::npos);
    EXPECT_NE(engine.contentErrors().back().find("pingPong"), std::string::npos);
}

} // namespace
