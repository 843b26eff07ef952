#pragma once
// The pause panel: mutes the ride while it is open and offers Resume, Restart and Main menu,
// each of which puts the music and sound volumes back as the stored switches say.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace game {

class PausePanel : public engine::Behaviour {
public:
    engine::Handle<engine::AudioSource> bgmusic;

    void Resume();
    void Restart();
    void MainhMenu();

    void start() override;

private:
    void Music();
};

} // namespace game
