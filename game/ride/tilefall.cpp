/*
 * Releases the object's own rigidbody from kinematic when a collision begins, unless the other
 * object is tagged parking.
 */
#include "game/ride/tilefall.h"

#include "engine/runtime/Engine.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/core/TypeRegistry.h"

namespace game {

ENGINE_REGISTER(tilefall, "tilefall") {}

void tilefall::onCollisionEnter(const engine::Collision& c) {
    engine().log().write("coll");
    // A collision that carries no object still drops the tile.
    if (c.object && c.object->compareTag("parking")) return;
    engine().log().write("coll11");
    if (auto* rb = object().getComponent<engine::Rigidbody>()) rb->setKinematic(false);
}

} // namespace game
