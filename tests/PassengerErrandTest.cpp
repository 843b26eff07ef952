// The passenger errand on a real errand course (level 13, its pick-up point near the start):
// the fill circle, the pick-up with its held bike and the figures' looks passed on, the drop
// zone that opens only then, and the drop-off whose clear menu comes after real seconds.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/runtime/Engine.h"
#include "engine/kits/MiniMap.h"
#include "engine/kits/PathMover.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/ride/GameManager.h"
#include "game/ride/PassengerHint.h"
#include "game/ride/playercontrol.h"
#include "game/state/Constants.h"

using namespace engine;
using game::Constants;
using game::playercontrol;

namespace {

constexpr int kErrandLevel = 13;

class Errand : public ::testing::Test {
protected:
    void SetUp() override {
        Constants::resetToLaunch();
        Constants::currentlevel = kErrandLevel;
        engine.openScene(1);
        engine.frame(1 / 60.0f);
        bike = engine.scene().findWithTag("Player");
        ASSERT_NE(bike, nullptr);
        course = bike->getComponent<playercontrol>();
        body = bike->getComponent<Rigidbody>();
        ASSERT_TRUE(course && course->circle && course->image && course->droppoint && course->person1 && course->person2);
        pickup = engine.scene().findWithTag("pickuppoint");
        ASSERT_NE(pickup, nullptr);
        dropZone = &course->droppoint->transform().child(0)->object();
    }
    // Sets the bike down, still, in the middle of a zone (or anywhere).
    void placeBike(const Vec3& at, float yaw) {
        bike->transform().setPosition(at + Vec3(0, 0.05f, 0));
        bike->transform().setEulerAngles({0, yaw, 0});
        body->setVelocity(Vec3(0.0f));
        body->setAngularVelocity(Vec3(0.0f));
    }
    void placeIn(Object& zone) { placeBike(zone.transform().position(), zone.transform().eulerAngles().y); }
    void seconds(double s) {
        for (int i = 0, n = static_cast<int>(s * 60 + 0.5); i < n; ++i) engine.frame(1 / 60.0f);
    }
    float fill() const { return course->circle->fillAmount(); }
    // Stands in the pick-up point until the circle fills and the pick-up begins.
    void pickUp() {
        placeIn(*pickup);
        for (int i = 0; i < 1300 && pickupLeft(); ++i) engine.frame(1 / 60.0f);
        ASSERT_FALSE(pickupLeft()) << "the circle never filled";
    }
    bool pickupLeft() { return engine.scene().findWithTag("pickuppoint") != nullptr; }
    bool menuOpen(const char* name) { return engine.scene().find(std::string(name) + "(Clone)") != nullptr; }

    Engine engine;
    Object* bike = nullptr;
    Object* pickup = nullptr;
    Object* dropZone = nullptr;
    playercontrol* course = nullptr;
    Rigidbody* body = nullptr;
};

} // namespace

TEST_F(Errand, LeavingTheZoneHalfFullEmptiesTheCircleAndComingBackStartsFromEmpty) {
    placeIn(*pickup);
    seconds(10);
    EXPECT_NEAR(fill(), 0.5f, 0.02f) << "0.001 a physics step, 50 steps a second";
    // The hint counts the seconds still to stand.
    EXPECT_EQ(game::PassengerHint::secondsLeft(0.0f), 20);
    EXPECT_EQ(game::PassengerHint::secondsLeft(0.5f), 10);
    EXPECT_EQ(game::PassengerHint::secondsLeft(0.999f), 1);
    placeBike(pickup->transform().position() + pickup->transform().forward() * 20.0f, pickup->transform().eulerAngles().y);
    seconds(0.1);
    EXPECT_EQ(fill(), 0.0f);
    placeIn(*pickup);
    seconds(0.5);
    EXPECT_GT(fill(), 0.0f);
    EXPECT_LT(fill(), 0.04f) << "re-entering starts from empty";
    EXPECT_TRUE(pickupLeft());
    EXPECT_FALSE(dropZone->activeSelf());
}

TEST_F(Errand, ThePickUpHoldsTheBikeThreeAndAHalfSecondsAndTheFiguresBecomeThePassengers) {
    Object* walker1 = course->pickup1.get();
    Object* walker2 = course->pickup2.get();
    ASSERT_TRUE(walker1 && walker2);
    ASSERT_NE(walker1->name().find("Walker1"), std::string::npos);
    const auto look = [](Object* figure) {
        return figure->transform().child(0)->object().getComponent<MeshRenderer>()->sharedMaterial()->mainTexture;
    };
    const auto texture1 = look(walker1), texture2 = look(walker2);
    ASSERT_TRUE(texture1 && texture2);
    ASSERT_NE(texture1, look(course->person1.get())) << "the passengers look different before";
    ASSERT_EQ(engine.scene().findObjectOfType<MiniMapIcon>()->object().name(), "PickupIcon");

    // The pick-up point leaves the scene with the pick-up: keep its heading.
    const float pickupYaw = pickup->transform().eulerAngles().y;
    const engine::Handle<Object> walkerHandle(walker1); // the figures leave once they are aboard
    pickUp();
    // The frame the circle filled: emptied in the same step, the bike held, the figures off.
    const double filledAt = engine.time().time;
    EXPECT_EQ(fill(), 0.0f);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_TRUE(course->image->activeSelf());
    EXPECT_TRUE(dropZone->activeSelf()) << "the drop zone opens with the pick-up";
    EXPECT_NE(engine.scene().findObjectOfType<MiniMapIcon>()->object().name(), "PickupIcon") << "the pick-up's icon leaves the map";
    for (Object* w : {walker1, walker2}) {
        EXPECT_TRUE(w->getComponent<PathMover>()->isMoving()) << w->name();
        EXPECT_TRUE(w->getComponent<Animator>()->enabled()) << w->name();
    }
    // They walk: the skinned figure's legs swing with the walk clip.
    Transform* thigh = walker1->transform().find("root/mixamorig:Hips/mixamorig:LeftUpLeg");
    ASSERT_NE(thigh, nullptr);
    const Quat stride = thigh->localRotation();
    const Vec3 held = bike->transform().position();
    EXPECT_NEAR(bike->transform().eulerAngles().y, pickupYaw, 0.5f);

    // Pedalling does not move a held bike.
    Constants::accel = true;
    seconds(0.35);
    EXPECT_FALSE(course->image->activeSelf()) << "the overlay goes after 0.3 s";
    EXPECT_LT(std::abs(glm::dot(thigh->localRotation(), stride)), 0.9995f) << "the legs did not move";
    seconds(3.05);
    EXPECT_TRUE(body->isKinematic()) << "still held at " << engine.time().time - filledAt << " s";
    EXPECT_LT(glm::length(bike->transform().position() - held), 1e-3f);
    EXPECT_TRUE(course->person1->activeSelf());
    EXPECT_TRUE(course->person2->activeSelf());
    EXPECT_TRUE(!walkerHandle || walkerHandle->destroyed() || !engine.scene().findWithTag("pickup1"));
    seconds(0.2);
    EXPECT_FALSE(body->isKinematic()) << "free again after 3.5 s";
    EXPECT_FALSE(course->image->activeSelf());
    EXPECT_NEAR(engine.time().time - filledAt, 3.6, 0.05);
    // The passengers took on the figures' looks.
    EXPECT_EQ(look(course->person1.get()), texture1);
    EXPECT_EQ(look(course->person2.get()), texture2);
    EXPECT_EQ(course->person1->transform().root(), &bike->transform()) << "riding on the bike";
    seconds(1.0);
    EXPECT_GT(glm::length(bike->transform().position() - held), 0.2f) << "the bike rides on";
}

TEST_F(Errand, TheDropZoneIsClosedUntilThePickUp) {
    EXPECT_FALSE(dropZone->activeSelf());
    placeIn(*dropZone);
    seconds(21);
    EXPECT_EQ(fill(), 0.0f);
    EXPECT_FALSE(menuOpen("LevelClearMenu"));
    EXPECT_FALSE(body->isKinematic());
}

TEST_F(Errand, TheClearMenuOpensThreeRealSecondsAfterTheDropOffEvenThroughAPause) {
    pickUp();
    seconds(3.7);
    ASSERT_FALSE(body->isKinematic());
    placeIn(*dropZone);
    const engine::Handle<Object> zone(dropZone); // the drop zone leaves the scene with the drop-off
    for (int i = 0; i < 1300 && !course->resultDecided(); ++i) engine.frame(1 / 60.0f);
    ASSERT_TRUE(course->resultDecided()) << "the drop zone's circle never filled";
    EXPECT_TRUE(body->isKinematic());
    EXPECT_TRUE(course->image->activeSelf());
    EXPECT_FALSE(course->circle->enabled()) << "the circle is no longer drawn";
    EXPECT_TRUE(!zone || zone->destroyed() || !engine.scene().findWithTag("droppoint"));
    seconds(0.35);
    EXPECT_FALSE(course->image->activeSelf());
    EXPECT_EQ(course->person1->transform().parent(), nullptr) << "set down where they sat";
    EXPECT_TRUE(course->person1->getComponent<PathMover>()->isMoving());
    // The player pauses: game time stands still, the last wait runs on in real time.
    engine.time().timeScale = 0.0f;
    seconds(2.5);
    EXPECT_FALSE(menuOpen("LevelClearMenu"));
    seconds(0.6);
    EXPECT_TRUE(menuOpen("LevelClearMenu"));
    EXPECT_EQ(engine.time().timeScale, 0.0f);
    EXPECT_FALSE(course->person1);
    EXPECT_FALSE(course->person2);
    EXPECT_TRUE(body->isKinematic()) << "held until the scene ends";
}

TEST_F(Errand, TheLevelClockCannotFailARideWhoseDropOffHasBegun) {
    pickUp();
    seconds(3.7);
    placeIn(*dropZone);
    const engine::Handle<Object> zone(dropZone); // the drop zone leaves the scene with the drop-off
    for (int i = 0; i < 1300 && !course->resultDecided(); ++i) engine.frame(1 / 60.0f);
    ASSERT_TRUE(course->resultDecided());
    // The clock runs out during the drop-off's waits.
    Constants::leveltime[kErrandLevel - 1] = 1.5f;
    seconds(3.5);
    EXPECT_FALSE(menuOpen("LevelFailMenu"));
    EXPECT_TRUE(menuOpen("LevelClearMenu"));
}
