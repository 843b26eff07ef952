#pragma once
// A ride on the test ground built in code: the gameplay scene's controls object, the test
// course "Levels/Level01" and the bike "Bikes/bike1", stepped at a steady frame rate.
#include <cmath>

#include "TestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/bike/bicycle_code.h"
#include "game/bike/controlHub.h"
#include "game/bike/keyboardControls.h"
#include "game/menus/MainMenu.h"
#include "game/state/Constants.h"

namespace testing_support {

// Where the player's save stands when the ride starts: untouched, or after the garage has been
// opened once (it seeds every bike's speed and brake upgrades with its starting values).
enum class Save { Fresh, Garage };

class BikeRig {
public:
    explicit BikeRig(bool touchcontrols = false, bool swipe = false) : BikeRig(1, Save::Fresh, touchcontrols, swipe) {}

    // `bikeNumber` as in the template's name, "Bikes/bike1" to "Bikes/bike3".
    BikeRig(int bikeNumber, Save save, bool touchcontrols = false, bool swipe = false) {
        game::Constants::resetToLaunch();
        game::bicycle_code::bikeSpeed = 0.0f;
        engine.content().setBase(gameContent());
        engine.content().addOverlay(testContent());
        if (save == Save::Garage) openTheGarage();
        game::Constants::currentcar = bikeNumber - 1;
        engine.openEmptyScene(1);
        engine::Object& scenario = engine.scene().createObject("gameScenario");
        hub = &scenario.addComponent<game::controlHub>();
        auto& controls = scenario.addComponent<game::keyboardControls>();
        controls.touchcontrols = touchcontrols;
        controls.swipe = swipe;
        level = engine.instantiate("Levels/Level01");
        bike = engine.instantiate("Bikes/bike" + std::to_string(bikeNumber));
        body = bike->getComponent<engine::Rigidbody>();
        code = bike->getComponent<game::bicycle_code>();
        front = bike->transform().find("coll_front_wheel")->object().getComponent<engine::WheelCollider>();
        rear = bike->transform().find("coll_rear_wheel")->object().getComponent<engine::WheelCollider>();
    }

    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine.frame(dt);
    }
    void seconds(float s) { frames(static_cast<int>(std::lround(s * 60.0f))); }

    // Puts the bike at a place, heading (degrees about y) and forward speed (m/s), upright.
    void place(const engine::Vec3& p, float heading, float speed) {
        bike->transform().setPositionAndRotation(p, engine::eulerToQuat(engine::Vec3(0, heading, 0)));
        frames(1, engine::Time::fixedDeltaTime); // the step takes the new placement up
        body->setVelocity(bike->transform().forward() * speed);
        body->setAngularVelocity(engine::Vec3(0.0f));
        const float rolling = speed / front->radius * 60.0f / (2.0f * 3.14159265f);
        front->setRpm(rolling);
        rear->setRpm(rolling);
    }

    // The menu scene as the player meets it at launch, and its Play button, which shows the garage.
    void openTheGarage() {
        engine.openScene(0);
        frames(2);
        auto* play = engine.scene().findObjectOfType<game::MainMenu>();
        ASSERT_NE(play, nullptr) << "the menu scene has no main menu";
        ASSERT_TRUE(engine::callOperation(*play, "Play"));
        frames(2);
    }

    engine::Vec3 position() const { return body->position(); }
    float speedKmh() const { return glm::length(body->velocity()) * 3.6f; }
    float forwardSpeed() const { return glm::dot(body->velocity(), body->rotation() * engine::Vec3(0, 0, 1)); }
    // Lean to the right positive, degrees.
    float roll() const {
        const engine::Vec3 right = body->rotation() * engine::Vec3(1, 0, 0);
        return std::asin(std::clamp(-right.y, -1.0f, 1.0f)) * engine::kRadToDeg;
    }
    // Nose up positive, degrees.
    float pitch() const {
        const engine::Vec3 fwd = body->rotation() * engine::Vec3(0, 0, 1);
        return std::asin(std::clamp(fwd.y, -1.0f, 1.0f)) * engine::kRadToDeg;
    }
    float heading() const {
        const engine::Vec3 fwd = body->rotation() * engine::Vec3(0, 0, 1);
        return std::atan2(fwd.x, fwd.z) * engine::kRadToDeg;
    }

    engine::Engine engine;
    game::controlHub* hub = nullptr;
    engine::Object* level = nullptr;
    engine::Object* bike = nullptr;
    engine::Rigidbody* body = nullptr;
    game::bicycle_code* code = nullptr;
    engine::WheelCollider* front = nullptr;
    engine::WheelCollider* rear = nullptr;
};

} // namespace testing_support
