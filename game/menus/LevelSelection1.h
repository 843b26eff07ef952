#pragma once
// The level selection of mode 2: the same screen as mode 1's, with its own unlock counter.
#include "game/menus/LevelSelection.h"

namespace game {

class LevelSelection1 : public LevelSelection {
protected:
    const char* unlockKey() const override;
    int mode() const override { return 2; }
};

} // namespace game
