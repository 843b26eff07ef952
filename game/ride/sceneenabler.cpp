#include "game/ride/sceneenabler.h"

#include "engine/core/TypeRegistry.h"

namespace game {

ENGINE_REGISTER(sceneenabler, "sceneenabler") {
    t.field("scene", &sceneenabler::scene).field("scene1", &sceneenabler::scene1);
}

void sceneenabler::start() {
    if (scene && !scene->activeSelf()) scene->setActive(true);
}

} // namespace game
