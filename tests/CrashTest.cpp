// The rider on the real bikes in the ride scene: hands and feet held on the grips and pedals by
// IK while riding, the fall at the first course's barrier (the rag doll flies on with the
// bike's momentum, the bike falls crashed, the camera circles), from a save that has been to
// the garage, and the respawn that puts the rider back on the bike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "TestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/Camera.h"
#include "game/bike/bicycle_code.h"
#include "game/bike/controlHub.h"
#include "game/bike/biker_logic_mecanim.h"
#include "game/menus/LevelFailMenu.h"
#include "game/state/Constants.h"

using namespace engine;
using game::Constants;

namespace {

class Ride {
public:
    float frameTime = 1 / 60.0f;
    explicit Ride(int bikeIndex, bool garageSave = true) {
        Constants::resetToLaunch();
        Constants::currentlevel = 1;
        Constants::currentcar = bikeIndex;
        if (garageSave) {
            // What the garage leaves in a save: the brake upgrades it seeds.
            engine.settings().setFloat("brakebike0", 0.3f);
            engine.settings().setFloat("brakebike1", 0.4f);
            engine.settings().setFloat("brakebike2", 0.3f);
        }
        engine.openScene(1);
        engine.frame(1 / 60.0f);
        bike = engine.scene().findWithTag("Player");
        body = bike->getComponent<Rigidbody>();
        code = bike->getComponent<game::bicycle_code>();
        rider = &bike->transform().find("veloMan/char_anim")->object();
        logic = rider->getComponent<game::biker_logic_mecanim>();
        remy = &rider->transform().find("remy")->object();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(frameTime);
    }
    // Puts the bike on the road heading +z at `kmh`, wheels turning with it.
    void place(const Vec3& at, float kmh) {
        bike->transform().setPositionAndRotation(at, Quat(1, 0, 0, 0));
        engine.frame(Time::fixedDeltaTime);
        body->setVelocity(Vec3(0, 0, kmh / 3.6f));
        body->setAngularVelocity(Vec3(0.0f));
        for (const char* w : {"coll_front_wheel", "coll_rear_wheel"}) {
            auto* wheel = bike->transform().find(w)->object().getComponent<WheelCollider>();
            wheel->setRpm(kmh / 3.6f / wheel->radius * 60.0f / (2.0f * 3.14159265f));
        }
    }
    const game::controlHub& hub() { return *engine.scene().find("gameScenario")->getComponent<game::controlHub>(); }
    Object* doll() { return engine.scene().find("char_ragDoll(Clone)"); }
    int dolls() {
        int n = 0;
        for (Object* o : engine.scene().objects()) n += o->name() == "char_ragDoll(Clone)" && !o->destroyed();
        return n;
    }
    // Rides at the first course's barrier until it is hit; false if it never is.
    bool rideIntoTheBarrier(float kmh) {
        place(Vec3(2.6f, 0.05f, 50.0f), kmh);
        Constants::accel = true;
        for (int i = 0; i < 600 && !Constants::hurdle; ++i) frames(1);
        return Constants::hurdle;
    }

    Engine engine;
    Object* bike = nullptr;
    Rigidbody* body = nullptr;
    game::bicycle_code* code = nullptr;
    Object* rider = nullptr;
    game::biker_logic_mecanim* logic = nullptr;
    Object* remy = nullptr;
};

// The world place of a bone of the rider, by its own name.
Transform* boneNamed(Transform& t, const std::string& name) {
    if (t.object().name() == name) return &t;
    for (Transform* c : t.children())
        if (Transform* f = boneNamed(*c, name)) return f;
    return nullptr;
}

} // namespace

class OnEveryBike : public ::testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(Bikes, OnEveryBike, ::testing::Values(0, 1, 2));

TEST_P(OnEveryBike, TheRiderHoldsTheGripsAndPedalsWhileRiding) {
    Ride r(GetParam());
    Constants::accel = true;
    float worstHand = 0.0f, worstFoot = 0.0f, mostSway = 0.0f, mostLock = 0.0f;
    for (int f = 0; f < 300; ++f) {
        // Steering both ways on the way, to full lock and held there, pedalling one way and
        // coasting (sat up) the other: the bar turns under the hands and the pedals' sway
        // shifts the rider 10 cm over, away from the outer grip.
        Constants::accel = f < 180 || f > 250;
        Constants::steerleft = f > 90 && f < 130;
        Constants::steerright = f > 190 && f < 240;
        r.frames(1);
        mostLock = std::max(mostLock, std::abs(r.hub().Horizontal));
        const float pitch = r.rider->transform().localEulerAngles().x;
        mostSway = std::max(mostSway, std::min(pitch, 360.0f - pitch));
        if (f < 60) continue;
        Transform& bike = r.bike->transform();
        const std::pair<const char*, const char*> hands[] = {{"mixamorig:RightHand", "handlebar/IK_grip_r"}, {"mixamorig:LeftHand", "handlebar/IK_grip_l"}};
        for (const auto& [bone, target] : hands)
            worstHand = std::max(worstHand, glm::length(boneNamed(r.rider->transform(), bone)->position() - bike.find(target)->position()));
        const std::pair<const char*, const char*> feet[] = {{"mixamorig:RightFoot", "bicycle_pedals/pedal_r/IK_pedal_r"}, {"mixamorig:LeftFoot", "bicycle_pedals/pedal_l/IK_pedal_l"}};
        for (const auto& [bone, target] : feet)
            worstFoot = std::max(worstFoot, glm::length(boneNamed(r.rider->transform(), bone)->position() - bike.find(target)->position()));
    }
    EXPECT_GT(game::bicycle_code::bikeSpeed, 10.0f) << "riding";
    EXPECT_FLOAT_EQ(mostLock, 1.0f) << "steered to full lock";
    EXPECT_GT(mostSway, 0.2f) << "the rider sways with the bike's pull";
    EXPECT_LT(mostSway, 3.0f) << "but no further than the hands can follow";
    EXPECT_LT(worstHand, 0.01f) << "hands on the grips";
    EXPECT_LT(worstFoot, 0.01f) << "feet on the pedals";
}

TEST_P(OnEveryBike, BothPedalsStayLevelUnderFlatFeetRoundTheCrank) {
    Ride r(GetParam());
    r.place(r.bike->transform().position() + Vec3(0.0f, 0.03f, 0.0f), 20.0f);
    Constants::accel = true;
    Transform& bike = r.bike->transform();
    Transform& crank = *bike.find("bicycle_pedals");
    Transform* pedals[2] = {bike.find("bicycle_pedals/pedal_l"), bike.find("bicycle_pedals/pedal_r")};
    Transform* targets[2] = {bike.find("bicycle_pedals/pedal_l/IK_pedal_l"), bike.find("bicycle_pedals/pedal_r/IK_pedal_r")};
    Transform* feet[2] = {boneNamed(r.rider->transform(), "mixamorig:LeftFoot"), boneNamed(r.rider->transform(), "mixamorig:RightFoot")};
    // How far a pedal's tread is tipped from the bike's, front edge up or down, in degrees.
    auto pitch = [&](const Transform& t) {
        const Vec3 along = glm::inverse(bike.rotation()) * t.forward();
        return std::asin(std::clamp(along.y / glm::length(along), -1.0f, 1.0f)) * kRadToDeg;
    };
    r.frames(30);
    const float start[2] = {pitch(*pedals[0]), pitch(*pedals[1])};
    float turned = 0.0f, worstTilt[2] = {0.0f, 0.0f}, worstFoot = 0.0f, worstSole = 0.0f;
    Quat last = crank.localRotation();
    for (int f = 0; f < 600 && turned < 360.0f; ++f) {
        r.frames(1);
        const Quat now = crank.localRotation();
        turned += glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(now, last)))));
        last = now;
        for (int side = 0; side < 2; ++side) {
            worstTilt[side] = std::max(worstTilt[side], std::abs(pitch(*pedals[side]) - start[side]));
            worstFoot = std::max(worstFoot, glm::length(feet[side]->position() - targets[side]->position()));
            // The shoe sits flat on its pedal, toes forward: turned like the bike.
            const float sole = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(feet[side]->rotation(), bike.rotation())))));
            worstSole = std::max(worstSole, sole);
        }
    }
    ASSERT_GE(turned, 360.0f) << "a full turn of the crank";
    EXPECT_GT(game::bicycle_code::bikeSpeed, 10.0f) << "riding";
    EXPECT_LT(worstTilt[0], 3.0f) << "the left pedal stays level";
    EXPECT_LT(worstTilt[1], 3.0f) << "the right pedal stays level";
    EXPECT_LT(worstFoot, 0.01f) << "feet on the pedals";
    EXPECT_LT(worstSole, 3.0f) << "soles flat, toes forward";
}

TEST_P(OnEveryBike, AtTheBarrierTheRiderFliesOnAndTheBikeFallsCrashed) {
    Ride r(GetParam());
    const float kmh = 25.0f;
    ASSERT_TRUE(r.rideIntoTheBarrier(kmh));
    r.frames(1);
    ASSERT_EQ(r.dolls(), 1);
    EXPECT_FALSE(r.remy->activeSelf());
    EXPECT_TRUE(r.code->crashed);
    testing_support::expectNearVec3(r.body->centerOfMass(), Vec3(0, -0.2f, 0), 1e-6f);
    Object* doll = r.doll();
    Transform* hips = doll->transform().find(game::biker_logic_mecanim::kBones[0]);
    // The rider's momentum, not what the bike has left after striking the barrier.
    const float flying = hips->object().getComponent<Rigidbody>()->velocity().z;
    EXPECT_GT(flying, 0.7f * kmh / 3.6f);
    EXPECT_GT(flying, r.body->velocity().z + 1.0f) << "faster than the stopped bike";
    // It falls in the rider's pose: the knees bent as they were.
    const Quat knee = r.rider->transform().find(game::biker_logic_mecanim::kBones[8])->localRotation();
    EXPECT_GT(std::abs(glm::dot(doll->transform().find(game::biker_logic_mecanim::kBones[8])->localRotation(), knee)), 0.98f);
    // The camera circles the fall, and the fail menu stops time half a second of game time on.
    Object* camera = r.engine.scene().find("Main Camera");
    const Vec3 before = camera->transform().position();
    const float thrownAt = hips->position().z;
    r.frames(30);
    EXPECT_GT(glm::length(camera->transform().position() - before), 0.1f) << "the crash orbit";
    EXPECT_FLOAT_EQ(camera->getComponent<Camera>()->fieldOfView, 30.0f);
    EXPECT_GT(hips->position().z, thrownAt + 0.5f) << "the rider flies on over the barrier";
    r.frames(120);
    EXPECT_EQ(r.engine.time().timeScale, 0.0f) << "the fail menu is open";
    EXPECT_EQ(r.dolls(), 1) << "one rag doll however long the hurdle flag stays up";
}

TEST(Crash, TheRagDollStaysOnTheRoadAtEveryCrashSpeed) {
    for (float kmh : {8.0f, 20.0f, 30.0f, 40.0f}) {
        SCOPED_TRACE(kmh);
        Ride r(0);
        ASSERT_TRUE(r.rideIntoTheBarrier(kmh));
        r.frames(1);
        ASSERT_NE(r.doll(), nullptr);
        std::vector<Rigidbody*> limbs;
        r.doll()->getComponentsInChildren(limbs);
        std::vector<Joint*> joints;
        r.doll()->getComponentsInChildren(joints);
        float lowest = 1e9f, gap = 0.0f;
        // The whole fall: past the fail menu, which would freeze it, to rest.
        const Transform& hips = *r.doll()->transform().find(game::biker_logic_mecanim::kBones[0]);
        Vec3 atFour(0.0f);
        float fastest = 0.0f;
        for (int f = 0; f < 300; ++f) {
            r.engine.time().timeScale = 1.0f;
            r.frames(1);
            for (Rigidbody* b : limbs) lowest = std::min(lowest, b->worldCenterOfMass().y);
            for (Joint* j : joints) gap = std::max(gap, glm::length(j->worldAnchor() - j->connectedWorldAnchor()));
            if (f == 240) atFour = hips.position();
            if (f > 240)
                for (Rigidbody* b : limbs) fastest = std::max(fastest, glm::length(b->velocity()));
        }
        EXPECT_GT(lowest, 0.02f) << "no limb's centre sinks into the road";
        EXPECT_LT(gap, 0.05f) << "every bone stays on its joint";
        EXPECT_LT(glm::length(hips.position() - atFour), 0.02f) << "at rest by 5 s";
        EXPECT_LT(fastest, 0.15f) << "no limb still swinging";
    }
}

TEST(Crash, TwoRidesIntoTheBarrierFallTheSameWay) {
    auto fall = [] {
        Ride r(2);
        EXPECT_TRUE(r.rideIntoTheBarrier(30.0f));
        for (int f = 0; f < 200; ++f) {
            r.engine.time().timeScale = 1.0f;
            r.frames(1);
        }
        std::vector<Rigidbody*> limbs;
        if (r.doll()) r.doll()->getComponentsInChildren(limbs);
        std::vector<float> pose;
        for (Rigidbody* b : limbs) {
            const Vec3 p = b->position();
            const Quat q = b->rotation();
            pose.insert(pose.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
        return pose;
    };
    const std::vector<float> a = fall(), b = fall();
    ASSERT_EQ(a.size(), 11u * 7u);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0) << "bit for bit";
}

class RespawnAt : public ::testing::TestWithParam<float> {};
INSTANTIATE_TEST_SUITE_P(FrameRates, RespawnAt, ::testing::Values(60.0f, 20.0f));

TEST_P(RespawnAt, ARespawnPutsTheRiderBackOnTheBike) {
    Ride r(1);
    // Slow frames run two or three physics steps before their update.
    r.frameTime = 1.0f / GetParam();
    // A checkpoint passed earlier left its respawn point.
    Constants::respawnpos = Vec3(0, 0.02f, 20);
    Constants::respawnrot = Vec3(0.0f);
    Constants::respawntriggered = true;
    ASSERT_TRUE(r.rideIntoTheBarrier(20.0f));
    r.frames(static_cast<int>(GetParam() * 2.5f));
    auto* menu = r.engine.scene().find("LevelFailMenu(Clone)");
    ASSERT_NE(menu, nullptr);
    menu->getComponent<game::LevelFailMenu>()->Respawn();
    r.frames(3);
    EXPECT_EQ(r.dolls(), 0) << "the rag doll is gone";
    EXPECT_TRUE(r.remy->activeSelf()) << "the rider is back";
    EXPECT_FALSE(r.logic->ragdollLaunched);
    EXPECT_FALSE(r.code->crashed);
    EXPECT_FALSE(Constants::hurdle);
    EXPECT_NEAR(r.body->centerOfMass().y, r.code->normalCoM, 1e-4f) << "the crash's centre of mass is undone";
    // And rides on.
    Constants::accel = true;
    r.frames(static_cast<int>(GetParam() * 3));
    EXPECT_GT(game::bicycle_code::bikeSpeed, 10.0f);
    EXPECT_EQ(r.dolls(), 0);
    // A second crash after the respawn throws the rider again (the barrier let the bike through
    // after the first: the next hurdle).
    Constants::hurdle = true;
    r.frames(1);
    EXPECT_EQ(r.dolls(), 1);
}
