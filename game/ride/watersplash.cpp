#include "game/ride/watersplash.h"

#include "engine/runtime/Engine.h"
#include "engine/physics/Collider.h"
#include "game/state/Constants.h"
#include "engine/core/TypeRegistry.h"
#include "engine/runtime/ObjectPool.h"

namespace game {

ENGINE_REGISTER(watersplash, "watersplash") {
    t.op(ENGINE_MEMBER(Destroywater));
}

// Splashes overlap for half a second each: a few are made ahead, more only if a ride's
// puddles come thicker than that.
constexpr int kSplashesAhead = 3;

void watersplash::start() {
    splashes_.fill(engine(), "WaterSpray", kSplashesAhead);
    pending_.reserve(kSplashesAhead);
}

void watersplash::onTriggerEnter(engine::Collider& other) {
    if (!other.object().compareTag("tile") || !(Constants::bikespeed > 5.0f)) return;
    water = splashes_.take(transform().position(), engine::Quat(1, 0, 0, 0));
    pending_.push_back(water);
    engine().scheduler().invoke(*this, "Destroywater", 0.5f);
}

// Splashes are removed in the order they were made, each by its own call half a second after
// it, so one that follows another within that time does not keep the first alive.
void watersplash::Destroywater() {
    if (pending_.empty()) return;
    engine::Handle<engine::Object> oldest = pending_.front();
    pending_.erase(pending_.begin());
    if (engine::Object* o = oldest.get()) splashes_.give(*o); // removed from the ride, kept for the next
}

} // namespace game
