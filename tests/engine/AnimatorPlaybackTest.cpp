// The animator playing a controller: clips sampled between keys, the 2D blend of the base
// layer, layers over it by weight, one-shot trigger states that return, playback speed, and
// the IK pass (two-bone limbs with a pole, the head's look-at inside its cone). The figure is a
// small one made here: a hip, a knee and a foot, and a head.
#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestSupport.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/InverseKinematics.h"
#include "engine/core/ContentError.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFile.h"
#include "engine/render/RenderAssets.h"

using namespace engine;
using testing_support::TempDir;

namespace {

// The angle of the turn from one rotation to the other. q and -q are the same rotation, hence the
// absolute value, and a quaternion holds half the angle, hence the doubling: 90 degrees apart
// gives a dot of 0.707, acos 45, result 90. The clamp keeps a dot rounded just past 1 from making
// acos NaN.
float angleBetween(const Quat& a, const Quat& b) {
    return std::acos(std::clamp(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 0.0f, 1.0f)) * 2.0f * kRadToDeg;
}
// For directions the sign counts, so opposite vectors are 180 degrees apart. Neither may have zero
// length, as it could not be normalised.
float angleBetween(const Vec3& a, const Vec3& b) {
    return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)) * kRadToDeg;
}

// The tests address the layers by their order here: 1 is the trigger layer, 2 the override. The
// override starts at weight 0, so it stays out of the pose until a test raises it. The pole of the
// foot lies along +z, which makes forward the side the knee bends to.
const char* const kController = R"({"layers": [
  {"name": "Base", "blend": {"x": "lean", "y": "moveAlong", "motions": [
     {"clip": "A/still", "at": [0, 0]}, {"clip": "A/leanL", "at": [-1, 0]}, {"clip": "A/leanR", "at": [1, 0]},
     {"clip": "A/fwd", "at": [0, 1]}, {"clip": "A/back", "at": [0, -1]}]}},
  {"name": "Stunts", "weight": 1, "states": [{"trigger": "hop", "clip": "A/stunt", "fadeIn": 0.1, "fadeOut": 0.1}]},
  {"name": "Over", "weight": 0, "motion": "A/over"}],
 "humanoid": {"leftFoot": {"upper": "root/hip", "lower": "root/hip/knee", "end": "root/hip/knee/foot", "pole": [0, 0, 1]},
              "head": "root/head", "lookAtLimit": 50}})";

// Gives each test its own content folder, engine and figure, with the clips turning the hip about
// a different axis or by a different amount, so that the hip's rotation alone tells which motions
// were mixed and how strongly.
class Playback : public ::testing::Test {
protected:
    // The clips and the controller must be on disk and the folder overlaid before the controller
    // is asked for, since loading it resolves the clips it names.
    void SetUp() override {
        // A rotation key is time, then x, y and z in degrees. With a single key the clip is a
        // fixed pose, so its result does not depend on the time at which it is sampled.
        dir.write("A/still.json", R"({"rotations": {"root/hip": [[0, 0, 0, 0]]}})");
        dir.write("A/leanL.json", R"({"rotations": {"root/hip": [[0, 0, 0, 40]]}})");
        dir.write("A/leanR.json", R"({"rotations": {"root/hip": [[0, 0, 0, -40]]}})");
        dir.write("A/fwd.json", R"({"rotations": {"root/hip": [[0, 30, 0, 0]]}})");
        dir.write("A/back.json", R"({"rotations": {"root/hip": [[0, -30, 0, 0]]}})");
        dir.write("A/over.json", R"({"rotations": {"root/hip": [[0, 0, 90, 0]]}})");
        // Both keys are equal, so the pose stands still for the whole second and a change seen
        // during the stunt comes from the fades. It also lowers the hip from 1 to 0.8, which lets
        // a test follow the position apart from the rotation.
        dir.write("A/stunt.json", R"({"length": 1, "loop": false, "rotations": {"root/hip": [[0, 0, 0, -80], [1, 0, 0, -80]]},
                                      "positions": {"root/hip": [[0, 0, 0.8, 0], [1, 0, 0.8, 0]]}})");
        dir.write("A/controller.json", kController);
        e.content().addOverlay(dir.path());
        e.openEmptyScene();
        Object& fig = e.scene().createObject("fig");
        Object& root = e.scene().createObject("root");
        root.transform().setParent(&fig.transform(), false);
        // The leg hangs straight from a hip at height 1 to a foot at the origin, two bones of 0.5,
        // so the foot's world position in the clip's pose is zero.
        hip = make("hip", root.transform(), Vec3(0, 1, 0));
        knee = make("knee", *hip, Vec3(0, -0.5f, 0));
        foot = make("foot", *knee, Vec3(0, -0.5f, 0));
        head = make("head", root.transform(), Vec3(0, 1.5f, 0));
        animator = &fig.addComponent<Animator>();
        std::string error;
        auto c = e.animation().controller("A/controller", error);
        // A fatal failure in SetUp skips the test's body, so no test goes on without a controller.
        ASSERT_TRUE(c) << error;
        animator->setController(c);
    }
    Transform* make(const char* name, Transform& parent, Vec3 at) {
        Object& o = e.scene().createObject(name);
        o.transform().setParent(&parent, false);
        o.transform().setLocalPosition(at);
        return &o.transform();
    }
    // Steps the animation by hand in the order the IK needs: the clips set the pose, the
    // behaviours then state their goals, and the solve bends that pose toward them. The small
    // margin keeps rounding in the summed time from adding a step: 0.08 s at 0.02 makes four
    // steps, not five.
    void play(float seconds, float dt = 0.02f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) {
            e.animation().evaluate(e.scene(), dt);
            e.scene().runAnimatorIK();
            e.animation().solveIK(e.scene());
        }
    }
    // Compares the local rotation, the one the clips key, so a turn of a parent would not count.
    float hipAngleTo(Vec3 euler) const { return angleBetween(hip->localRotation(), eulerToQuat(euler)); }

    // Declared before the engine, and so destroyed after it: the folder is still there for as long
    // as the engine lives.
    TempDir dir;
    Engine e{EngineOptions{true}};
    // These point at things made in the engine's scene; the fixture does not delete them.
    Animator* animator = nullptr;
    Transform *hip = nullptr, *knee = nullptr, *foot = nullptr, *head = nullptr;
};

} // namespace

TEST(AnimationClip, SamplesBetweenKeysTheShortWayAndHoldsTheEnds) {
    const std::vector<RotationKey> r = {{0.0f, eulerToQuat(Vec3(0, 0, 0))}, {1.0f, eulerToQuat(Vec3(0, 90, 0))}, {2.0f, eulerToQuat(Vec3(0, 300, 0))}};
    struct Case { float t, yaw; };
    // From 90 to 300 is 210 degrees forward but 150 back, so half way at 1.5 is 90 - 75 = 15. The
    // times -1 and 3 lie outside the keys and take the first and the last one.
    for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{0.25f, 22.5f}, Case{0.5f, 45}, Case{1, 90}, Case{1.5f, 15}, Case{3, 300}}) {
        // 90 -> 300 goes back through 0, the short way round.
        EXPECT_LT(angleBetween(AnimationClip::sample(r, c.t), eulerToQuat(Vec3(0, c.yaw, 0))), 0.05f) << c.t;
    }
    const std::vector<PositionKey> p = {{0.0f, Vec3(0)}, {2.0f, Vec3(2, 4, -2)}};
    // Half a second is a quarter of the two between the keys, so a quarter of (2, 4, -2) is
    // expected.
    testing_support::expectNearVec3(AnimationClip::sample(p, 0.5f), Vec3(0.5f, 1, -0.5f), 1e-5f);
    testing_support::expectNearVec3(AnimationClip::sample(p, 9), Vec3(2, 4, -2), 1e-5f);
    AnimationClip loop;
    loop.length = 1.2f;
    // A clip loops unless told otherwise: 2.6 less two rounds of 1.2 leaves 0.2. With looping off
    // the time stops at the length instead.
    EXPECT_NEAR(loop.localTime(2.6f), 0.2f, 1e-5f);
    loop.loop = false;
    EXPECT_FLOAT_EQ(loop.localTime(2.6f), 1.2f);
}

TEST(AnimationClip, ABrokenClipOrControllerIsNamedByFileAndField) {
    struct Case { const char* file; const char* text; const char* expected; };
    // The expected text is the file followed by the path of the faulty field. In turn: a negative
    // length, a rotation key of three numbers instead of four, a key earlier than the one before
    // it (the second key is the one named), and a field the format does not know, which is an
    // error rather than ignored.
    const Case cases[] = {
        {"B/len.json", R"({"length": -1})", "B/len.json: /length"},
        {"B/key.json", R"({"rotations": {"root/hip": [[0, 1, 2]]}})", "B/key.json: /rotations/root/hip/0"},
        {"B/order.json", R"({"rotations": {"root/hip": [[1, 0, 0, 0], [0, 0, 0, 0]]}})", "B/order.json: /rotations/root/hip/1"},
        {"B/unknown.json", R"({"speed": 2})", "B/unknown.json: /speed"},
    };
    TempDir dir;
    for (const Case& c : cases) dir.write(c.file, c.text);
    // The controller itself is well formed but names a clip that does not exist, so the message
    // has to give both the field that refers to it and the clip's name.
    dir.write("B/ctl.json", R"({"layers": [{"name": "Base", "motion": "B/nothing"}]})");
    Engine e{EngineOptions{true}};
    e.content().addOverlay(dir.path());
    for (const Case& c : cases) {
        std::string error;
        std::string path(c.file);
        // Clips are asked for without their extension, so the five characters of ".json" are cut
        // off; the message still has them.
        EXPECT_FALSE(e.animation().clip(path.substr(0, path.size() - 5), error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(e.animation().controller("B/ctl", error));
    EXPECT_NE(error.find("B/ctl.json: /layers/0/motion"), std::string::npos) << error;
    EXPECT_NE(error.find("B/nothing"), std::string::npos) << error;
}

TEST(AnimatorController, TheTwoDBlendWeighsTheNearMotionsAndAddsUpToOne) {
    // The centre and one motion at each end of both axes, laid out like the base layer of the
    // fixture's controller.
    const std::vector<BlendMotion> cross = {{0, {0, 0}}, {1, {-1, 0}}, {2, {1, 0}}, {3, {0, 1}}, {4, {0, -1}}};
    // The expected weights follow the order of the motions above. At (0, -0.25) the point is a
    // quarter of the way from the centre to the last motion, giving 0.75 and 0.25. At (2, 0),
    // outside the motions, the nearest one gets the whole weight and none goes above 1.
    struct Case { Vec2 p; std::vector<float> w; };
    const Case cases[] = {
        {{0, 0}, {1, 0, 0, 0, 0}},    {{1, 0}, {0, 0, 1, 0, 0}},         {{-1, 0}, {0, 1, 0, 0, 0}},
        {{0.5f, 0}, {0.5f, 0, 0.5f, 0, 0}}, {{0, -0.25f}, {0.75f, 0, 0, 0, 0.25f}}, {{2, 0}, {0, 0, 1, 0, 0}},
    };
    // One vector serves all the calls, so weights left over from the case before would show as a
    // wrong result.
    std::vector<float> w;
    for (const Case& c : cases) {
        AnimatorController::blendWeights(cross, c.p, w);
        ASSERT_EQ(w.size(), 5u);
        for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(w[i], c.w[i], 1e-4f) << c.p.x << "," << c.p.y << " motion " << i;
    }
    // Off both axes several motions share the weight. The test fixes no single share here, just
    // that the sum is one, without which the blended pose would be too weak or too strong.
    AnimatorController::blendWeights(cross, Vec2(0.6f, 0.7f), w);
    float sum = 0;
    for (float v : w) sum += v;
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
}

TEST_F(Playback, TheBaseLayerBlendsByLeanAndMoveAlong) {
    struct Case { float lean, along; Vec3 euler; };
    // Half a lean gives half the clip's angle, -20 out of -40, and half a step backward gives -15
    // out of -30.
    for (const Case c : {Case{0, 0, {0, 0, 0}}, Case{1, 0, {0, 0, -40}}, Case{-1, 0, {0, 0, 40}}, Case{0.5f, 0, {0, 0, -20}},
                         Case{0, 1, {30, 0, 0}}, Case{0, -0.5f, {-15, 0, 0}}}) {
        animator->setFloat("lean", c.lean);
        animator->setFloat("moveAlong", c.along);
        // One step is enough, because the blend follows its parameters at once and the clips are
        // fixed poses.
        play(0.02f);
        EXPECT_LT(hipAngleTo(c.euler), 0.5f) << c.lean << " " << c.along;
    }
}

TEST_F(Playback, ALayerOverridesByItsWeight) {
    // With both parameters at 0 the base holds the hip unturned, so the angle seen is the layer's
    // 90 degrees times its weight: 45 at one half.
    for (float w : {0.0f, 0.5f, 1.0f}) {
        animator->setLayerWeight(2, w);
        play(0.02f);
        EXPECT_LT(hipAngleTo(Vec3(0, 90 * w, 0)), 0.5f) << w;
    }
}

TEST_F(Playback, ATriggerPlaysItsStateOnceAndReturns) {
    animator->setTrigger("hop");
    // The steps of this test add up: 0.02 s, then 0.1 where the fade in ends, 0.5 in the middle of
    // the clip, and 1.1, past its length of 1.
    play(0.02f);
    ASSERT_TRUE(animator->playingState(1));
    EXPECT_EQ(animator->playingState(1)->trigger, "hop");
    // Asking for the trigger would also use it up, so a true here would mean the stunt could start
    // a second time.
    EXPECT_FALSE(animator->consumeTrigger("hop")) << "the state took the trigger up";
    play(0.08f);
    EXPECT_GT(hipAngleTo(Vec3(0)), 30.0f) << "fading in";
    play(0.4f);
    EXPECT_LT(hipAngleTo(Vec3(0, 0, -80)), 0.5f) << "the stunt's pose in the middle";
    EXPECT_NEAR(hip->localPosition().y, 0.8f, 1e-4f) << "and its position";
    play(0.6f);
    EXPECT_FALSE(animator->playingState(1)) << "done after the clip's second";
    EXPECT_LT(hipAngleTo(Vec3(0)), 0.5f) << "back to the base layer";
    // No clip of the base layer keys the hip's position, so the height of 1 has to be put back
    // from the pose the figure had before the stunt.
    EXPECT_NEAR(hip->localPosition().y, 1.0f, 1e-4f) << "where it was put";
}

TEST_F(Playback, PlaybackSpeedScalesTheClock) {
    struct Case { float speed; float after; bool playing; };
    // The state lasts one second of clip time, which is the time played times the speed: 0.6 at
    // speed 2 is 1.2 and over, 1.6 at half speed is 0.8 and still going, 2.1 is 1.05 and over.
    for (const Case c : {Case{1, 0.6f, true}, Case{2, 0.6f, false}, Case{0.5f, 1.6f, true}, Case{0.5f, 2.1f, false}}) {
        animator->speed = c.speed;
        animator->setTrigger("hop");
        play(c.after);
        EXPECT_EQ(animator->playingState(1) != nullptr, c.playing) << "speed " << c.speed << " after " << c.after << " s";
        // Lets the state run out before the next case sets the trigger again; even at half speed
        // three seconds cover 1.5 of the clip.
        play(3.0f);
    }
}

TEST(TwoBoneIK, ReachesAReachableGoalBendingTowardThePole) {
    // A leg: hip, knee, foot straight down; one metre long.
    const Vec3 a(0, 1, 0), b(0, 0.5f, 0), c(0, 0, 0);
    struct Case { Vec3 target, pole; };
    // The goals lie less than the leg's one metre from the hip. The first two share a goal and
    // differ in the pole, so the knee must change sides. In the fourth the goal is straight below
    // the hip, along the leg itself, and the pole alone decides where the knee goes.
    const Case cases[] = {
        {{0, 0.3f, 0.3f}, {0, 0.5f, 5}},  {{0, 0.3f, 0.3f}, {0, 0.5f, -5}}, {{0.4f, 0.4f, 0.1f}, {0, 0.5f, 5}},
        {{0, 0.05f, 0}, {3, 0.5f, 0}},     {{-0.2f, 0.6f, -0.3f}, {0, 0, 4}},
    };
    for (const Case& k : cases) {
        Quat upper(1, 0, 0, 0), lower(1, 0, 0, 0);
        ik::solveTwoBone(a, b, c, k.target, k.pole, upper, lower);
        // Both results are turns applied to the bones as they stood at the start. The lower one is
        // complete in itself and is not multiplied onto the upper one.
        const Vec3 knee = a + upper * (b - a);
        const Vec3 end = knee + lower * (c - b);
        EXPECT_LT(glm::length(end - k.target), 0.01f) << k.target.x << "," << k.target.y << "," << k.target.z;
        EXPECT_NEAR(glm::length(knee - a), 0.5f, 1e-4f);
        EXPECT_NEAR(glm::length(end - knee), 0.5f, 1e-4f);
        // The knee stands out of the hip-foot line on the pole's side.
        const Vec3 line = glm::normalize(k.target - a);
        // Taking away the part along the hip-foot line leaves how far the knee stands out from it.
        // The same is done for the pole, so that the two can be compared as directions; a dot
        // above 0.99 allows about 8 degrees between them.
        const Vec3 out = (knee - a) - line * glm::dot(knee - a, line);
        const Vec3 toPole = (k.pole - a) - line * glm::dot(k.pole - a, line);
        EXPECT_GT(glm::dot(glm::normalize(out), glm::normalize(toPole)), 0.99f);
    }
    // Out of reach: the leg points straight at the goal.
    Quat upper(1, 0, 0, 0), lower(1, 0, 0, 0);
    // The goal is three metres ahead of the hip. The leg has to stretch out toward it and keep its
    // length of one metre, without stretching the bones.
    ik::solveTwoBone(a, b, c, Vec3(0, 1, 3), Vec3(0, 5, 0), upper, lower);
    const Vec3 end = a + upper * (b - a) + lower * (c - b);
    EXPECT_LT(angleBetween(end - a, Vec3(0, 0, 1)), 1.0f);
    EXPECT_NEAR(glm::length(end - a), 1.0f, 1e-3f);
}

// An arm out of reach of its goal: the collarbone brings the shoulder toward it, no further
// than its limit, and leaves it alone while the hand reaches on its own.
TEST(CollarboneReach, TheShoulderComesTowardAGoalTheArmCannotReach) {
    TempDir dir;
    // The clip keys the collarbone at zero, so the turn measured below comes from the reach alone.
    dir.write("C/still.json", R"({"rotations": {"root/clav": [[0, 0, 0, 0]]}})");
    dir.write("C/controller.json", R"({"layers": [{"name": "Base", "motion": "C/still"}],
      "humanoid": {"rightHand": {"upper": "root/clav/arm", "lower": "root/clav/arm/fore", "end": "root/clav/arm/fore/hand",
                                 "pole": [0, -1, 0], "reach": "root/clav", "reachLimit": 30}}})");
    // Here the reach limit of 120 degrees is what gets refused, and the message names that field.
    dir.write("C/bad.json", R"({"layers": [{"name": "Base", "motion": "C/still"}],
      "humanoid": {"rightHand": {"upper": "a", "lower": "b", "end": "c", "reach": "d", "reachLimit": 120}}})");
    Engine e{EngineOptions{true}};
    e.content().addOverlay(dir.path());
    std::string error;
    EXPECT_FALSE(e.animation().controller("C/bad", error));
    EXPECT_NE(error.find("C/bad.json: /humanoid/rightHand/reachLimit"), std::string::npos) << error;

    e.openEmptyScene();
    // A collarbone 15 cm long at the chest, then an arm of 0.3 + 0.3 m, all along +x.
    Object& fig = e.scene().createObject("fig");
    auto make = [&](const char* name, Transform& parent, Vec3 at) {
        Object& o = e.scene().createObject(name);
        o.transform().setParent(&parent, false);
        o.transform().setLocalPosition(at);
        return &o.transform();
    };
    Transform* root = make("root", fig.transform(), Vec3(0.0f));
    Transform* clav = make("clav", *root, Vec3(0.0f));
    Transform* arm = make("arm", *clav, Vec3(0.15f, 0, 0));
    // The inner call makes the forearm, which completes the chain of names the controller refers
    // to. Stretched out, the hand is 0.75 from the chest.
    Transform* hand = make("hand", *make("fore", *arm, Vec3(0.3f, 0, 0)), Vec3(0.3f, 0, 0));
    Animator& animator = fig.addComponent<Animator>();
    auto c = e.animation().controller("C/controller", error);
    ASSERT_TRUE(c) << error;
    animator.setController(c);
    // States the goal anew in each IK pass, so a goal changed between two frames holds from the
    // next frame on.
    struct Goal : Behaviour {
        Animator* a = nullptr;
        Vec3 at{0.0f};
        void onAnimatorIK(int) override {
            a->setIKPosition(AvatarIKGoal::RightHand, at);
            a->setIKPositionWeight(AvatarIKGoal::RightHand, 1);
        }
    };
    Goal& goal = fig.addComponent<Goal>();
    goal.a = &animator;
    // A collarbone of 0 or more is the exact turn expected, in degrees. A negative one says that
    // it must turn, by more than 1 and less than its limit of 30.
    struct Case { Vec3 goal; bool reached; float collarbone; };
    const Case cases[] = {
        {{0.45f, 0.0f, 0.3f}, true, 0.0f},   // within the arm's reach: the collarbone stays
        {{0.15f, 0.0f, 0.65f}, true, -1.0f},  // 5 cm beyond it: the shoulder comes forward
        {{0.15f, 0.0f, 1.5f}, false, 30.0f},  // far out: the collarbone at its limit
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.goal.z);
        goal.at = k.goal;
        // A whole frame is needed, because the goal reaches the animator through the behaviour's
        // IK hook.
        e.frame(1 / 60.0f);
        // The parents of the collarbone are not turned, so its world rotation is its own turn.
        const float turned = angleBetween(clav->rotation(), Quat(1, 0, 0, 0));
        if (k.reached) {
            EXPECT_LT(glm::length(hand->position() - k.goal), 0.01f);
        } else {
            // Measured from where the shoulder is now, since the collarbone has moved it.
            EXPECT_LT(angleBetween(hand->position() - arm->position(), k.goal - arm->position()), 1.0f) << "pointing at it";
        }
        if (k.collarbone >= 0.0f) {
            EXPECT_NEAR(turned, k.collarbone, 0.1f);
        } else {
            EXPECT_GT(turned, 1.0f);
            EXPECT_LT(turned, 30.0f);
        }
        // The collarbone starts at the origin, so the distance of the arm from there is the
        // collarbone's length.
        EXPECT_NEAR(glm::length(arm->position()), 0.15f, 1e-4f) << "the collarbone keeps its length";
    }
}

TEST(LookAt, TurnsNoFurtherThanTheCone) {
    const Vec3 ahead(0, 0, 1);
    struct Case { Vec3 to; float limit, turned; };
    // A target straight behind has no single nearest side, yet the look must still turn by the
    // full 50. (0.2, 0, 1) is 11.31 degrees off, inside the cone, and is reached exactly; (0, 1,
    // 0.2) is about 79 degrees up and stops at 30.
    for (const Case c : {Case{{0, 0, -1}, 50, 50}, Case{{1, 0, 0}, 50, 50}, Case{{0.2f, 0, 1}, 50, 11.31f}, Case{{0, 1, 0.2f}, 30, 30}}) {
        const Quat q = ik::limitedLook(ahead, c.to, c.limit);
        EXPECT_NEAR(angleBetween(q * ahead, ahead), c.turned, 0.05f);
        // Always toward the target, never away.
        EXPECT_LT(angleBetween(q * ahead, c.to), angleBetween(ahead, c.to) + 1e-3f);
    }
}

TEST_F(Playback, TheIKPassAfterTheBehavioursPutsTheFootOnItsGoalAndTheHeadInItsCone) {
    // Passes its fields on to the animator in each IK pass, so the test changes a field and runs a
    // frame to see the effect.
    struct Goals : Behaviour {
        Animator* a = nullptr;
        Vec3 foot{0.0f}, look{0.0f};
        float weight = 1, lookWeight = 1;
        void onAnimatorIK(int) override {
            a->setIKPosition(AvatarIKGoal::LeftFoot, foot);
            a->setIKPositionWeight(AvatarIKGoal::LeftFoot, weight);
            a->setIKRotation(AvatarIKGoal::LeftFoot, angleAxis(30, Vec3(1, 0, 0)));
            a->setIKRotationWeight(AvatarIKGoal::LeftFoot, weight);
            a->setLookAtPosition(look);
            a->setLookAtWeight(lookWeight);
        }
    };
    Goals& g = animator->object().addComponent<Goals>();
    g.a = animator;
    // About 0.76 from the hip, within the leg's length of one metre, so the foot can get there
    // with the knee bent.
    g.foot = Vec3(0, 0.3f, 0.3f);
    g.look = Vec3(0, 1.5f, -5); // behind the head
    e.frame(1 / 60.0f);         // the engine's own frame: animators, the behaviours' IK pass, the solve
    EXPECT_LT(glm::length(foot->position() - g.foot), 0.01f);
    EXPECT_GT(knee->position().z, 0.05f) << "the knee bends forward, toward its pole";
    EXPECT_LT(angleBetween(foot->rotation(), angleAxis(30, Vec3(1, 0, 0))), 0.1f);
    EXPECT_NEAR(angleBetween(head->forward(), Vec3(0, 0, 1)), 50.0f, 0.1f) << "no further than the cone";

    g.weight = 0.5f;
    g.lookWeight = 0.35f;
    g.look = Vec3(5, 1.5f, 5);
    e.frame(1 / 60.0f);
    EXPECT_LT(glm::length(foot->position() - Vec3(0, 0.15f, 0.15f)), 0.01f) << "half way from the clip's foot";
    // The target is 45 degrees to the side, inside the cone of 50, so the weight alone shortens
    // the turn, to 15.75 degrees.
    EXPECT_NEAR(angleBetween(head->forward(), Vec3(0, 0, 1)), 45.0f * 0.35f, 0.2f);

    // With the goals switched off the foot is back at the origin, which shows that the solve
    // starts from the clip's pose and not from the result of the frame before.
    g.weight = 0;
    g.lookWeight = 0;
    e.frame(1 / 60.0f);
    EXPECT_LT(glm::length(foot->position()), 1e-4f) << "weight 0 leaves the clip's pose";
}

TEST(MeshFile, ASkinnedMeshFileLoadsAndABrokenOneIsNamed) {
    TempDir dir;
    // A triangle of three vertices on two bones, with four bone numbers and four weights to a
    // vertex. The last vertex has the weights 1 and 1, which add up to two, so loading must halve
    // them.
    const std::string ok = R"({"positions": [0,0,0, 1,0,0, 0,1,0], "normals": [0,0,-1, 0,0,-1, 0,0,-1], "uvs": [0,0, 1,0, 0,1],
      "boneNames": ["a", "b"], "inverseBindPoses": [[1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1], [1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-1,0,1]],
      "bones": [0,0,0,0, 1,0,0,0, 0,1,0,0], "weights": [1,0,0,0, 1,0,0,0, 1,1,0,0],
      "submeshes": [{"name": "one", "indices": [0, 1, 2]}, {"name": "two", "indices": [2, 1, 0]}]})";
    dir.write("Meshes/ok.json", ok);
    // There is one bind pose, so bone 0 is the only valid number and the 3 is out of range.
    dir.write("Meshes/bone.json", R"({"positions": [0,0,0], "normals": [0,1,0], "inverseBindPoses": [[1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1]],
      "bones": [3,0,0,0], "weights": [1,0,0,0], "submeshes": [{"indices": []}]})");
    // A single vertex, so the index 4 in the third place points past the end.
    dir.write("Meshes/index.json", R"({"positions": [0,0,0], "normals": [0,1,0], "submeshes": [{"indices": [0, 0, 4]}]})");
    Engine e{EngineOptions{true}};
    e.content().addOverlay(dir.path());
    std::string error;
    auto m = e.renderAssets().mesh("Meshes/ok", error);
    ASSERT_TRUE(m) << error;
    EXPECT_TRUE(m->skinned());
    EXPECT_EQ(m->submeshCount(), 2);
    // The submeshes share one index list, so the second starts after the three indices of the
    // first.
    EXPECT_EQ(m->submesh(1).firstIndex, 3u);
    EXPECT_FLOAT_EQ(m->skin[2].weights[0], 0.5f) << "weights are made to add up to one";
    EXPECT_FALSE(e.renderAssets().mesh("Meshes/bone", error));
    EXPECT_NE(error.find("Meshes/bone.json: /bones/0"), std::string::npos) << error;
    EXPECT_FALSE(e.renderAssets().mesh("Meshes/index", error));
    EXPECT_NE(error.find("Meshes/index.json: /submeshes/0/indices/2"), std::string::npos) << error;
    EXPECT_FALSE(e.renderAssets().mesh("Meshes/none", error));
    EXPECT_NE(error.find("Meshes/none.json"), std::string::npos) << error;
}

TEST(MeshBuilder, ALimbTapersEndToEndWithItsFacesOutward) {
    Mesh m;
    MeshBuilder b(m);
    b.limb(0.08f, 0.05f, 0.5f, 10, 4, 3);
    b.finish();
    // The limb is centred on the origin along y, so its length of 0.5 runs from -0.25 to 0.25,
    // with the wider end at the bottom.
    EXPECT_NEAR(m.boundsMin().y, -0.25f, 1e-4f);
    EXPECT_NEAR(m.boundsMax().y, 0.25f, 1e-4f);
    EXPECT_NEAR(m.boundsMax().x, 0.08f, 1e-3f) << "the wide end";
    float topWidth = 0, rings = 0;
    for (const Vertex& v : m.vertices) {
        if (v.position.y > 0.19f) topWidth = std::max(topWidth, std::abs(v.position.x));
        // Looks along the +x side, away from both ends, for vertices between them. Without such
        // rings the middle of the limb would be one straight stretch that could not bend with its
        // bones.
        if (std::abs(v.position.y) < 0.12f && std::abs(v.position.z) < 1e-4f && v.position.x > 0) ++rings;
    }
    EXPECT_NEAR(topWidth, 0.05f, 1e-3f) << "the narrow end";
    EXPECT_GE(rings, 2) << "rings along the middle, for the skin to bend";
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vertex &p = m.vertices[m.indices[i]], &q = m.vertices[m.indices[i + 1]], &r = m.vertices[m.indices[i + 2]];
        // The triangles are wound so that this product points inward, which is why the checks
        // below use its negative.
        const Vec3 cross = glm::cross(q.position - p.position, r.position - p.position);
        // A triangle without area has no facing to check.
        if (glm::length(cross) < 1e-9f) continue;
        const Vec3 centre = (p.position + q.position + r.position) / 3.0f;
        // The direction from the axis to the face's centre stands for outward. The height enters
        // at a hundredth, so it hardly matters on the sides but decides for faces at the ends,
        // close to the axis.
        EXPECT_GT(glm::dot(-cross, Vec3(centre.x, 0, centre.z) + Vec3(0, centre.y, 0) * 0.01f), 0.0f) << "face " << i / 3;
        // The vertex normals must agree with the winding too, or a face could be visible and yet
        // lit from its wrong side.
        EXPECT_GT(glm::dot(-cross, p.normal + q.normal + r.normal), 0.0f) << "face " << i / 3;
    }
}

TEST(Animator, ABoneTheFigureLacksIsLeftOutAndTheRestPlays) {
    TempDir dir;
    // The figure below has no tail, so one of the two tracks finds no bone.
    dir.write("C/clip.json", R"({"rotations": {"root/hip": [[0, 0, 0, 30]], "root/tail": [[0, 10, 0, 0]]}})");
    dir.write("C/controller.json", R"({"layers": [{"name": "Base", "motion": "C/clip"}]})");
    Engine e{EngineOptions{true}};
    e.content().addOverlay(dir.path());
    e.openEmptyScene();
    Object& fig = e.scene().createObject("fig");
    Object& root = e.scene().createObject("root");
    root.transform().setParent(&fig.transform(), false);
    Object& hip = e.scene().createObject("hip");
    hip.transform().setParent(&root.transform(), false);
    // The bone paths start below the object that carries the animator, so "root/hip" is looked up
    // from there.
    auto& a = fig.addComponent<Animator>();
    std::string error;
    a.setController(e.animation().controller("C/controller", error));
    ASSERT_TRUE(a.controller()) << error;
    // The animator is stepped directly, without the system or an IK pass, as the clip's pose is
    // what counts here.
    a.evaluate(0.02f);
    ASSERT_EQ(a.missingBones().size(), 1u);
    // The missing bone is listed by its full path, as the clip writes it.
    EXPECT_EQ(a.missingBones()[0], "root/tail");
    EXPECT_LT(angleBetween(hip.transform().localRotation(), eulerToQuat(Vec3(0, 0, 30))), 0.1f);
}
