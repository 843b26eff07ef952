#include "game/menus/loading.h"

#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace game {

ENGINE_REGISTER(loading, "loading") {
    t.field(ENGINE_MEMBER(loadingslider)).field(ENGINE_MEMBER(loadingtext));
}

void loading::start() { engine().scheduler().start(*this, loadsceneasync()); }

engine::Routine loading::loadsceneasync() {
    // The bar moves once: it stands for "loading", not for the load's real progress.
    if (loadingslider) loadingslider->setValue(loadingslider->value() + 0.01f);
    co_await engine::NextFrame{};
}

} // namespace game
