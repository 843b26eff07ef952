#pragma once
// The level selection's ghost switch: whether rides show the level's best ride as a ghost.
// On until the player switches it off; kept in the replay folder, not in the saved keys.
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace game {

class GhostToggle : public engine::Behaviour {
public:
    engine::Handle<engine::Text> label;

    void Toggle();
    void start() override;

private:
    void show(bool on);
};

} // namespace game
