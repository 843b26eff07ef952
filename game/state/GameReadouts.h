#pragma once
// Extra members of the runner's state dump, added by the game parts that own them, from
// their own files:  static const bool added = game::addReadout("bikeSpeed", [](engine::Engine&) {...});
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine { class Engine; }

namespace game {

struct Readout {
    std::string name;
    std::function<nlohmann::json(engine::Engine&)> read;
};

const std::vector<Readout>& readouts();
bool addReadout(std::string name, std::function<nlohmann::json(engine::Engine&)> read);

} // namespace game
