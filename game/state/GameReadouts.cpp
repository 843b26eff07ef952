/*
 * Keeps the registered state readouts in one list, in registration order.
 */
#include "game/state/GameReadouts.h"

namespace game {

namespace {
// Built on first use, so static initialisers elsewhere can add to it in any order.
std::vector<Readout>& table() {
    static std::vector<Readout> t;
    return t;
}
} // namespace

const std::vector<Readout>& readouts() { return table(); }

bool addReadout(std::string name, std::function<nlohmann::json(engine::Engine&)> read) {
    table().push_back({std::move(name), std::move(read)});
    return true;
}

} // namespace game
