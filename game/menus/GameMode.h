#pragma once
// The mode selection: two modes, each with its own level selection, and Back to a fresh
// main menu.
#include "engine/core/Component.h"

namespace game {

class GameMode : public engine::Behaviour {
public:
    void Mode1();
    void Mode2();
    void Back();

private:
    void choose(int mode, const char* levelSelection);
};

} // namespace game
