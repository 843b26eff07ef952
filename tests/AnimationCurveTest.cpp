// Animation curves (Hermite keys, clamped outside), the bike's default steering limit, the
// animator's state, and content files for curves and wheel settings.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Animator.h"
#include "engine/physics/WheelCollider.h"
#include "game/bike/bicycle_code.h"

using namespace engine;
using testing_support::TempDir;

TEST(AnimationCurve, EvaluatesCubicHermiteSegmentsWithTheirTangents) {
    // A key is time, value, in-tangent and out-tangent. The curve has to sort them by time, which
    // the next check confirms.
    const AnimationCurve c({{2, 1, 0, 3}, {0, 0, 0, 2}, {4, 5, -1, 0}}); // given out of order
    ASSERT_EQ(c.keys().front().time, 0.0f);
    // Between keys 0 and 2: p0 0, m0 2, p1 1, m1 0 over a span of 2, at u = 0.25.
    const float u = 0.25f, span = 2.0f;
    // The tangent is multiplied by the span because the basis works in u, not in seconds. The p0
    // and m1 terms are left out, both being 0. Here 0.140625 * 2 * 2 + 0.15625 * 1 = 0.71875.
    const float expected = (u * u * u - 2 * u * u + u) * span * 2 + (-2 * u * u * u + 3 * u * u) * 1;
    EXPECT_NEAR(c.evaluate(0.5f), expected, 1e-6f);
    EXPECT_FLOAT_EQ(c.evaluate(2.0f), 1.0f);
    // The out-tangent of the middle key starts the next segment: slope 3 just after t = 2.
    EXPECT_NEAR((c.evaluate(2.001f) - c.evaluate(2.0f)) / 0.001f, 3.0f, 0.02f);
    // The step just before the last key must show that key's in-tangent, -1; the tolerance allows
    // for the bend within the step.
    EXPECT_NEAR((c.evaluate(4.0f) - c.evaluate(3.999f)) / 0.001f, -1.0f, 0.02f);
    EXPECT_FLOAT_EQ(c.evaluate(-3.0f), 0.0f) << "clamped before the first key";
    EXPECT_FLOAT_EQ(c.evaluate(40.0f), 5.0f) << "clamped after the last key";
    // With no keys the curve reads 0, and with a single key it reads that key's value at any time,
    // even before it.
    EXPECT_FLOAT_EQ(AnimationCurve().evaluate(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(AnimationCurve({{1, 7}}).evaluate(-1.0f), 7.0f);
}

TEST(AnimationCurve, TheBikesSteeringLimitFollowsItsFormula) {
    const game::bicycle_code bike;
    for (float speed : {-5.0f, 0.0f, 10.0f, 25.0f, 50.0f, 80.0f, 100.0f, 130.0f}) {
        const float u = std::clamp(speed / 100.0f, 0.0f, 1.0f);
        // The limit eases from 20 at standstill to 1 at speed 100: at 50, u is 0.5, the bracket is
        // 0.5 and the limit 10.5. Speeds of -5 and 130 check that both ends hold flat.
        EXPECT_NEAR(bike.wheelbarRestrictCurve.evaluate(speed), 20 - 19 * (3 * u * u - 2 * u * u * u), 1e-4f) << speed;
    }
}

TEST(Animator, HoldsParametersLayersAndTriggers) {
    Engine engine;
    engine.openEmptyScene();
    auto& a = engine.scene().createObject("figure").addComponent<Animator>();
    // Declares the names, with each parameter false until it is set.
    a.setBools({"race", "idle"});
    EXPECT_TRUE(a.hasParameter("race"));
    EXPECT_FALSE(a.getBool("race"));
    a.setBool("race", true);
    a.setFloat("speed", 2.5f);
    a.setInteger("pose", 3);
    EXPECT_TRUE(a.getBool("race"));
    EXPECT_FLOAT_EQ(a.getFloat("speed"), 2.5f);
    EXPECT_EQ(a.getInteger("pose"), 3);
    // A parameter that was never set reads as 0 rather than failing.
    EXPECT_FLOAT_EQ(a.getFloat("never"), 0.0f);
    a.setTrigger("jump");
    EXPECT_TRUE(a.consumeTrigger("jump"));
    EXPECT_FALSE(a.consumeTrigger("jump")) << "taken up once";
    a.setTrigger("jump");
    // Resetting withdraws a trigger that is still waiting, so the consume after it finds nothing.
    a.resetTrigger("jump");
    EXPECT_FALSE(a.consumeTrigger("jump"));
    EXPECT_FLOAT_EQ(a.getLayerWeight(0), 1.0f);
    // Setting layer 2 when only the base exists makes the layers up to it, three in all, and the
    // skipped layer 1 gets weight 0.
    a.setLayerWeight(2, 0.4f);
    EXPECT_EQ(a.layerCount(), 3);
    EXPECT_FLOAT_EQ(a.getLayerWeight(1), 0.0f);
    EXPECT_FLOAT_EQ(a.getLayerWeight(2), 0.4f);
    a.setLayerWeight(0, 0.0f);
    EXPECT_FLOAT_EQ(a.getLayerWeight(0), 1.0f) << "the base layer always weighs 1";
    // Weights above 1 are cut to 1.
    a.setLayerWeight(1, 7.0f);
    EXPECT_FLOAT_EQ(a.getLayerWeight(1), 1.0f);
}

TEST(PhysicsContent, CurvesAndWheelSettingsReadFromContentAndBadOnesAreNamed) {
    TempDir dir;
    // The curve mixes keys of two numbers with one of four, so both forms must be accepted.
    dir.write("Resources/Good.json", R"({"name": "w", "components": [
        {"type": "WheelCollider", "radius": 0.34, "suspensionSpring": {"spring": 4600, "damper": 500},
         "sidewaysFriction": {"stiffness": 0.5}},
        {"type": "bicycle_code", "wheelbarRestrictCurve": [[0, 30], [50, 10, -1, -1], [100, 2]]}]})");
    dir.write("Resources/BadSpring.json", R"({"name": "w", "components": [
        {"type": "WheelCollider", "suspensionSpring": {"springs": 4600}}]})");
    dir.write("Resources/BadCurve.json", R"({"name": "w", "components": [
        {"type": "bicycle_code", "wheelbarRestrictCurve": [[0, 30], [50]]}]})");
    dir.write("Resources/BadBox.json", R"({"name": "w", "components": [{"type": "BoxCollider", "size": [1, 2]}]})");
    Engine engine;
    engine.content().setBase(dir.path());
    engine.openEmptyScene();
    Object* good = engine.instantiate("Good");
    ASSERT_NE(good, nullptr);
    auto* wheel = good->getComponent<WheelCollider>();
    EXPECT_FLOAT_EQ(wheel->suspensionSpring.spring, 4600);
    EXPECT_FLOAT_EQ(wheel->suspensionSpring.targetPosition, 0.5f) << "left out: the default";
    EXPECT_FLOAT_EQ(wheel->sidewaysFriction.stiffness, 0.5f);
    // Giving stiffness alone must not wipe the other friction values: each field left out keeps
    // its default.
    EXPECT_FLOAT_EQ(wheel->sidewaysFriction.extremumSlip, 0.2f);
    // Exactly at a key the curve gives the key's value, whatever its tangents.
    EXPECT_FLOAT_EQ(good->getComponent<game::bicycle_code>()->wheelbarRestrictCurve.evaluate(50), 10.0f);
    struct Case { const char* file; const char* path; };
    // The paths lead to the offending spot, counting from 0: wheelbarRestrictCurve/1 is the second
    // key, [50], which has no value. For the box it is the whole size, two numbers long.
    for (Case c : {Case{"BadSpring", "/components/0/suspensionSpring/springs"}, Case{"BadCurve", "/components/0/wheelbarRestrictCurve/1"},
                   Case{"BadBox", "/components/0/size"}}) {
        // Errors pile up over the loop, so each file is measured against the count before it and
        // must add exactly one.
        const size_t before = engine.contentErrors().size();
        EXPECT_EQ(engine.instantiate(c.file), nullptr) << c.file;
        ASSERT_EQ(engine.contentErrors().size(), before + 1) << c.file;
        const std::string& msg = engine.contentErrors().back();
        EXPECT_NE(msg.find(std::string(c.file) + ".json"), std::string::npos) << msg;
        EXPECT_NE(msg.find(c.path), std::string::npos) << msg;
    }
}
