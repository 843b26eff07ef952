/*
 * Searches by tag on every update, so a missing target simply leaves the last turn in place.
 */
#include "game/ride/lookcheckpoint.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

namespace game {

ENGINE_REGISTER(lookcheckpoint, "lookcheckpoint") {}

void lookcheckpoint::update() {
    if (engine::Object* target = scene().findWithTag("checkpoint")) transform().lookAt(target->transform().position());
}

} // namespace game
