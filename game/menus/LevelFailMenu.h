#pragma once
// The menu over a failed ride: Restart and Main menu, and Respawn when a respawn point is held
// and more than 5 s of level time are left, which puts the bike back on that point and lets
// the ride go on with the clock where it stood.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace game {

class LevelFailMenu : public engine::Behaviour {
public:
    engine::Handle<engine::Object> respawnbutton;
    engine::Handle<engine::Object> player;
    // Says why the ride failed.
    engine::Handle<engine::Text> reason;

    // Why a ride failed: a hurdle hit ends it at once; otherwise the clock ran out. Empty for
    // a fail with time on the clock and no hurdle (the template's text then stays).
    static const char* failReason(bool hurdle, float timeLeft);

    void Restart();
    void MainMenu();
    void Respawn();

    void start() override;

private:
    void checkvolume();
};

} // namespace game
