#pragma once
// A button's way to open a menu template by name ("Menus/" + name) over the current screen,
// as the menu manager's InstantitatePrefab does.
#include <string>

#include "engine/core/Component.h"

namespace game {

class OpenMenu : public engine::Behaviour {
public:
    void Open(const std::string& name);
};

} // namespace game
