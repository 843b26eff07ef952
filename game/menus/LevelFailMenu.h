#pragma once
// The menu over a failed ride: Restart and Main menu, and Respawn when a respawn point is held
// and more than 5 s of level time are left, which puts the bike back on that point and lets
// the ride go on with the clock where it stood.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class LevelFailMenu : public engine::Behaviour {
public:
    engine::Handle<engine::Object> respawnbutton;
    engine::Handle<engine::Object> player;

    void Restart();
    void MainMenu();
    void Respawn();

    void start() override;

private:
    void checkvolume();
};

} // namespace game
