// The rider's rag doll (tools/build_ragdoll): the committed template is what the generator
// writes; thrown onto the first course at crash speeds it holds together at every joint, stays
// above the road, comes to rest, and falls the same way every time.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../tools/ragdoll/RagDoll.h"
#include "TestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/bike/biker_logic_mecanim.h"

using engine::Vec3;

namespace {

// Binary mode keeps line endings as they are, so the comparison is byte for byte. A file that
// cannot be opened gives an empty string, not an exception.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The rag doll on the first course, thrown forward at `kmh` in the riding pose, from where the
// rider sits on the first bike.
struct Fall {
    // The content folder is set before anything is loaded from it. The bodies and joints are
    // gathered once here, and the other methods work from those lists.
    explicit Fall(float kmh) {
        engine.content().setBase(testing_support::gameContent());
        engine.openEmptyScene(1);
        engine.instantiate("Levels/Level01");
        doll = engine.instantiate("Characters/char_ragDoll", Vec3(0, 0.02f, -11), engine::Quat(1, 0, 0, 0));
        doll->getComponentsInChildren(bodies);
        doll->getComponentsInChildren(joints);
        // Every body gets the same velocity, so the limbs start with no speed relative to one
        // another. 40 km/h becomes about 11.1 m/s along z.
        for (engine::Rigidbody* b : bodies) b->setVelocity(Vec3(0, 0, kmh / 3.6f));
    }
    // Counts 50 frames to the second and rounds to the nearest whole frame: 4 s gives 200, 0.02 s
    // gives 1. Without the added half, a product just under a whole number would lose a frame.
    void seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 50.0f + 0.5f); ++i) {
            engine.frame(engine::Time::fixedDeltaTime);
            // Measured after every frame and kept as a running worst, so a joint that parts
            // briefly and closes again still shows.
            for (engine::Joint* j : joints) worstGap = std::max(worstGap, glm::length(j->worldAnchor() - j->connectedWorldAnchor()));
            for (engine::Rigidbody* b : bodies) lowest = std::min(lowest, b->worldCenterOfMass().y);
        }
    }
    float fastest() const {
        float v = 0.0f;
        for (engine::Rigidbody* b : bodies) v = std::max(v, glm::length(b->velocity()));
        return v;
    }

    engine::Engine engine;
    engine::Object* doll = nullptr;
    std::vector<engine::Rigidbody*> bodies;
    std::vector<engine::Joint*> joints;
    float worstGap = 0.0f;
    // Starts far above any real height, so the first measured centre replaces it.
    float lowest = 1e9f;
};

} // namespace

TEST(RagDoll, TheCommittedTemplateIsWhatTheGeneratorWrites) {
    const auto file = testing_support::gameContent() / "Resources" / "Characters" / "char_ragDoll.json";
    // Comparing inside EXPECT_TRUE keeps both whole texts out of the failure message.
    EXPECT_TRUE(readFile(file) == ragdoll::text(testing_support::gameContent())) << file << " is not what the generator writes: run build_ragdoll";
}

TEST(RagDoll, StandsOnTheRidersSkeletonInTheRidersPose) {
    engine::Engine engine;
    engine.content().setBase(testing_support::gameContent());
    engine.openEmptyScene(1);
    engine::Object* doll = engine.instantiate("Characters/char_ragDoll");
    engine::Object* rider = engine.instantiate("Characters/char_anim");
    ASSERT_TRUE(doll && rider);
    for (const char* path : game::biker_logic_mecanim::kBones) {
        SCOPED_TRACE(path);
        const engine::Transform* a = doll->transform().find(path);
        const engine::Transform* b = rider->transform().find(path);
        ASSERT_TRUE(a && b);
        testing_support::expectNearVec3(a->localPosition(), b->localPosition(), 1e-5f);
        // World positions add up the small errors of every parent bone, hence a looser tolerance
        // than for local ones.
        testing_support::expectNearVec3(a->position(), b->position(), 1e-4f);
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // dropped. The limit allows about half a degree between the two.
        EXPECT_GT(std::abs(glm::dot(a->localRotation(), b->localRotation())), 0.99999f);
    }
}

TEST(RagDoll, HasTheRidersElevenBonesEachABodyJoinedAsABodyIs) {
    engine::Engine engine;
    engine.content().setBase(testing_support::gameContent());
    engine.openEmptyScene(1);
    engine::Object* doll = engine.instantiate("Characters/char_ragDoll");
    ASSERT_NE(doll, nullptr);
    EXPECT_EQ(doll->name(), "char_ragDoll(Clone)");
    int cones = 0, hinges = 0;
    float mass = 0.0f;
    for (const char* path : game::biker_logic_mecanim::kBones) {
        engine::Transform* bone = doll->transform().find(path);
        ASSERT_NE(bone, nullptr) << path;
        auto* body = bone->object().getComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr) << path;
        mass += body->mass();
        // Each comparison adds 0 or 1. A bone with neither joint passes unnoticed here; only the
        // totals below are held to a number.
        cones += bone->object().getComponent<engine::ConeTwistJoint>() != nullptr;
        hinges += bone->object().getComponent<engine::HingeJoint>() != nullptr;
    }
    EXPECT_EQ(cones, 6) << "spine, neck, two shoulders, two hips";
    EXPECT_EQ(hinges, 4) << "elbows and knees";
    EXPECT_NEAR(mass, 70.0f, 1.0f) << "a rider's weight";
    engine.frame(engine::Time::fixedDeltaTime);
    std::vector<engine::Joint*> joints;
    doll->getComponentsInChildren(joints);
    for (engine::Joint* j : joints) EXPECT_NE(j->constraint(), nullptr) << j->object().name();
}

TEST(RagDoll, ThrownAtCrashSpeedsItHoldsTogetherStaysOnTheRoadAndComesToRest) {
    for (float kmh : {0.0f, 10.0f, 25.0f, 40.0f}) {
        SCOPED_TRACE(kmh);
        Fall fall(kmh);
        fall.seconds(4.0f);
        // At rest by 5 s: in the last second it no longer goes anywhere (with the bodies never
        // put to sleep, contacts leave a tremble of a centimetre or two a second).
        const engine::Transform& hipsBone = *fall.doll->transform().find(game::biker_logic_mecanim::kBones[0]);
        const Vec3 before = hipsBone.position();
        float fastest = 0.0f;
        // Each call runs a single frame, so the peak speed is sampled 50 times over the fifth
        // second. The same calls go on updating worstGap and lowest, which therefore cover the
        // whole fall.
        for (int i = 0; i < 50; ++i) {
            fall.seconds(0.02f);
            fastest = std::max(fastest, fall.fastest());
        }
        EXPECT_LT(fall.worstGap, 0.05f) << "no bone more than 5 cm from its joint";
        EXPECT_GT(fall.lowest, 0.02f) << "no limb's centre ever sinks into the road";
        EXPECT_LT(glm::length(hipsBone.position() - before), 0.02f) << "at rest by 5 s";
        // The hips can lie still while an arm or leg still moves, so the fastest body is checked
        // as well.
        EXPECT_LT(fastest, 0.15f) << "no limb still swinging";
        const Vec3 hips = hipsBone.position();
        // The hips must have gained at least 0.3 s worth of the launch speed from the start at z =
        // -11: at 40 km/h that means past about -7.7. A doll dropped at 0 km/h has no forward
        // throw to check.
        if (kmh > 0) EXPECT_GT(hips.z, -11.0f + kmh / 3.6f * 0.3f) << "it flew on";
    }
}

TEST(RagDoll, FallsTheSameWayEveryTime) {
    // Each call builds its own engine and drops it on return, so only plain numbers leave the
    // lambda, seven for each body.
    auto pose = [] {
        Fall fall(30.0f);
        fall.seconds(3.0f);
        std::vector<float> out;
        for (engine::Rigidbody* b : fall.bodies) {
            const Vec3 p = b->position();
            const engine::Quat q = b->rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
        return out;
    };
    const std::vector<float> a = pose(), b = pose();
    // The sizes must match first, since memcmp reads a's length from both buffers.
    ASSERT_EQ(a.size(), b.size());
    // Stricter than comparing floats: even 0.0 against -0.0 would fail.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0) << "bit for bit";
}
