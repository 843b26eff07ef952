// The course logic on the bike: checkpoints one at a time, the parking rule, hurdles, traffic,
// the flip, bird and tree-fall triggers and the riding sounds, driven through the real
// trigger and collision callbacks with real collider components.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/kits/PathManager.h"
#include "engine/kits/PathMover.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/SettingsStore.h"
#include "game/menus/UIManager.h"
#include "game/ride/playercontrol.h"
#include "game/state/Constants.h"

using namespace engine;
using game::Constants;
using game::playercontrol;

namespace {

// Rides a bike carrying playercontrol through its trigger and collision callbacks and checks what
// the course makes of them. The fixture builds a scene with the tagged objects the tests rely on;
// a test adds its volumes and the bike, runs a few frames, then hands a collider straight to a
// callback. Results are read from the static Constants, the scene's objects, the log and the time
// scale. Several outcomes wait on a timer, so the lengths given to run() are chosen just short of
// it and just past it.
std::shared_ptr<const AudioClip> clipOf(float seconds, const std::string& name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    // Silent samples: the tests need the clip's length, not its sound.
    c->samples.assign(static_cast<size_t>(seconds * c->sampleRate), 0);
    return c;
}

class Course : public ::testing::Test {
protected:
    // Also called by hand in the parking test to start a case afresh. It opens a new scene, so
    // pointers into the one before must not be used after it. volumes_ and the log carry on across
    // such a call.
    void SetUp() override {
        Constants::resetToLaunch();
        Constants::currentlevel = 1;
        Constants::leveltime = Constants::levelTimeTable;
        engine.openEmptyScene(1);
        engine.time().timeScale = 1.0f;
        Scene& s = engine.scene();
        Object& ui = s.createObject("UIManager");
        hud = &s.createObject("HUD");
        ui.addComponent<game::UIManager>().hudmenu = hud;
        flip = &s.createObject("FlipButton");
        flip->setTag("flip");
        // Hidden at the start, so the flip test can see the trigger show it.
        flip->setActive(false);
        tyre = &sound("TyreRolling", "cycletyre", true);
        neutral = &sound("Freewheel", "cycleneutral", true);
        clap = &sound("Applause", "clap", false);
        checkpoints = &s.createObject("Checkpoints");
        checkpoints->setTag("checkpoint");
    }
    AudioSource& sound(const std::string& name, const std::string& tag, bool loop) {
        Object& o = engine.scene().createObject(name);
        o.setTag(tag);
        auto& src = o.addComponent<AudioSource>();
        src.clip = clipOf(2.0f, name);
        src.loop = loop;
        return src;
    }
    // A checkpoint volume under the checkpoint parent, facing `yaw`.
    BoxCollider& addCheckpoint(const Vec3& at, float yaw = 0.0f) {
        // The child count is read before the new object joins, so the first one is Checkpoint0.
        Object& cp = engine.scene().createObject("Checkpoint" + std::to_string(checkpoints->transform().childCount()),
                                                 &checkpoints->transform());
        cp.setTag("pickup2");
        cp.transform().setPosition(at);
        cp.transform().setEulerAngles({0, yaw, 0});
        auto& box = cp.addComponent<BoxCollider>();
        box.isTrigger = true;
        return box;
    }
    // Volumes stand apart from the bike and each other: the physics reports real overlaps too.
    BoxCollider& volume(const std::string& name, const std::string& tag, bool trigger = true) {
        Object& o = engine.scene().createObject(name);
        o.setTag(tag);
        // The first volume stands at x = 50, the next at 60 and so on; the counter goes up as the
        // position is worked out.
        o.transform().setPosition({50.0f + 10.0f * static_cast<float>(volumes_++), 0, 0});
        auto& box = o.addComponent<BoxCollider>();
        box.isTrigger = trigger;
        return box;
    }
    // The bike: the rigid body with the course logic, held still so nothing but the test moves it.
    void makeBike(const Vec3& at = {0, 0.5f, 0}) {
        Object& bike = engine.scene().createObject("bike1(Clone)");
        bike.setTag("Player");
        bike.transform().setPosition(at);
        auto& rb = bike.addComponent<Rigidbody>();
        rb.useGravity = false;
        bike.addComponent<BoxCollider>();
        course = &bike.addComponent<playercontrol>();
        // The bird sounds get a source on the bike itself, apart from the tyre, freewheel and
        // applause sources in the scene.
        birds = &bike.addComponent<AudioSource>();
        course->audio = birds;
        for (int i = 0; i < 3; ++i) course->birdssounds.push_back(clipOf(1.0f, "bird" + std::to_string(i)));
    }
    void run(double realSeconds) {
        // Rounds to whole frames: 0.1 s is 6 frames, 1.1 s is 66. A bare cast would drop a frame
        // whenever the product lands just under a whole number.
        const int n = static_cast<int>(realSeconds * 60 + 0.5);
        for (int i = 0; i < n; ++i) engine.frame(1 / 60.0f);
    }
    // In the ride: made and not removed (pooled copies waiting to be taken are switched off).
    int count(const std::string& name) {
        int n = 0;
        for (Object* o : engine.scene().objects()) n += o->name() == name && !o->destroyed() && o->activeInHierarchy();
        return n;
    }
    bool menuOpen(const std::string& name) { return count(name + "(Clone)") > 0; }
    // Indexes the children still there, so a checkpoint's index drops once an earlier one has been
    // removed. Hold the pointer where the same checkpoint is needed later.
    Object* cp(int i) const { return &checkpoints->transform().child(i)->object(); }
    // Calls the callback as the physics would, without moving the bike into the volume.
    void enter(Collider& c) { course->onTriggerEnter(c); }

    Engine engine;
    // Declared after engine because it is built from it, and members are constructed in the order
    // of their declaration.
    testing_support::LogCapture log{engine};
    Object* hud = nullptr;
    Object* flip = nullptr;
    Object* checkpoints = nullptr;
    AudioSource* tyre = nullptr;
    AudioSource* neutral = nullptr;
    AudioSource* clap = nullptr;
    AudioSource* birds = nullptr;
    playercontrol* course = nullptr;
    int volumes_ = 0;
};

} // namespace

TEST_F(Course, CheckpointsShowOneAtATimeAndEachPassedOneBecomesTheRespawnPoint) {
    addCheckpoint({0, 0, 10});
    addCheckpoint({5, 0, 30}, 45.0f);
    addCheckpoint({10, 0, 50});
    makeBike();
    run(0.1);
    EXPECT_EQ(log.count("checkpoint"), 6);
    EXPECT_EQ(log.count("totalchk3"), 1);
    EXPECT_TRUE(cp(0)->activeSelf());
    EXPECT_FALSE(cp(1)->activeSelf());
    EXPECT_FALSE(cp(2)->activeSelf());
    EXPECT_FALSE(Constants::respawntriggered);

    // Taken before the first is passed, while index 1 still means the second.
    Object* second = cp(1);
    enter(*cp(0)->getComponent<BoxCollider>());
    run(0.1);
    EXPECT_EQ(Constants::checkpointcounter, 1);
    // This counts what is left, 3 less the one passed, while checkpointcounter counts up.
    EXPECT_EQ(course->totalcheckpoint, 2);
    EXPECT_TRUE(second->activeSelf());
    EXPECT_TRUE(clap->isPlaying());
    EXPECT_EQ(count("baloon(Clone)"), 1);
    EXPECT_EQ(log.count("totalchk2"), 1);
    EXPECT_TRUE(Constants::respawntriggered);

    // Brings the time since the first checkpoint to 1.1 s. Sooner than a second, the next one
    // would be ignored.
    run(1.0);
    enter(*second->getComponent<BoxCollider>());
    run(0.1);
    ASSERT_EQ(checkpoints->transform().childCount(), 1); // the passed ones left the scene
    EXPECT_TRUE(cp(0)->activeSelf());
    // The respawn point stands on the passed checkpoint, upright, facing its way. With no
    // ground under it, the bike's start height above 0 is kept.
    EXPECT_NEAR(Constants::respawnpos.x, 5.0f, 1e-4f);
    EXPECT_NEAR(Constants::respawnpos.y, 0.5f, 1e-4f);
    EXPECT_NEAR(Constants::respawnpos.z, 30.0f, 1e-4f);
    EXPECT_NEAR(Constants::respawnrot.y, 45.0f, 1e-3f);
    EXPECT_EQ(Constants::respawnrot.x, 0.0f);
    EXPECT_EQ(Constants::respawnrot.z, 0.0f);
}

TEST_F(Course, ASecondCheckpointWithinOneSecondIsNeitherCountedNorRemoved) {
    addCheckpoint({0, 0, 10});
    addCheckpoint({0, 0, 12});
    addCheckpoint({0, 0, 40});
    makeBike();
    run(0.1);
    enter(*cp(0)->getComponent<BoxCollider>());
    run(0.5);
    // The pointer is kept so that both entries below use the same volume. The first comes 0.5 s
    // after the passed checkpoint and must be ignored; the second comes after 1.1 s and counts.
    Object* next = cp(1);
    enter(*next->getComponent<BoxCollider>());
    run(0.3);
    EXPECT_EQ(Constants::checkpointcounter, 1);
    EXPECT_FALSE(next->destroyed());
    run(0.3); // a second and a bit after the first: open again
    enter(*next->getComponent<BoxCollider>());
    run(0.1);
    EXPECT_EQ(Constants::checkpointcounter, 2);
}

TEST_F(Course, ParkingClearsOnceHalfTheCheckpointsAreBehind) {
    struct Case { int checkpoints, passed; bool clears; };
    // Parking clears when passed x 2 >= checkpoints: 2 of 4 does, 2 of 5 does not as 4 < 5, and 3
    // of 5 does. With no checkpoints 0 >= 0 holds, so parking alone is enough.
    const Case cases[] = {{4, 1, false}, {4, 2, true}, {0, 0, true}, {5, 2, false}, {5, 3, true}, {1, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.checkpoints << " checkpoints, " << c.passed << " passed");
        SetUp();
        for (int i = 0; i < c.checkpoints; ++i) addCheckpoint({0, 0, 10.0f + 20 * i});
        BoxCollider& parking = volume("Parking", "parking");
        makeBike();
        run(0.1);
        for (int i = 0; i < c.passed; ++i) {
            enter(*cp(0)->getComponent<BoxCollider>());
            // Longer than the one-second lockout, so the next checkpoint counts too.
            run(1.1);
        }
        const bool clearedByCheckpoints = menuOpen("LevelClearMenu");
        // Before the parking is entered, the menu may be up only if all the checkpoints were
        // passed, and 0 of 0 does not count as that.
        EXPECT_EQ(clearedByCheckpoints, c.passed == c.checkpoints && c.passed > 0);
        if (clearedByCheckpoints) continue;
        enter(parking);
        // The clear menu comes a second after the parking: not yet at 0.9 s, but there at 1.1 s.
        // It stops game time, so the time scale tells the two outcomes apart as well.
        run(0.9);
        EXPECT_FALSE(menuOpen("LevelClearMenu"));
        run(0.2);
        EXPECT_EQ(menuOpen("LevelClearMenu"), c.clears);
        EXPECT_EQ(engine.time().timeScale, c.clears ? 0.0f : 1.0f);
    }
}

TEST_F(Course, TheLastCheckpointClearsEvenWithoutParkingAndPaysOnce) {
    addCheckpoint({0, 0, 10});
    addCheckpoint({0, 0, 30});
    BoxCollider& parking = volume("Parking", "parking");
    makeBike();
    run(0.1);
    enter(*cp(0)->getComponent<BoxCollider>());
    run(1.1);
    // The first has left the scene by now, so index 0 is the remaining one.
    Object* last = cp(0);
    enter(*last->getComponent<BoxCollider>());
    enter(parking); // straight on into the finish: the same clear, not a second one
    run(0.5);
    // One balloon for each checkpoint passed; the parking adds none.
    EXPECT_EQ(count("baloon(Clone)"), 2);
    EXPECT_FALSE(menuOpen("LevelClearMenu"));
    run(0.6);
    EXPECT_EQ(count("LevelClearMenu(Clone)"), 1);
    EXPECT_EQ(engine.time().timeScale, 0.0f);
    run(1.0);
    EXPECT_EQ(count("LevelClearMenu(Clone)"), 1);
    // Paid once, although both the last checkpoint and the parking called for a clear in the same
    // frame.
    EXPECT_EQ(engine.settings().getInt("score"), 300);
    EXPECT_EQ(log.count("playerpre300"), 1);
}

TEST_F(Course, AHurdleCollisionSlowsTimeThenOpensTheFailMenuAndLetsTheBikeThrough) {
    makeBike();
    BoxCollider& wall = volume("Barrier", "hurdle", false);
    run(0.1);
    Collision hit;
    // Both fields describe the same wall: the collider that must end up switched off, and its
    // object, which carries the tag.
    hit.collider = &wall;
    hit.object = &wall.object();
    course->onCollisionEnter(hit);
    EXPECT_TRUE(Constants::hurdle);
    EXPECT_FALSE(wall.enabled());
    EXPECT_EQ(engine.time().timeScale, 0.3f);
    const double t0 = engine.time().time;
    // The menu delay is half a second of game time. At scale 0.3 that takes about 1.67 s of real
    // time, so 1.6 s falls just short and 1.7 s, 0.51 s of game time, is just past it.
    run(1.6); // 0.48 s of game time
    EXPECT_FALSE(menuOpen("LevelFailMenu"));
    run(0.1);
    EXPECT_TRUE(menuOpen("LevelFailMenu"));
    // A frame is 0.005 s of game time here, so the tolerance is two frames. The clock stands once
    // the menu is open, which keeps the difference near 0.5.
    EXPECT_NEAR(engine.time().time - t0, 0.5, 0.01);
    EXPECT_EQ(engine.time().timeScale, 0.0f);

    // Something that is not a hurdle does nothing.
    Constants::hurdle = false;
    BoxCollider& kerb = volume("Kerb", "Untagged", false);
    hit.collider = &kerb;
    hit.object = &kerb.object();
    course->onCollisionEnter(hit);
    EXPECT_FALSE(Constants::hurdle);
    EXPECT_TRUE(kerb.enabled());
}

TEST_F(Course, AHurdleTriggerFailsTheRideButStaysInPlace) {
    makeBike();
    BoxCollider& slick = volume("OilSlick", "hurdle");
    BoxCollider& wall = volume("Barrier", "hurdle", false);
    run(0.1);
    enter(slick);
    Collision hit;
    hit.collider = &wall;
    hit.object = &wall.object();
    course->onCollisionEnter(hit); // a second hurdle on the way down: still one fail menu
    EXPECT_TRUE(Constants::hurdle);
    // Unlike the solid wall, which is switched off to let the bike through, a trigger blocks
    // nothing and keeps its collider.
    EXPECT_TRUE(slick.enabled());
    run(2.0);
    EXPECT_EQ(count("LevelFailMenu(Clone)"), 1);
}

TEST_F(Course, TrafficWaitsWhileTheRiderIsInItsWay) {
    makeBike();
    Object& path = engine.scene().createObject("CarPath");
    path.addComponent<PathManager>().points = {{200, 0, 0}, {200, 0, 100}};
    BoxCollider& zone = volume("Car", "trffic");
    // The mover sits on the volume's own object, so zone and car travel together along x = 200,
    // from z = 0 towards 100. Speed and path are set before startMove().
    auto& mover = zone.object().addComponent<PathMover>();
    mover.speed = 10.0f;
    mover.setPath(path.getComponent<PathManager>());
    mover.startMove();
    run(0.5);
    const float before = zone.transform().position().z;
    // A single stay call holds the car for the whole 2 s. After the exit call it goes on from
    // where it stopped: 0.5 s at speed 10 adds 5.
    course->onTriggerStay(zone);
    run(2.0);
    EXPECT_FLOAT_EQ(zone.transform().position().z, before);
    course->onTriggerExit(zone);
    run(0.5);
    EXPECT_NEAR(zone.transform().position().z, before + 5.0f, 0.01f);
    // Shows that the car was moving before it was held; a car that had not started would also pass
    // the check for standing still.
    EXPECT_GT(before, 0.0f);
}

TEST_F(Course, TheFlipButtonShowsForTwoSecondsAndHidingItEndsTheWheelie) {
    makeBike();
    BoxCollider& spot = volume("FlipSpot", "fliptrigger");
    run(0.1);
    enter(spot);
    EXPECT_TRUE(flip->activeSelf());
    Constants::wheeling = true; // the wheelie button still held
    // The button hides 2 s after the trigger: still there at 1.9 s, gone at 2.1 s. The wheelie
    // flag falls with it, although nothing in the test released it.
    run(1.9);
    EXPECT_TRUE(flip->activeSelf());
    EXPECT_TRUE(Constants::wheeling);
    run(0.2);
    EXPECT_FALSE(flip->activeSelf());
    EXPECT_FALSE(Constants::wheeling);
}

TEST_F(Course, BirdsTreeFallAndTheDroppedCube) {
    makeBike();
    BoxCollider& bird = volume("BirdSpot", "bird");
    BoxCollider& tree = volume("TreeFall", "treefall");
    Object& mark = engine.scene().createObject("CubeMark");
    mark.transform().setPosition({3, 4, 5});
    mark.transform().setEulerAngles({0, 30, 0});
    course->something = &mark;
    run(0.1);
    enter(bird);
    EXPECT_TRUE(birds->isPlaying());
    EXPECT_FLOAT_EQ(birds->volume(), 0.2f);
    // Still false after the bird trigger, so the later true can come only from the tree trigger.
    EXPECT_FALSE(Constants::treefall);
    enter(tree);
    EXPECT_TRUE(Constants::treefall);
    // Called directly. It puts a copy of the cube at the place of the object in something, with
    // that object's heading.
    course->inst();
    Object* cube = engine.scene().find("Cube (2)(Clone)");
    ASSERT_NE(cube, nullptr);
    EXPECT_NEAR(glm::length(cube->transform().position() - Vec3(3, 4, 5)), 0.0f, 1e-4f);
    EXPECT_NEAR(cube->transform().eulerAngles().y, 30.0f, 1e-3f);
}

TEST_F(Course, RidingSoundsFollowSpeedAndPedalling) {
    makeBike();
    struct Case { float speed; bool accel; bool tyrePlays, neutralPlays; };
    // Pedalling plays the tyre sound from 2.0 up, that speed included; 1.9 is silent. Coasting at
    // 3 or 5 plays the freewheel sound instead, and standing still plays neither.
    const Case cases[] = {
        {3.0f, true, true, false}, {3.0f, false, false, true}, {2.0f, true, true, false},
        {1.9f, true, false, false}, {5.0f, false, false, true}, {0.0f, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << (c.accel ? " pedalling" : " coasting"));
        Constants::bikespeed = c.speed;
        Constants::accel = c.accel;
        run(0.05);
        EXPECT_EQ(tyre->isPlaying(), c.tyrePlays);
        EXPECT_EQ(neutral->isPlaying(), c.neutralPlays);
    }
    // A looping sound already playing is left alone, not restarted every frame.
    Constants::bikespeed = 4.0f;
    Constants::accel = true;
    run(0.5);
    // The clip lasts 2 s and the tyre has played for about 1 s by the last check, so the loop has
    // not wrapped. A sound restarted each frame would stay near 0.
    const float into = tyre->time();
    run(0.5);
    EXPECT_GT(tyre->time(), into);
}
