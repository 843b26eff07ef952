#pragma once
#include <nlohmann/json.hpp>

namespace engine { class Engine; }

namespace app {

// The state at exit: scene, time scale, every shared-state field, every settings key, the
// player's placement, the bike's speed and the active root objects (the open menus).
nlohmann::json stateDump(engine::Engine& engine);

} // namespace app
