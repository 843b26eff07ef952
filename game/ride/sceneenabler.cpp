/*
 * Activates the scene object once at start, leaving an unset handle or an already active object
 * alone.
 */
#include "game/ride/sceneenabler.h"

#include "engine/core/TypeRegistry.h"

namespace game {

ENGINE_REGISTER(sceneenabler, "sceneenabler") {
    t.field(ENGINE_MEMBER(scene)).field(ENGINE_MEMBER(scene1));
}

void sceneenabler::start() {
    if (scene && !scene->activeSelf()) scene->setActive(true);
}

} // namespace game
