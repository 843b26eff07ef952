#pragma once
// The ride the physics benchmarks time: bike1 with its controls on the test ground, with 200
// static boxes along the road, accelerate held.
#include <filesystem>
#include <string>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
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
    engine::Engine engine;
    engine::Object* bike = nullptr;
};

} // namespace bench
