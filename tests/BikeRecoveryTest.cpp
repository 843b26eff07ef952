// A stranded bike on the first course: ridden off the edge of the ground, lying upside down
// after a checkpoint, or on its side, it stands upright and rideable again within 3 s, with a
// notice on screen; a bike thrown down by a hurdle is left to the crash and the fail menu.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Gui.h"
#include "engine/physics/WheelCollider.h"
#include "game/bike/bicycle_code.h"
#include "game/ride/BikeRecovery.h"
#include "game/state/Constants.h"

using namespace engine;
using game::Constants;

namespace {

class StrandedBike : public ::testing::Test {
protected:
    void SetUp() override {
        Constants::resetToLaunch();
        Constants::currentlevel = 1;
        engine.openScene(1);
        frames(2);
        bike = engine.scene().findWithTag("Player");
        ASSERT_NE(bike, nullptr);
        body = bike->getComponent<Rigidbody>();
        recovery = bike->getComponent<game::BikeRecovery>();
        ASSERT_NE(recovery, nullptr) << "the bike carries its recovery";
        auto* code = bike->getComponent<game::bicycle_code>();
        front = code->coll_frontWheel.get();
        rear = code->coll_rearWheel.get();
        start = body->position();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(1 / 60.0f);
    }
    void lay(const Vec3& at, const Vec3& euler, float speed = 0) {
        bike->transform().setPositionAndRotation(at, eulerToQuat(euler));
        engine.frame(Time::fixedDeltaTime);
        body->setVelocity(bike->transform().forward() * speed);
        body->setAngularVelocity(Vec3(0.0f));
    }
    float up() const { return (body->rotation() * Vec3(0, 1, 0)).y; }
    float heading() const {
        const Vec3 f = body->rotation() * Vec3(0, 0, 1);
        return std::atan2(f.x, f.z) * kRadToDeg;
    }
    bool standing() const { return onItsWheels() && glm::length(body->velocity()) < 0.5f; }
    bool noticeShown(const std::string& text) {
        for (const GuiLabel& l : engine.gui().labels())
            if (l.text == text) return true;
        return false;
    }
    bool onItsWheels() const { return up() > 0.97f && front->isGrounded() && rear->isGrounded(); }
    // Frames until the bike is upright on both wheels again and stays so for a third of a
    // second (looked for over 3 s); -1 when it does not.
    int framesToStand() {
        int steady = 0;
        for (int f = 0; f < 180; ++f) {
            frames(1);
            steady = onItsWheels() ? steady + 1 : 0;
            if (steady == 20) return f - 19;
        }
        return -1;
    }
    // Pedals off from where it stands: upright, away and quick.
    void ridesOff() {
        const Vec3 from = body->position();
        Constants::accel = true;
        frames(180);
        Constants::accel = false;
        EXPECT_GT(glm::length(body->velocity()) * 3.6f, 12.0f) << "rideable again";
        EXPECT_GT(glm::length(body->position() - from), 8.0f);
        EXPECT_GT(up(), 0.97f);
    }

    Engine engine;
    Object* bike = nullptr;
    Rigidbody* body = nullptr;
    game::BikeRecovery* recovery = nullptr;
    WheelCollider* front = nullptr;
    WheelCollider* rear = nullptr;
    Vec3 start{0.0f};
};

} // namespace

TEST_F(StrandedBike, RiddenOffTheEdgeOfTheGroundItIsBackAtTheStartWithinThreeSeconds) {
    // The ground ends at z = -50, behind the start; rolling backwards off it at 20 km/h.
    lay(Vec3(0, 0.02f, -46), Vec3(0, 180, 0), 20 / 3.6f);
    int offTheEdge = -1, back = -1;
    for (int f = 0; f < 300 && back < 0; ++f) {
        frames(1);
        if (offTheEdge < 0 && body->position().y < -0.5f) offTheEdge = f;
        if (recovery->recoveries() > 0) back = f;
    }
    ASSERT_GE(offTheEdge, 0) << "it went over the edge";
    ASSERT_GE(back, 0) << "still falling at y " << body->position().y;
    EXPECT_LT(back - offTheEdge, 150) << "within 2.5 s of leaving the ground";
    frames(1);
    EXPECT_TRUE(noticeShown("Back at the start"));
    frames(40);
    EXPECT_TRUE(standing());
    EXPECT_LT(glm::length(body->position() - start), 0.3f);
    EXPECT_NEAR(heading(), 0.0f, 1.0f) << "facing down the road again";
    EXPECT_EQ(recovery->recoveries(), 1);
    ridesOff();
    frames(60);
    EXPECT_FALSE(recovery->showingNotice()) << "the notice goes away";
}

TEST_F(StrandedBike, UpsideDownAfterACheckpointItIsBackAtThatCheckpointWithinThreeSeconds) {
    Constants::accel = true;
    for (int f = 0; f < 60 * 20 && body->position().z < 55; ++f) frames(1);
    Constants::accel = false;
    ASSERT_EQ(Constants::checkpointcounter, 1) << "past the first checkpoint";
    const Vec3 here = body->position();
    lay(here + Vec3(0, 1.2f, 0), Vec3(0, 20, 180));
    frames(30);
    ASSERT_LT(up(), -0.9f) << "it lies upside down";
    const int f = framesToStand();
    ASSERT_GE(f, 0) << "still stranded";
    EXPECT_LT(f, 150);
    EXPECT_TRUE(noticeShown("Back at the last checkpoint"));
    // The first checkpoint stands across the road at z = 40, facing along it.
    EXPECT_NEAR(body->position().z, 40.0f, 0.3f);
    EXPECT_NEAR(body->position().x, 0.0f, 0.3f);
    EXPECT_NEAR(heading(), 0.0f, 1.0f);
    ridesOff();
}

TEST_F(StrandedBike, LyingOnItsSideItIsUprightAndRideableWithinThreeSeconds) {
    frames(10);
    lay(Vec3(0, 0.4f, 0), Vec3(0, 30, 90));
    frames(5);
    ASSERT_LT(up(), 0.5f) << "it lies on its side";
    ASSERT_GE(framesToStand(), 0) << "still on its side";
    ridesOff();
}

TEST_F(StrandedBike, ABikeDownAfterAHurdleIsLeftToTheCrash) {
    frames(10);
    Constants::hurdle = true;
    lay(Vec3(0, 1.2f, 0), Vec3(0, 0, 180));
    frames(60 * 4);
    EXPECT_EQ(recovery->recoveries(), 0);
    EXPECT_LT(up(), -0.9f) << "still where it fell";
}
