/*
 * Runs the main menu: start() brings the sound, the music and the panels in line with the stored
 * settings, and the buttons then change them. The two switches are stored as 0 for on and 1 for
 * off. setMusic() and setSound() change only what is heard and the button's image, so start() can
 * use them without writing anything, while Music() and Sound() also store the new value. The small
 * helpers skip handles that hold nothing.
 */
#include "game/menus/MainMenu.h"

#include "engine/audio/AudioSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/menus/StoreLinks.h"
#include "game/menus/UIManager.h"
#include "game/state/GameReadouts.h"
#include "game/state/SettingsKeys.h"

namespace game {

ENGINE_REGISTER(MainMenu, "MainMenu") {
    t.field(ENGINE_MEMBER(bgmusic))
        .field(ENGINE_MEMBER(musicbtn))
        .field(ENGINE_MEMBER(soundbtn))
        .field(ENGINE_MEMBER(musicon))
        .field(ENGINE_MEMBER(musicoff))
        .field(ENGINE_MEMBER(soundon))
        .field(ENGINE_MEMBER(soundoff))
        .field(ENGINE_MEMBER(bikeselection))
        .field(ENGINE_MEMBER(mainmenu))
        .field(ENGINE_MEMBER(mainmenutitle))
        .field(ENGINE_MEMBER(bikeselectiontitle))
        .field(ENGINE_MEMBER(mainmenupanel))
        .field(ENGINE_MEMBER(privacypanel));
    t.op(ENGINE_MEMBER(Play))
        .op(ENGINE_MEMBER(Quit))
        .op(ENGINE_MEMBER(quit))
        .op(ENGINE_MEMBER(settings))
        .op(ENGINE_MEMBER(Music))
        .op(ENGINE_MEMBER(Sound))
        .op(ENGINE_MEMBER(HighQuality))
        .op(ENGINE_MEMBER(MediumQualoity))
        .op(ENGINE_MEMBER(LowQualoity))
        .op(ENGINE_MEMBER(RateUS))
        .op(ENGINE_MEMBER(MoreGAmes))
        .op(ENGINE_MEMBER(Accept));
}

namespace {
// Parents count too: a panel that is active itself but sits under a hidden object is not shown.
bool shown(const engine::Handle<engine::Object>& o) { return o && o->activeInHierarchy(); }

std::string sprite(const engine::Handle<engine::Object>& button) {
    auto* image = button ? button->getComponent<engine::Image>() : nullptr;
    return image ? image->sprite : std::string();
}

// What the main menu shows, for the runner's state dump.
[[maybe_unused]] const bool menuReadout = addReadout("mainMenu", [](engine::Engine& e) -> nlohmann::json {
    auto* m = e.hasScene() ? e.scene().findObjectOfType<MainMenu>() : nullptr;
    if (!m) return nullptr;
    return {{"mainPanel", shown(m->mainmenupanel)}, {"privacy", shown(m->privacypanel)},
            {"garage", shown(m->bikeselection)}, {"musicSprite", sprite(m->musicbtn)}, {"soundSprite", sprite(m->soundbtn)}};
});

void setActive(const engine::Handle<engine::Object>& o, bool on) {
    if (o) o->setActive(on);
}

void setSprite(const engine::Handle<engine::Object>& button, const std::string& sprite) {
    if (!button) return;
    if (auto* image = button->getComponent<engine::Image>()) image->sprite = sprite;
}

void clickSound() {
    if (UIManager::Instance) UIManager::Instance->btnsound();
}
} // namespace

void MainMenu::start() {
    // The tagged object takes the place of the bound music source; when the scene has none, the
    // bound one stays.
    if (engine::Object* music = scene().findWithTag("menumusic")) bgmusic = music->getComponent<engine::AudioSource>();

    auto& store = engine().settings();
    // Done once, because checkvolume becomes 1 here and later starts then keep the player's own
    // switches. Both switches begin at 0, which is on.
    if (store.getInt(keys::checkvolume) == 0) {
        store.setInt(keys::music, 0);
        store.setInt(keys::Sound, 0);
        store.setInt(keys::checkvolume, 1);
    }
    // Until Accept() has stored 1, each start puts the privacy panel in place of the main panel.
    if (store.getInt(keys::privacy) == 0) {
        setActive(mainmenupanel, false);
        setActive(privacypanel, true);
    }
    setActive(mainmenutitle, true);
    if (auto* canvas = object().getComponent<engine::Canvas>())
        canvas->renderCamera = scene().findWithTag("MainCamera");
    // The fail menu stops time and its way to the main menu does not start it again, so it has to
    // be done here.
    engine().time().timeScale = 1.0f;

    // Values other than 0 and 1 leave the music and the images as they are.
    const int music = store.getInt(keys::music);
    if (music == 0) {
        engine().log().write("volume1");
        setMusic(true);
    } else if (music == 1) {
        engine().log().write("volume0");
        setMusic(false);
    }
    const int sound = store.getInt(keys::Sound);
    if (sound == 0) {
        engine().log().write("audio0");
        setSound(true);
    } else if (sound == 1) {
        engine().log().write("audio1");
        setSound(false);
    }
}

void MainMenu::setMusic(bool on) {
    if (bgmusic) bgmusic->setVolume(on ? 1.0f : 0.0f);
    setSprite(musicbtn, on ? musicon : musicoff);
}

// Works on the listener's volume, where setMusic() works on the one music source; the two switches
// are therefore independent settings.
void MainMenu::setSound(bool on) {
    engine().audio().setListenerVolume(on ? 1.0f : 0.0f);
    setSprite(soundbtn, on ? soundon : soundoff);
}

// Swaps the main menu and its title for the bike selection and its title by activation alone; no
// scene is loaded.
void MainMenu::Play() {
    setActive(bikeselection, true);
    setActive(mainmenu, false);
    setActive(mainmenutitle, false);
    setActive(bikeselectiontitle, true);
}

void MainMenu::Quit() { engine().quit(); }
// Only plays the click, unlike Quit(), which ends the program; the names differ in nothing but the
// case of the first letter.
void MainMenu::quit() { clickSound(); }
void MainMenu::settings() { clickSound(); }

// Flips the stored switch: 0 silences the music and stores 1, 1 brings it back and stores 0.
// Another value changes nothing, though the click is still played.
void MainMenu::Music() {
    auto& store = engine().settings();
    const int music = store.getInt(keys::music);
    if (music == 0) {
        setMusic(false);
        store.setInt(keys::music, 1);
    } else if (music == 1) {
        setMusic(true);
        store.setInt(keys::music, 0);
    }
    clickSound();
}

void MainMenu::Sound() {
    auto& store = engine().settings();
    const int sound = store.getInt(keys::Sound);
    if (sound == 0) {
        setSound(false);
        store.setInt(keys::Sound, 1);
    } else if (sound == 1) {
        setSound(true);
        store.setInt(keys::Sound, 0);
    }
    clickSound();
}

// The level is not stored here. While a QualityButtons is in the scene, its update() notices the
// change and writes the preference.
void MainMenu::quality(int level) {
    engine().setQualityLevel(level);
    clickSound();
}

void MainMenu::HighQuality() { quality(5); }
void MainMenu::MediumQualoity() { quality(2); }
void MainMenu::LowQualoity() { quality(0); }

void MainMenu::openAddress(const char* key) {
    std::string problem;
    const std::string address = StoreLinks::address(engine().content(), key, problem);
    // An empty address is the sign of failure; the lookup's explanation goes to the log and no
    // browser is asked for.
    if (address.empty()) {
        engine().log().write(problem);
        return;
    }
    // No browser (headless, or none installed) is not worth stopping the menu for.
    if (!engine().openUrl || !engine().openUrl(address)) engine().log().write("could not open " + address);
}

void MainMenu::RateUS() { openAddress(StoreLinks::rate); }
void MainMenu::MoreGAmes() { openAddress(StoreLinks::moreGames); }

void MainMenu::Accept() {
    // With 1 stored, the next start() leaves the main panel up and does not raise the privacy
    // panel.
    engine().settings().setInt(keys::privacy, 1);
    setActive(mainmenupanel, true);
    setActive(privacypanel, false);
}

} // namespace game
