#pragma once
// The fields of the shared game state by name, for the runner's `set` action and state dump.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace game {

struct ConstantsField {
    const char* name;
    std::variant<int*, float*, bool*, std::string*, engine::Vec3*, std::vector<float>*> value;
};

// In declared order (the list in Constants.h).
const std::vector<ConstantsField>& constantsFields();
nlohmann::json constantsToJson();
// "true"/"false" or a number (vectors as x,y,z); false with `error` set when it cannot be.
bool setConstantsField(std::string_view name, std::string_view value, std::string& error);
// The same check without the write, for reading a script before it runs.
bool canSetConstantsField(std::string_view name, std::string_view value, std::string& error);

} // namespace game
