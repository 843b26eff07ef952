// The rider behaviour on a figure built in code: leaning and moving along with the controls,
// the foot down and the reversing layer by the bike's speed, the IK goals it sets, the stunt
// triggers, and the swap to a rag doll at a hurdle (once per ride, only on a bike).
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/anim/Animator.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/bike/bicycle_code.h"
#include "game/bike/biker_logic_mecanim.h"
#include "game/bike/controlHub.h"
#include "game/state/Constants.h"

using namespace engine;
using game::biker_logic_mecanim;
using game::Constants;
using testing_support::LogCapture;

namespace {

// A rag doll stand-in: a root named as the game's, with the eleven bones.
std::string dollTemplate() {
    // Starts as a bare root; the paths below hang their bones under it. The spawned copy's name,
    // "char_ragDoll(Clone)", comes from this one, and dolls() counts by it.
    nlohmann::json root = {{"name", "char_ragDoll"}, {"children", nlohmann::json::array()}};
    // Paths share their first parts: build the tree from them.
    std::function<nlohmann::json&(nlohmann::json&, const std::string&)> at = [&](nlohmann::json& node, const std::string& path) -> nlohmann::json& {
        // Handles one path segment per call: "a/b/c" finds or makes "a" under this node, then
        // calls itself on "b/c". It is a std::function held by reference so that the lambda can
        // name itself.
        const size_t slash = path.find('/');
        const std::string first = path.substr(0, slash);
        nlohmann::json* child = nullptr;
        // Bones that share a parent must land in the same branch, so an existing child of that
        // name is reused; a duplicate would split the tree.
        for (auto& c : node["children"])
            if (c["name"] == first) child = &c;
        if (!child) {
            node["children"].push_back({{"name", first}, {"children", nlohmann::json::array()}});
            // The pointer is taken after push_back, since growing the array may move its elements.
            child = &node["children"].back();
        }
        return slash == std::string::npos ? *child : at(*child, path.substr(slash + 1));
    };
    for (const char* bone : biker_logic_mecanim::kBones) at(root, bone);
    return root.dump();
}

// A whole engine with a bike, a rider and a control hub, wired by hand. Tests set the hub's fields
// or the body's velocity, run frames, then read the animator and the behaviour. Each case builds a
// new one, so no lean or layer weight carries over.
class Rider {
public:
    explicit Rider(const std::string& bikeName = "bike1") {
        // The constants and the bike speed are static and outlive an engine, so a hurdle or a
        // speed left by the previous case has to be cleared first.
        Constants::resetToLaunch();
        game::bicycle_code::bikeSpeed = 0.0f;
        content.write("Resources/Characters/doll.json", dollTemplate());
        engine.content().setBase(content.path());
        engine.openEmptyScene(1);
        Scene& s = engine.scene();
        hub = &s.createObject("gameScenario").addComponent<game::controlHub>();
        bike = &s.createObject(bikeName);
        body = &bike->addComponent<Rigidbody>();
        // There is no ground in this scene; with gravity the bike would fall and its speed would
        // no longer be what rolling() set.
        body->useGravity = false;
        bike->addComponent<BoxCollider>();
        joint = &s.createObject("fakeCharPhysJoint", &bike->transform());
        rider = &s.createObject("char_anim", &bike->transform());
        rider->transform().setLocalPosition(Vec3(0, 1, 0));
        // Kept inactive until all handles below are filled in, so the behaviour does not run half
        // wired. It is switched on at the end and given one frame before the test starts.
        rider->setActive(false);
        animator = &rider->addComponent<Animator>();
        logic = &rider->addComponent<biker_logic_mecanim>();
        remy = &s.createObject("remy", &rider->transform());
        for (const char* bone : biker_logic_mecanim::kBones) path(bone);
        logic->fakeCharPhysJoint = Handle<Object>(joint);
        logic->bikeRideOn = Handle<Object>(bike);
        logic->ragDoll = "Characters/doll";
        logic->camPoint = Handle<Object>(&s.createObject("camPoint"));
        logic->camPoint->transform().setPosition(Vec3(0, 3, -5));
        // The order matters: 0 right hand, 1 left hand, 2 right foot, 3 left foot. The IK test
        // looks targets up by these indices.
        for (const char* name : {"grip_r", "grip_l", "pedal_r", "pedal_l"}) targets.push_back(&s.createObject(name, &bike->transform()));
        // Each target gets its own x (0.1, 0.2, 0.3, 0.4), so a goal set on the wrong one shows
        // up.
        for (size_t i = 0; i < targets.size(); ++i) targets[i]->transform().setLocalPosition(Vec3(0.1f * (i + 1), 0.5f, 0.3f));
        logic->IK_rightHandTarget = Handle<Object>(targets[0]);
        logic->IK_leftHandTarget = Handle<Object>(targets[1]);
        logic->IK_rightLegTarget = Handle<Object>(targets[2]);
        logic->IK_leftLegTarget = Handle<Object>(targets[3]);
        rider->setActive(true);
        frames(1);
    }

    // Walks the path below the rider and creates only what is missing, so bones with common
    // parents share them. Returns the last transform.
    Transform& path(const std::string& p) {
        Transform* at = &rider->transform();
        size_t from = 0;
        while (from <= p.size()) {
            // The last segment has no slash: npos is cut to the path's length, and `from` then
            // passes the end and stops the loop.
            const size_t slash = std::min(p.find('/', from), p.size());
            const std::string name = p.substr(from, slash - from);
            Transform* next = at->find(name);
            at = next ? next : &engine.scene().createObject(name, at).transform();
            from = slash + 1;
        }
        return *at;
    }

    // The default step of 25 ms is what the expected values in the tests are worked out from: a
    // rate of 8 per second moves 0.2 a frame.
    void frames(int n, float dt = 0.025f) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }
    // The bike rolling at this many km/h, forward, tilted `roll` degrees.
    void rolling(float kmh, float roll = 0.0f) {
        // The tilt gets a frame of its own at the old speed, and only then does the speed change.
        // The behaviour thus never sees the new speed with the old tilt; callers run another frame
        // to have the speed noticed.
        bike->transform().setLocalEulerAngles(Vec3(0, 0, roll));
        frames(1);
        body->setVelocity(Vec3(0, 0, kmh / 3.6f));
    }
    int dolls() {
        int n = 0;
        // Destroyed objects may still be listed, so they are left out; each match adds 1.
        for (const auto& o : engine.scene().objects()) n += o->name() == "char_ragDoll(Clone)" && !o->destroyed();
        return n;
    }

    // Declared before the engine and so destroyed after it: the directory stays while the engine
    // that reads from it shuts down.
    testing_support::TempDir content;
    Engine engine;
    game::controlHub* hub = nullptr;
    Object* bike = nullptr;
    Rigidbody* body = nullptr;
    Object* joint = nullptr;
    Object* rider = nullptr;
    Object* remy = nullptr;
    Animator* animator = nullptr;
    biker_logic_mecanim* logic = nullptr;
    std::vector<Object*> targets;
};

} // namespace

// At 25 ms a frame the lean moves 0.2 towards the steering and 0.15 back. The last step is cut
// short at the target: steering 0.3 gives 0.2, then 0.3, and stays there.
TEST(Rider, LeansIntoTheSteeringAtEightPerSecondAndComesBackAtSix) {
    struct Case {
        float horizontal;
        int frames;      // of 25 ms
        float lean;      // after them
    };
    // Full lock: -1 after 0.125 s, and there it stays.
    for (const Case& c : {Case{-1, 4, -0.8f}, Case{-1, 5, -1}, Case{-1, 12, -1}, Case{-0.5f, 12, -0.5f}, Case{1, 3, 0.6f}, Case{0.3f, 9, 0.3f}}) {
        Rider r;
        r.hub->Horizontal = c.horizontal;
        r.frames(c.frames);
        EXPECT_NEAR(r.logic->bikerLeanAngle, c.lean, 1e-5f) << c.horizontal << " for " << c.frames;
        EXPECT_EQ(r.animator->getFloat("lean"), r.logic->bikerLeanAngle);
        // No tolerance here: with negative steering, even a rounding error past it fails.
        EXPECT_GE(r.logic->bikerLeanAngle, c.horizontal < 0 ? c.horizontal : 0.0f) << "never past the steering";
    }
    // Eight frames are more than the five needed for full lock, so the way back starts from
    // exactly -1 and four steps of 0.15 leave -0.4.
    Rider r;
    r.hub->Horizontal = -1;
    r.frames(8);
    r.hub->Horizontal = 0;
    r.frames(4);
    EXPECT_NEAR(r.logic->bikerLeanAngle, -1.0f + 4 * 6 * 0.025f, 1e-5f) << "back at 6 per second";
    // The return need not end on zero exactly, so anything under one step of 0.15 passes.
    r.frames(20);
    EXPECT_LT(std::abs(r.logic->bikerLeanAngle), 6 * 0.025f) << "settles within a step of upright";
}

// Moving along runs at 3 per second, 0.075 a frame: four frames give 0.3. A sideways weight shift
// leans at 6 per second, slower than steering, so four frames give -0.6.
TEST(Rider, MovesAlongWithTheThrottleAndTheWeightShifts) {
    struct Case {
        float vertical, verticalShift, horizontalShift;
        int frames;
        float moveAlong, lean;
    };
    for (const Case& c : {Case{0.8992806f, 0, 0, 4, 0.3f, 0}, Case{0.8992806f, 0, 0, 20, 0.8992806f, 0},
                          Case{-1, 0, 0, 20, -1, 0}, Case{0, 0.5f, 0, 20, 0.5f, 0}, Case{0, 0, -1, 4, 0, -0.6f}}) {
        Rider r;
        r.hub->Vertical = c.vertical;
        r.hub->VerticalMassShift = c.verticalShift;
        r.hub->HorizontalMassShift = c.horizontalShift;
        r.frames(c.frames);
        EXPECT_NEAR(r.logic->bikerMoveAlong, c.moveAlong, 1e-5f) << c.vertical << "/" << c.verticalShift;
        EXPECT_NEAR(r.logic->bikerLeanAngle, c.lean, 1e-5f);
        EXPECT_EQ(r.animator->getFloat("moveAlong"), r.logic->bikerMoveAlong);
    }
    // The button mode's throttle stops exactly at its own value.
    Rider r;
    // Eleven steps reach 0.825 and a twelfth would reach 0.9, past the throttle. The exact
    // comparison shows that the last step lands on the value itself.
    r.hub->Vertical = 0.8992806f;
    r.frames(40);
    EXPECT_EQ(r.logic->bikerMoveAlong, 0.8992806f);
}

// The foot-down weight is 1 - speed / 5 in km/h: 2.5 gives 0.5, standing still gives 1, and from 5
// up it is 0.
TEST(Rider, PutsAFootDownAsTheBikeStopsUpright) {
    struct Case {
        float kmh, roll;
        float layer3;      // foot-down weight
        float rightFoot;   // IK weight of the right foot
        int leftFoot;
    };
    // The right foot's IK weight is a switch, not a fade: still 0 at 5 km/h, 1 at 5.1. A roll of
    // 350 degrees is 10 degrees the other way and must count as upright.
    for (const Case& c : {Case{2.5f, 0, 0.5f, 0, 1}, Case{0, 0, 1, 0, 1}, Case{5.0f, 0, 0, 0, 1}, Case{5.1f, 0, 0, 1, 1},
                          Case{2.5f, 350, 0.5f, 0, 1}}) {
        Rider r;
        r.rolling(c.kmh, c.roll);
        r.frames(1);
        EXPECT_NEAR(r.animator->getLayerWeight(3), c.layer3, 1e-5f) << c.kmh << " km/h";
        EXPECT_EQ(r.logic->IK_rightLegWeight, c.rightFoot) << c.kmh << " km/h";
        EXPECT_EQ(r.logic->IK_leftLegWeight, c.leftFoot);
        EXPECT_EQ(r.animator->speed, 1.0f);
    }
    // Tilted 20 degrees at 1 km/h, the foot-down pose stays as it was.
    Rider r;
    // Sets the weight to 0.5 first, so that "unchanged" can be told from the 0.8 that 1 km/h would
    // give.
    r.rolling(2.5f);
    r.frames(1);
    r.rolling(1.0f, 20.0f);
    r.frames(3);
    EXPECT_NEAR(r.animator->getLayerWeight(3), 0.5f, 1e-5f);
    r.rolling(1.0f, 0.0f);
    r.frames(1);
    EXPECT_NEAR(r.animator->getLayerWeight(3), 0.8f, 1e-5f) << "upright again, it follows the speed";
}

// The animator's parameter is the speed divided by 3, and the playback is the same value capped at
// 1: 4.5 km/h gives 1.5 and 1. Reversing also wins over the foot-down pose, which at 0 km/h would
// otherwise have full weight.
TEST(Rider, WalksTheBikeBackwardsAtTheReversingSpeed) {
    struct Case {
        float kmh;
        float parameter, playback;
    };
    for (const Case& c : {Case{1.5f, 0.5f, 0.5f}, Case{4.5f, 1.5f, 1.0f}, Case{0, 0, 0}}) {
        Rider r;
        r.hub->reverse = true;
        r.rolling(c.kmh);
        // The fixture has no bicycle_code component to keep this static up to date, so it is set
        // by hand to match the body's speed.
        game::bicycle_code::bikeSpeed = c.kmh;
        r.frames(1);
        EXPECT_NEAR(r.animator->getFloat("reverseSpeed"), c.parameter, 1e-5f) << c.kmh;
        EXPECT_NEAR(r.logic->reverseSpeed, c.playback, 1e-5f);
        EXPECT_NEAR(r.animator->speed, c.playback, 1e-5f);
        EXPECT_EQ(r.animator->getLayerWeight(2), 1.0f);
        EXPECT_EQ(r.animator->getLayerWeight(3), 0.0f);
        EXPECT_EQ(r.logic->IK_rightLegWeight, 0.0f);
        EXPECT_EQ(r.logic->IK_leftLegWeight, 0);
    }
    // Rolling off again: the layers and the playback come back with the speed.
    Rider r;
    r.hub->reverse = true;
    r.rolling(1.5f);
    game::bicycle_code::bikeSpeed = 1.5f;
    r.frames(1);
    r.hub->reverse = false;
    // Only the body speeds up; the static bikeSpeed stays at 1.5. The playback below is therefore
    // still 1.5 / 3 = 0.5, where 3 km/h would give 1.
    r.rolling(3.0f);
    r.frames(1);
    EXPECT_EQ(r.animator->getLayerWeight(2), 1.0f) << "kept below 5 km/h";
    EXPECT_NEAR(r.animator->speed, 0.5f, 1e-5f);
    // bikeSpeed is still 1.5 here, so it is the body's own velocity that ends the reversing pose.
    r.rolling(12.0f);
    r.frames(1);
    EXPECT_EQ(r.animator->getLayerWeight(2), 0.0f);
    EXPECT_EQ(r.animator->speed, 1.0f);
    EXPECT_EQ(r.animator->getFloat("reverseSpeed"), 0.0f);
}

TEST(Rider, SwaysWithTheJointsPitchAndHeadingButKeepsItsRoll) {
    Rider r;
    r.rider->transform().setLocalEulerAngles(Vec3(0, 0, 4));
    // Every angle differs from the rider's own, so the result (6, 3, 4) shows which came from the
    // joint and which was kept.
    r.joint->transform().setLocalEulerAngles(Vec3(6, 3, 10));
    r.frames(1);
    const Vec3 e = r.rider->transform().localEulerAngles();
    EXPECT_NEAR(e.x, 6, 1e-3f);
    EXPECT_NEAR(e.y, 3, 1e-3f);
    EXPECT_NEAR(e.z, 4, 1e-3f);
    // Without its joint the rider does nothing at all.
    r.logic->fakeCharPhysJoint.reset();
    // With the joint in place, three frames of full lock would lean the rider to -0.6.
    r.hub->Horizontal = -1;
    r.frames(3);
    EXPECT_EQ(r.logic->bikerLeanAngle, 0.0f);
}

TEST(Rider, HoldsHandsAndFeetOnTheirTargetsAndLooksAtItsPoint) {
    Rider r;
    // Above 5 km/h, so that the right foot is on its pedal and all four goals have full weight.
    r.rolling(12.0f);
    r.frames(1);
    // Pairs each goal with its index in `targets`, in the order the constructor made them.
    const std::pair<AvatarIKGoal, int> goals[] = {
        {AvatarIKGoal::RightHand, 0}, {AvatarIKGoal::LeftHand, 1}, {AvatarIKGoal::RightFoot, 2}, {AvatarIKGoal::LeftFoot, 3}};
    for (const auto& [goal, target] : goals) {
        const Animator::IKGoal& g = r.animator->ikGoal(goal);
        testing_support::expectNearVec3(g.position, r.targets[target]->transform().position(), 1e-5f);
        EXPECT_EQ(g.positionWeight, 1.0f);
        EXPECT_EQ(g.rotationWeight, 1.0f);
    }
    testing_support::expectNearVec3(r.animator->lookAtPosition(), Vec3(0, 3, -5), 1e-5f);
    EXPECT_FLOAT_EQ(r.animator->lookAtWeight(), 0.35f);
    // Stopping takes the right foot off: its goal's weight follows, a missing target is left be.
    r.logic->IK_leftHandTarget.reset();
    // A marker value: the behaviour writes 1 for a hand that has a target, so finding 0.25
    // afterwards shows that this goal was not touched.
    r.animator->setIKPositionWeight(AvatarIKGoal::LeftHand, 0.25f);
    r.rolling(0.0f);
    r.frames(2);
    EXPECT_EQ(r.animator->ikGoal(AvatarIKGoal::RightFoot).positionWeight, 0.0f);
    EXPECT_EQ(r.animator->ikGoal(AvatarIKGoal::LeftFoot).positionWeight, 1.0f);
    EXPECT_EQ(r.animator->ikGoal(AvatarIKGoal::LeftHand).positionWeight, 0.25f);
}

TEST(Rider, FiresTheStuntTriggersByTheStuntRoutinesNames) {
    struct Case {
        const char* stunt;
        const char* trigger; // none: nothing fires
    };
    // Names match exactly, case included. "bannyhope" is the routine's name and "bunnyHop" the
    // trigger's, so passing the trigger's name fires nothing.
    for (const Case& c : {Case{"bannyhope", "bunnyHop"}, Case{"manual", "manual"}, Case{"backflip360", "backflip360"},
                          Case{"rightflip180", "rightflip180"}, Case{"bunnyHop", nullptr}, Case{"Manual", nullptr}, Case{"", nullptr}}) {
        Rider r;
        // No frame runs after the call, so a trigger that was set is still there to be read.
        r.logic->PlayA(c.stunt);
        int fired = 0;
        for (const Animator::Parameter& p : r.animator->parameters())
            if (p.kind == Animator::ParameterKind::Trigger && p.value != 0.0f) {
                ++fired;
                EXPECT_EQ(p.name, c.trigger);
            }
        EXPECT_EQ(fired, c.trigger ? 1 : 0) << c.stunt;
    }
}

// Follows one ride through a crash, a second hurdle, a restart and a new crash. ragdollLaunched is
// what holds back further dolls until the restart clears it.
TEST(Rider, AHurdleThrowsTheRiderOffAsOneRagDollInItsPose) {
    Rider r;
    LogCapture log(r.engine);
    Transform& knee = *r.rider->transform().find(biker_logic_mecanim::kBones[8]);
    // Bends one bone away from its rest pose, so a doll spawned without copying the pose would
    // fail the comparison below.
    knee.setLocalEulerAngles(Vec3(70, 0, 0));
    r.body->setVelocity(Vec3(0, 0, 8));
    r.frames(2);
    Constants::hurdle = true;
    r.frames(1);
    EXPECT_EQ(r.dolls(), 1);
    EXPECT_EQ(log.count("wheeeeee"), 1);
    EXPECT_FALSE(r.remy->activeSelf()) << "the animated rider hides";
    EXPECT_TRUE(r.logic->ragdollLaunched);
    Object* doll = r.engine.scene().find("char_ragDoll(Clone)");
    ASSERT_NE(doll, nullptr);
    // At 8 m/s the bike covers 0.2 m a frame, far more than this tolerance, so the doll must start
    // from the rider's current place.
    testing_support::expectNearVec3(doll->transform().position(), r.rider->transform().position(), 1e-4f);
    const Quat q = doll->transform().find(biker_logic_mecanim::kBones[8])->localRotation();
    // The absolute value is needed because q and -q are the same rotation. The limit allows about
    // half a degree of difference.
    EXPECT_GT(std::abs(glm::dot(q, knee.localRotation())), 0.99999f) << "the knee bent as the rider's";
    // A second hurdle in the same ride: still one.
    r.frames(5);
    // Lowering and raising the flag makes it a fresh hurdle, not just the old one held; the doll
    // count and the log must still stay at one.
    Constants::hurdle = false;
    r.frames(1);
    Constants::hurdle = true;
    r.frames(5);
    EXPECT_EQ(r.dolls(), 1);
    EXPECT_EQ(log.count("wheeeeee"), 1);
    // The restart puts the rider back (the respawn has cleared the hurdle), and the next
    // crash throws it again.
    Constants::hurdle = false;
    // The hurdle is lowered before the restart; left up, it would throw the rider again as soon as
    // the launch flag was cleared.
    r.hub->restartBike = true;
    r.frames(1);
    r.hub->restartBike = false;
    r.frames(1);
    EXPECT_EQ(r.dolls(), 0);
    EXPECT_TRUE(r.remy->activeSelf());
    EXPECT_FALSE(r.logic->ragdollLaunched);
    Constants::hurdle = true;
    r.frames(1);
    EXPECT_EQ(r.dolls(), 1) << "a new fall";
}

// The name given to the fixture becomes the bike object's name, and the behaviour looks for "bike"
// in it. "Bike" with a capital does not match.
TEST(Rider, OnlyABikeThrowsItsRider) {
    for (const char* name : {"trolley", "Bike", "cart"}) {
        Rider r(name);
        LogCapture log(r.engine);
        Constants::hurdle = true;
        r.frames(3);
        EXPECT_EQ(r.dolls(), 0) << name;
        EXPECT_EQ(log.count("wheeeeee"), 0);
        EXPECT_TRUE(r.remy->activeSelf());
    }
    // The hurdle flag is still up from the loop's last case; the constructor's reset lowers it, so
    // this rider also starts its ride before the hurdle.
    Rider r("my_bike_2");
    Constants::hurdle = true;
    r.frames(1);
    EXPECT_EQ(r.dolls(), 1) << "\"bike\" anywhere in the name";
}
