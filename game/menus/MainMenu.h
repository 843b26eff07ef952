#pragma once
// The main menu on the menu canvas: first-run sound settings, the privacy panel, the music
// and sound switches with their button images, quality, the store links, Quit and Play.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace game {

class MainMenu : public engine::Behaviour {
public:
    engine::Handle<engine::AudioSource> bgmusic;
    engine::Handle<engine::Object> musicbtn;
    engine::Handle<engine::Object> soundbtn;
    // Sprites by content path.
    std::string musicon, musicoff;
    std::string soundon, soundoff;
    engine::Handle<engine::Object> bikeselection;
    engine::Handle<engine::Object> mainmenu;
    engine::Handle<engine::Object> mainmenutitle;
    engine::Handle<engine::Object> bikeselectiontitle;
    engine::Handle<engine::Object> mainmenupanel;
    engine::Handle<engine::Object> privacypanel;

    void Play();
    void Quit();
    void quit();
    void settings();
    void Music();
    void Sound();
    void HighQuality();
    void MediumQualoity();
    void LowQualoity();
    void RateUS();
    void MoreGAmes();
    void Accept();

    void start() override;

private:
    void setMusic(bool on);
    void setSound(bool on);
    void quality(int level);
    void openAddress(const char* key);
};

} // namespace game
