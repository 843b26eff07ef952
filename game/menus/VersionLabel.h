#pragma once
// A label that shows the game's version ("v0.3.0"), as the main menu does in its corner, so
// that a player can say which version a report is about.
#include "engine/core/Component.h"

namespace game {

class VersionLabel : public engine::Behaviour {
public:
    void start() override;
};

} // namespace game
