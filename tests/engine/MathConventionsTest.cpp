#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/core/Math.h"

using namespace engine;

namespace {

void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) { testing_support::expectNearVec3(a, b, eps); }

} // namespace

TEST(MathConventions, PositiveTurnsFollowTheAgreedAxes) {
    // About y: +z toward +x (a right turn seen from above).
    expectNear(angleAxis(90, {0, 1, 0}) * Vec3(0, 0, 1), {1, 0, 0});
    // About x: +z toward -y (nose down), so -10 degrees lifts the nose.
    expectNear(angleAxis(90, {1, 0, 0}) * Vec3(0, 0, 1), {0, -1, 0});
    EXPECT_GT((eulerToQuat({-10, 0, 0}) * Vec3(0, 0, 1)).y, 0.0f);
    // About z: +x toward +y.
    expectNear(angleAxis(90, {0, 0, 1}) * Vec3(1, 0, 0), {0, 1, 0});
}

TEST(MathConventions, EulerAppliesRollThenPitchThenYaw) {
    const Vec3 e(20, 30, 40);
    const Quat expected = angleAxis(30, {0, 1, 0}) * angleAxis(20, {1, 0, 0}) * angleAxis(40, {0, 0, 1});
    const Quat q = eulerToQuat(e);
    EXPECT_NEAR(std::abs(glm::dot(q, expected)), 1.0f, 1e-5f);
}

TEST(MathConventions, EulerReadsBackInZeroTo360) {
    struct Case { Vec3 in, out; };
    const Case cases[] = {
        {{-10, 0, 0}, {350, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{10, 370, -5}, {10, 10, 355}},
        {{45, 135, 60}, {45, 135, 60}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        expectNear(quatToEuler(eulerToQuat(c.in)), c.out, 1e-2f);
    }
}

TEST(MathConventions, LerpAngleTakesTheShortWayAndClamps) {
    EXPECT_NEAR(lerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(lerpAngle(10, 350, 0.5f), 0.0f, 1e-4f);
    EXPECT_NEAR(lerpAngle(0, 90, 3.0f), 90.0f, 1e-4f);
    EXPECT_NEAR(lerpAngle(0, 90, 0.06f), 5.4f, 1e-4f);
}
