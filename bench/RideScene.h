#pragma once
// The ride the physics benchmarks time: bike1 with its controls and its animated rider on the
// test ground, with 200 static boxes along the road, accelerate held.
#include <filesystem>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/runtime/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "game/bike/bicycle_code.h"
#include "game/bike/biker_logic_mecanim.h"
#include "game/bike/controlHub.h"
#include "game/bike/keyboardControls.h"
#include "game/state/Constants.h"

namespace bench {

struct RideScene {
    RideScene() {
        game::Constants::resetToLaunch();
        engine.content().setBase(PEDALRUSH_SOURCE_CONTENT);
        engine.content().addOverlay(PEDALRUSH_TEST_CONTENT);
        engine.openEmptyScene(1);
        engine::Object& scenario = engine.scene().createObject("gameScenario");
        scenario.addComponent<game::controlHub>();
        scenario.addComponent<game::keyboardControls>();
        engine.instantiate("Levels/Level01");
        // Posts along both sides of the road, 3 m apart.
        for (int i = 0; i < 200; ++i) {
            engine::Object& post = engine.scene().createObject("post" + std::to_string(i));
            post.transform().setPosition(engine::Vec3(i % 2 ? 4.0f : -4.0f, 0.5f, 3.0f * (i / 2)));
            post.addComponent<engine::BoxCollider>().setSize(engine::Vec3(0.3f, 1.0f, 0.3f));
        }
        bike = engine.instantiate("Bikes/bike1");
        game::Constants::accel = true;
    }
    // What is wrong with the ride for timing it, or null: it must move, with its rider riding.
    const char* riderProblem() const {
        if (game::bicycle_code::bikeSpeed < 10.0f) return "the bike is not riding";
        engine::Transform* rider = bike->transform().find("veloMan/char_anim");
        if (!rider || !rider->object().getComponent<game::biker_logic_mecanim>()) return "no rider on the bike";
        const auto* animator = rider->object().getComponent<engine::Animator>();
        if (!animator || !animator->isActiveAndEnabled()) return "the rider is not animated";
        for (auto goal : {engine::AvatarIKGoal::LeftHand, engine::AvatarIKGoal::RightHand, engine::AvatarIKGoal::LeftFoot, engine::AvatarIKGoal::RightFoot})
            if (animator->ikGoal(goal).positionWeight != 1.0f) return "the rider's IK goals are not held";
        return nullptr;
    }
    engine::Engine engine;
    engine::Object* bike = nullptr;
};

} // namespace bench
