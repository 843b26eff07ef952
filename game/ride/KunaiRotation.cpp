#include "game/ride/KunaiRotation.h"

#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace game {

ENGINE_REGISTER(KunaiRotation, "KunaiRotation") {
    t.field("xSpeed", &KunaiRotation::xSpeed).field("ySpeed", &KunaiRotation::ySpeed).field("zSpeed", &KunaiRotation::zSpeed);
}

void KunaiRotation::update() {
    transform().rotate(engine::Vec3(xSpeed, ySpeed, zSpeed) * engine().time().deltaTime);
}

} // namespace game
