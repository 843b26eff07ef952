/*
 * Finds the bike once at start and copies its position every update; without a bike the object
 * stays put.
 */
#include "game/ride/lookatplayer.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

namespace game {

ENGINE_REGISTER(lookatplayer, "lookatplayer") {}

void lookatplayer::start() { player = engine::Handle<engine::Object>(scene().findWithTag("Player")); }

void lookatplayer::update() {
    if (engine::Object* p = player.get()) transform().setPosition(p->transform().position());
}

} // namespace game
