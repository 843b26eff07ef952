// The course's props, each on its own object in a scene of its own: tiles that drop when
// struck, water that splashes under a fast bike, the endless road, the scene enabler, the
// pointer, the spinners, the finger's line and the props that remove themselves.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "game/ride/KunaiRotation.h"
#include "game/ride/RotateanyObject.h"
#include "game/ride/destroy.h"
#include "game/ride/endlessmove.h"
#include "game/ride/linetrail.h"
#include "game/ride/lookcheckpoint.h"
#include "game/ride/rotatethis.h"
#include "game/ride/sceneenabler.h"
#include "game/ride/tilefall.h"
#include "game/ride/tyrerot.h"
#include "game/ride/watersplash.h"
#include "game/state/Constants.h"

using namespace engine;
using game::Constants;

namespace {

// Tries the props in small scenes built for the purpose. A test makes objects, adds the behaviour,
// usually lets a frame or more pass, then calls a callback, feeds input or just lets time run, and
// reads the objects back. Most trigger and collision callbacks are called by hand, while the
// falling crate goes through the physics. Several tests set the time scale to 0 to show that a
// prop runs on game time, which SetUp puts back to 1 along with the static Constants.
class Props : public ::testing::Test {
protected:
    void SetUp() override {
        Constants::resetToLaunch();
        engine.openEmptyScene(1);
        engine.time().timeScale = 1.0f;
    }
    Object& make(const std::string& name, const std::string& tag = {}) {
        Object& o = engine.scene().createObject(name);
        // With no tag given, the object keeps the one it was created with.
        if (!tag.empty()) o.setTag(tag);
        return o;
    }
    void run(double seconds) {
        // Adding 0.5 before the cast makes run(1.0 / 60) exactly one frame, even if the product
        // falls a hair short of 1.
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5); i < n; ++i) engine.frame(1 / 60.0f);
    }
    // In the ride: made and not removed (pooled copies waiting to be taken are switched off).
    int alive(const std::string& name) {
        int n = 0;
        for (Object* o : engine.scene().objects()) n += o->name() == name && !o->destroyed() && o->activeInHierarchy();
        return n;
    }

    Engine engine;
    testing_support::LogCapture log{engine};
};

} // namespace

TEST_F(Props, ATileStruckByTheParkingStaysPutAndByAnythingElseFallsForGood) {
    struct Case { const char* tag; bool falls; };
    for (const Case c : {Case{"parking", false}, Case{"Player", true}, Case{"", true}}) {
        SCOPED_TRACE(c.tag);
        // The log spans all three cases, so each case counts from where the one before left off.
        const int knocks = log.count("coll"), falls = log.count("coll11");
        Object& tile = make("Tile");
        auto& rb = tile.addComponent<Rigidbody>();
        // A kinematic body hangs in place whatever gravity does; switching that off is what lets
        // the tile fall.
        rb.setKinematic(true);
        tile.addComponent<BoxCollider>();
        auto& fall = tile.addComponent<game::tilefall>();
        Object& other = make("Striker", c.tag);
        run(0.05);
        Collision hit;
        // Just the object is filled in, since the tile judges a knock by the tag of what struck
        // it.
        hit.object = &other;
        fall.onCollisionEnter(hit);
        EXPECT_EQ(rb.isKinematic(), !c.falls);
        // A second knock, from the parking even, does not put a falling tile back.
        Object& parking = make("Lot", "parking");
        hit.object = &parking;
        fall.onCollisionEnter(hit);
        EXPECT_EQ(rb.isKinematic(), !c.falls);
        EXPECT_EQ(log.count("coll") - knocks, 2) << "every knock is logged";
        // The parking knock at the end adds nothing here, so a falling tile gives 1. In the
        // parking case both knocks are the parking's and the count stays 0.
        EXPECT_EQ(log.count("coll11") - falls, c.falls ? 1 : 0) << "once per knock that is not the parking's";
        // Removes this case's tile and strikers, so the next case starts with an empty scene.
        engine.openEmptyScene(1);
    }
}

TEST_F(Props, ABodyFallingOnAWaitingTileSendsItDown) {
    Object& tile = make("Tile");
    tile.transform().setPosition({0, 1, 0});
    auto& rb = tile.addComponent<Rigidbody>();
    rb.setKinematic(true);
    tile.addComponent<BoxCollider>();
    tile.addComponent<game::tilefall>();
    Object& crate = make("Crate");
    // The crate starts 2 above the tile. A free fall of 2 m takes about 0.64 s, so the knock comes
    // within the first second, this time reported by the physics and not by a hand-made Collision.
    crate.transform().setPosition({0, 3, 0});
    crate.addComponent<Rigidbody>();
    crate.addComponent<BoxCollider>();
    run(1.0);
    EXPECT_FALSE(rb.isKinematic());
    run(1.0);
    EXPECT_LT(tile.transform().position().y, 0.0f) << "it fell under gravity";
}

TEST_F(Props, WaterSplashesOnlyAboveFiveAndEachSplashGoesHalfASecondAfterItCame) {
    Object& bike = make("bike");
    bike.transform().setPosition({1, 0.2f, 2});
    auto& splash = bike.addComponent<game::watersplash>();
    Object& puddle = make("Puddle", "tile");
    auto& water = puddle.addComponent<BoxCollider>();
    water.isTrigger = true;
    Object& dry = make("Kerb");
    auto& kerb = dry.addComponent<BoxCollider>();
    kerb.isTrigger = true;
    run(0.05);

    // The limit is strict: 5.0 gives nothing and 5.5 splashes.
    Constants::bikespeed = 5.0f;
    splash.onTriggerEnter(water);
    EXPECT_EQ(alive("WaterSpray(Clone)"), 0) << "no splash at exactly 5";
    Constants::bikespeed = 5.5f;
    // Fast enough now, so the missing tag alone keeps the kerb dry.
    splash.onTriggerEnter(kerb);
    EXPECT_EQ(alive("WaterSpray(Clone)"), 0) << "only a tile splashes";
    splash.onTriggerEnter(water);
    ASSERT_EQ(alive("WaterSpray(Clone)"), 1) << "once per contact";
    ASSERT_TRUE(splash.water);
    EXPECT_NEAR(glm::length(splash.water->transform().position() - Vec3(1, 0.2f, 2)), 0.0f, 1e-5f);
    EXPECT_NE(splash.water->getComponent<ParticleBurst>(), nullptr);
    // Handles, as the splashes may leave the scene while the test still looks at them.
    const engine::Handle<Object> first(splash.water.get());
    run(0.2);
    splash.onTriggerEnter(water);
    const engine::Handle<Object> second(splash.water.get());
    // The first splash is still up after 0.2 s, so the second contact has to take a different
    // object.
    ASSERT_NE(first.get(), second.get());
    run(0.25); // 0.45 s after the first
    EXPECT_EQ(alive("WaterSpray(Clone)"), 2);
    run(0.1); // 0.55 s after the first, 0.35 s after the second
    // Gone may show in three ways: the handle is empty, the object is marked as removed, or it is
    // switched off to wait for reuse.
    EXPECT_TRUE(!first || first->destroyed() || !first->activeInHierarchy()) << "the first splash is gone";
    EXPECT_EQ(alive("WaterSpray(Clone)"), 1);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->destroyed());
    EXPECT_TRUE(second->activeInHierarchy());
    run(0.2); // 0.55 s after the second
    EXPECT_EQ(alive("WaterSpray(Clone)"), 0);

    // The next splash is one of those that went, brought back rather than built: at the bike's
    // new place, its droplets thrown afresh from there, and gone again half a second later.
    const size_t objects = engine.scene().objects().size();
    bike.transform().setPosition({4, 0.2f, 9});
    splash.onTriggerEnter(water);
    ASSERT_TRUE(splash.water);
    EXPECT_TRUE(splash.water.get() == first.get() || splash.water.get() == second.get()) << "taken from the pool";
    EXPECT_EQ(engine.scene().objects().size(), objects) << "nothing new made";
    EXPECT_EQ(alive("WaterSpray(Clone)"), 1);
    // One frame lets the burst throw its droplets before they are read.
    run(1 / 60.0);
    auto* burst = splash.water->getComponent<ParticleBurst>();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->alive(), static_cast<int>(burst->particles().size())) << "every droplet in the air again";
    // The old place is about 7.6 away, so droplets left over from the last splash would fail this.
    EXPECT_LT(glm::length(burst->particles()[0].position - Vec3(4, 0.2f, 9)), 0.2f) << "thrown from the new place";
    // With the frame above this makes about 0.52 s, just past the splash's half second.
    run(0.5);
    EXPECT_EQ(alive("WaterSpray(Clone)"), 0);
}

TEST_F(Props, TheSprayThrowsDropletsThatFallAndFadeInGameTime) {
    // Quat takes w first, so this is no rotation. The spray is made without watersplash, so its
    // half-second removal plays no part and the droplets can be watched to their end.
    Object* spray = engine.instantiate("WaterSpray", Vec3(0, 0.2f, 0), Quat(1, 0, 0, 0));
    ASSERT_NE(spray, nullptr);
    auto* burst = spray->getComponent<ParticleBurst>();
    ASSERT_NE(burst, nullptr);
    run(1 / 60.0);
    const int count = static_cast<int>(burst->particles().size());
    EXPECT_GE(count, 16);
    EXPECT_EQ(burst->alive(), count);
    float highest = 0;
    // The spawn height is 0.2, so one droplet above it after the first frame is enough to show an
    // upward throw.
    for (const auto& p : burst->particles()) highest = std::max(highest, p.position.y);
    EXPECT_GT(highest, 0.2f) << "thrown upward";
    engine.time().timeScale = 0.0f;
    // Compared exactly after the pause: at time scale 0 the position must not change at all.
    const Vec3 held = burst->particles()[0].position;
    run(0.5);
    EXPECT_EQ(burst->particles()[0].position, held) << "hangs while paused";
    engine.time().timeScale = 1.0f;
    // About 0.62 s of game time since the spray was made; the paused half second does not count.
    run(0.6);
    EXPECT_EQ(burst->alive(), 0) << "gone within its lifetime";
}

TEST_F(Props, TheEndlessRoadMovesTenUnitsASecondAndLeapfrogsItsPieces) {
    Object& patch1 = make("Patch1");
    patch1.transform().setPosition({-30, 0, 10});
    Object& patch2 = make("Patch2");
    patch2.transform().setPosition({-30, 0, 77.5f});
    Object& lorry = make("Lorry");
    lorry.transform().setEulerAngles({0, 90, 0}); // its forward is +x
    auto& mover = lorry.addComponent<game::endlessmove>();
    mover.speed = 10;
    mover.patch1 = &patch1;
    mover.patch2 = &patch2;
    // One frame first, so the starting position is read from a mover that is already running.
    run(1.0 / 60);
    const Vec3 from = lorry.transform().position();
    run(1.0);
    EXPECT_NEAR(lorry.transform().position().x - from.x, 10.0f, 0.02f);
    EXPECT_NEAR(lorry.transform().position().z, from.z, 1e-4f);
    engine.time().timeScale = 0.0f;
    const Vec3 paused = lorry.transform().position();
    run(1.0);
    EXPECT_EQ(lorry.transform().position(), paused) << "stands still while paused";

    Object& t1 = make("SendFirst", "trigger1");
    auto& c1 = t1.addComponent<BoxCollider>();
    Object& t2 = make("SendSecond", "trigger2");
    auto& c2 = t2.addComponent<BoxCollider>();
    Object& other = make("Elsewhere", "bird");
    auto& c3 = other.addComponent<BoxCollider>();
    mover.onTriggerEnter(c1);
    // The pieces lie 67.5 apart, so the rear one moves by two lengths, 135, and lands one length
    // beyond the other: 10 becomes 145, and then 77.5 becomes 212.5. Their order along the road
    // swaps while the spacing holds.
    EXPECT_EQ(patch1.transform().position(), Vec3(-30, 0, 145));
    EXPECT_EQ(patch2.transform().position(), Vec3(-30, 0, 77.5f));
    mover.onTriggerEnter(c2);
    EXPECT_EQ(patch2.transform().position(), Vec3(-30, 0, 212.5f));
    // A collider with any other tag must leave the road as it is.
    mover.onTriggerEnter(c3);
    EXPECT_EQ(patch1.transform().position(), Vec3(-30, 0, 145));
}

TEST_F(Props, TheSceneEnablerShowsAHiddenObjectAndLeavesAShownOneAlone) {
    Object& hidden = make("Bunting");
    hidden.setActive(false);
    Object& shown = make("Flags");
    // A hidden child under a shown parent reveals an enabler that reaches further than the object
    // it was given.
    Object& child = engine.scene().createObject("Flag", &shown.transform());
    child.setActive(false);
    // The enablers sit on visible objects of their own, apart from the ones they are to show.
    make("A").addComponent<game::sceneenabler>().scene = &hidden;
    make("B").addComponent<game::sceneenabler>().scene = &shown;
    run(1.0 / 60);
    EXPECT_TRUE(hidden.activeSelf());
    EXPECT_TRUE(shown.activeSelf());
    EXPECT_FALSE(child.activeSelf()) << "an enabler on a shown object changes nothing";
}

TEST_F(Props, ThePointerFacesTheCheckpointParentWithWorldUpKept) {
    Object& parent = make("Checkpoints", "checkpoint");
    parent.transform().setPosition({40, 0, 40});
    Object& arrow = make("Arrow");
    arrow.transform().setPosition({0, 3, 0});
    arrow.addComponent<game::lookcheckpoint>();
    run(1.0 / 60);
    const Vec3 f = arrow.transform().forward();
    // From the arrow at (0, 3, 0) to the parent at (40, 0, 40) is (40, -3, 40), so the arrow also
    // tips down a little.
    EXPECT_NEAR(glm::dot(f, glm::normalize(Vec3(40, -3, 40))), 1.0f, 1e-4f);
    EXPECT_NEAR(arrow.transform().right().y, 0.0f, 1e-4f) << "no roll";
    // Now level with the arrow and straight along -x, so the direction is (-1, 0, 0). One frame is
    // enough, which shows that the arrow turns at once, without damping.
    parent.transform().setPosition({-40, 3, 0});
    run(1.0 / 60);
    EXPECT_NEAR(glm::dot(arrow.transform().forward(), Vec3(-1, 0, 0)), 1.0f, 1e-4f);
}

TEST_F(Props, SpinnersTurnAboutTheirOwnAxesAtTheirRatesAndStopWhenPaused) {
    Object& tyre = make("Tyre");
    tyre.addComponent<game::tyrerot>();
    Object& sail = make("Sail");
    sail.addComponent<game::rotatethis>();
    Object& sign = make("Sign");
    sign.addComponent<game::RotateanyObject>().speed = 50.0f;
    // Set to "z", this one turns about its own x axis, as the table below expects. Go by the axis
    // there and not by the letter.
    sign.getComponent<game::RotateanyObject>()->rotationaxis = "z";
    Object& star = make("Star");
    auto& kunai = star.addComponent<game::KunaiRotation>();
    kunai.ySpeed = 90.0f;
    // All turned first, so "own axes" differ from the world's.
    for (Object* o : {&tyre, &sail, &sign, &star}) o->transform().setEulerAngles({0, 90, 0});
    run(1.0 / 60);
    struct Case { Object* o; Vec3 axis; float degrees; };
    // The rates are in degrees a second. Half a second gives 50, 17.5, 25 and 45 degrees, all well
    // below 180, so each angle can be read only one way.
    const Case cases[] = {{&tyre, {1, 0, 0}, 100}, {&sail, {0, 0, -1}, 35}, {&sign, {1, 0, 0}, 50}, {&star, {0, 1, 0}, 90}};
    Quat before[4];
    for (int i = 0; i < 4; ++i) before[i] = cases[i].o->transform().rotation();
    run(0.5);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].o->name());
        // Taking the starting rotation off on the left leaves the turn in the object's own frame.
        // Taken off on the right, it would come out in world axes.
        const Quat turn = glm::inverse(before[i]) * cases[i].o->transform().rotation(); // in its own axes
        const float angle = glm::degrees(glm::angle(turn));
        EXPECT_NEAR(angle, cases[i].degrees * 0.5f, 0.5f);
        // Accepts the axis pointing either way along its line; the next check settles the
        // direction.
        EXPECT_NEAR(std::abs(glm::dot(glm::axis(turn), cases[i].axis)), 1.0f, 1e-3f);
        // The sense of the turn: about +x for the tyre, about -z for the sails.
        EXPECT_GT(glm::dot(glm::axis(turn), cases[i].axis) * glm::sign(turn.w), 0.0f);
    }
    engine.time().timeScale = 0.0f;
    const Quat held = tyre.transform().rotation();
    run(0.5);
    EXPECT_EQ(tyre.transform().rotation(), held);
}

TEST_F(Props, KunaiSpinsAboutAllThreeAxesInOneEulerTurnAFrame) {
    Object& star = make("Star");
    auto& kunai = star.addComponent<game::KunaiRotation>();
    kunai.xSpeed = 60.0f;
    kunai.ySpeed = 120.0f;
    kunai.zSpeed = 30.0f;
    run(1.0 / 60);
    const Quat before = star.transform().rotation();
    engine.frame(0.1f);
    // 0.1 s at 60, 120 and 30 degrees a second gives 6, 12 and 3. Multiplying on the right applies
    // them in the star's own axes, as one Euler rotation; three separate turns in another order
    // would in general end elsewhere.
    const Quat expected = before * eulerToQuat(Vec3(6.0f, 12.0f, 3.0f));
    EXPECT_NEAR(std::abs(glm::dot(star.transform().rotation(), expected)), 1.0f, 1e-5f);
}

TEST_F(Props, TheFingersLineStartsOnPressFollowsWhileHeldAndHidesOnRelease) {
    Object& cam = make("Main Camera", "MainCamera");
    cam.addComponent<Camera>();
    Object& trail = make("Trail");
    auto& line = trail.addComponent<LineRenderer>();
    // Switched off beforehand, so the press has to be what shows the line.
    line.setEnabled(false);
    trail.addComponent<game::linetrail>();
    run(1.0 / 60);
    // Maps a screen point into the world at depth 10, the depth at which the line is expected.
    auto at = [&](Vec2 p) { return cam.getComponent<Camera>()->screenToWorldPoint(Vec3(p, 10.0f)); };
    const Vec2 a(200, 300), b(500, 120), c(640, 400);

    // Input goes in between beginFrame and runFrame, so that the press belongs to the frame the
    // behaviour then runs in.
    engine.beginFrame(1 / 60.0f);
    engine.input().pointerButton(0, true, a);
    engine.runFrame();
    EXPECT_TRUE(line.enabled());
    ASSERT_EQ(line.positionCount(), 2);
    EXPECT_LT(glm::length(line.getPosition(0) - at(a)), 1e-3f);
    EXPECT_LT(glm::length(line.getPosition(1) - at(a)), 1e-3f) << "the press frame holds too";
    EXPECT_NEAR(line.getPosition(0).z, 10.0f, 1e-3f) << "10 m in front of the camera";

    engine.beginFrame(1 / 60.0f);
    engine.input().pointerMove(b);
    engine.runFrame();
    EXPECT_LT(glm::length(line.getPosition(0) - at(a)), 1e-3f);
    EXPECT_LT(glm::length(line.getPosition(1) - at(b)), 1e-3f);
    // Logged once per frame with the finger down, here the press and the move.
    EXPECT_EQ(log.count("setposssss"), 2);

    engine.beginFrame(1 / 60.0f);
    engine.input().pointerButton(0, false, b);
    engine.runFrame();
    EXPECT_FALSE(line.enabled());

    engine.beginFrame(1 / 60.0f);
    // A point not used before, so a start left over from the first line would show up.
    engine.input().pointerButton(0, true, c);
    engine.runFrame();
    EXPECT_TRUE(line.enabled());
    EXPECT_LT(glm::length(line.getPosition(0) - at(c)), 1e-3f) << "a new line at the new press";
}

TEST_F(Props, APropThatRemovesItselfGoesThreeSecondsOfGameTimeAfterItStarts) {
    Object& board = make("GoBoard");
    board.addComponent<game::destroy>();
    // 1.5 s before the pause and 1.4 s after it make 2.9 s, still short of 3, and the last 0.2 s
    // makes 3.1. The 5 s between pass at time scale 0 and add nothing.
    run(1.5);
    engine.time().timeScale = 0.0f;
    run(5.0);
    EXPECT_EQ(alive("GoBoard"), 1) << "the clock stood still";
    engine.time().timeScale = 1.0f;
    run(1.4);
    EXPECT_EQ(alive("GoBoard"), 1);
    run(0.2);
    EXPECT_EQ(alive("GoBoard"), 0);
}

TEST_F(Props, TheBehavioursWithNoCodeAreThereForContentToName) {
    // Looked up by string, so these types must stay registered under exactly these names and with
    // a create function, even though they do nothing.
    for (const char* name : {"updownmover", "cube", "setpath"}) {
        const TypeInfo* t = TypeRegistry::instance().find(name);
        ASSERT_NE(t, nullptr) << name;
        ASSERT_TRUE(t->create) << name;
    }
    Object& mover = make("Bobber");
    const Vec3 at(1, 2, 3);
    mover.transform().setPosition(at);
    // Added through its registered name, without the class's header. The exact comparison
    // afterwards would catch the slightest movement.
    ASSERT_TRUE(mover.addComponent("updownmover"));
    run(1.0);
    EXPECT_EQ(mover.transform().position(), at) << "it moves nothing";
}
