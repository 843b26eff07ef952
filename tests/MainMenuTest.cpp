// The main menu: first launch, the sound switches and their images, privacy, quality and
// the store links.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/menus/MainMenu.h"
#include "game/state/Constants.h"

using namespace engine;
using game::Constants;
using game::MainMenu;
using testing_support::LogCapture;
using testing_support::TempDir;

namespace {

// The starting values are chosen to be recognisable: a volume of 0.5 and Sprites/unset.png are
// neither the on nor the off state, so a test can tell whether the menu touched them. The refs are
// paths from the scene's root.
const char* kScene = R"({"objects": [
  {"name": "UIManager", "components": [{"type": "UIManager"}]},
  {"name": "Main Camera", "tag": "MainCamera"},
  {"name": "Music", "tag": "menumusic", "components": [{"type": "AudioSource", "volume": 0.5, "loop": true}]},
  {"name": "Menu", "components": [{"type": "Canvas"}, {"type": "MainMenu",
      "musicbtn": {"ref": "Menu/Panel/Buttons/Music"}, "soundbtn": {"ref": "Menu/Panel/Buttons/Sound"},
      "musicon": "Sprites/music_on.png", "musicoff": "Sprites/music_off.png",
      "soundon": "Sprites/sound_on.png", "soundoff": "Sprites/sound_off.png",
      "bikeselection": {"ref": "Menu/Garage"}, "mainmenu": {"ref": "Menu/Panel"},
      "mainmenutitle": {"ref": "Menu/Title"}, "bikeselectiontitle": {"ref": "Menu/GarageTitle"},
      "mainmenupanel": {"ref": "Menu/Panel/Buttons"}, "privacypanel": {"ref": "Menu/Privacy"}}],
   "children": [
    {"name": "Panel", "tag": "MainMenu", "children": [{"name": "Buttons", "children": [
      {"name": "Music", "components": [{"type": "Image", "sprite": "Sprites/unset.png"}]},
      {"name": "Sound", "components": [{"type": "Image", "sprite": "Sprites/unset.png"}]}]}]},
    {"name": "Title", "active": false},
    {"name": "GarageTitle", "active": false},
    {"name": "Garage", "active": false},
    {"name": "Privacy", "active": false}]}]})";

class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static state that an earlier test in the same process may have changed.
        Constants::resetToLaunch();
        content.write("Scenes/0.json", kScene);
        content.write("Config/links.json",
                      R"({"rate": "https://store.example/store/apps/details?id=game.pedalrush",
                          "moreGames": "https://store.example/store/apps/developer?id=Pedal+Rush"})");
    }
    // One launch of the menu scene over the saved settings in `data`.
    struct Launch {
        // The order matters: content and settings are in place before the scene opens, `before`
        // seeds the settings ahead of the menu reading them, and the log is captured from before
        // openScene so that messages from the start are counted.
        explicit Launch(MainMenuTest& t, const std::function<void(SettingsStore&)>& before = {}) {
            e.content().setBase(t.content.path());
            e.setSettings(SettingsStore::open(t.data.path()));
            if (before) before(e.settings());
            log = std::make_unique<LogCapture>(e);
            e.openScene(0);
            menu = e.scene().findObjectOfType<MainMenu>();
            e.frame(1 / 60.0f);
        }
        // The path is relative to Menu. Inactive children are found as well, which the checks on
        // hidden panels need. The path must exist, since the result is dereferenced unchecked.
        Object& at(const char* path) { return e.scene().find("Menu")->transform().find(path)->object(); }
        std::string sprite(const char* path) { return at(path).getComponent<Image>()->sprite; }
        float musicVolume() { return e.scene().find("Music")->getComponent<AudioSource>()->volume(); }
        Engine e;
        // Declared after the engine it was made from, so it is destroyed before it.
        std::unique_ptr<LogCapture> log;
        MainMenu* menu = nullptr;
    };
    // They belong to the fixture and not to the launch: a second Launch in the same test finds the
    // settings of the first, while each test gets new directories.
    TempDir content, data;
};

} // namespace

TEST_F(MainMenuTest, TheFirstLaunchSwitchesSoundOnAndAsksForPrivacy) {
    Launch l(*this);
    auto& s = l.e.settings();
    EXPECT_EQ(s.getInt("checkvolume"), 1);
    // Checks that the launch has stored the key, beyond a value of 0 being read for it.
    EXPECT_TRUE(s.hasKey("music"));
    // For both switches 0 means on and 1 means off.
    EXPECT_EQ(s.getInt("music"), 0);
    EXPECT_EQ(s.getInt("Sound"), 0);
    EXPECT_FLOAT_EQ(l.musicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(l.e.audio().listenerVolume(), 1.0f);
    EXPECT_EQ(l.sprite("Panel/Buttons/Music"), "Sprites/music_on.png");
    EXPECT_EQ(l.sprite("Panel/Buttons/Sound"), "Sprites/sound_on.png");
    // The two messages count in opposite ways: "volume" is followed by the music's volume, 1 when
    // on, and "audio" by the stored Sound value, 0 when on.
    EXPECT_EQ(l.log->count("volume1"), 1);
    EXPECT_EQ(l.log->count("audio0"), 1);
    EXPECT_TRUE(l.at("Privacy").activeSelf());
    // Until the notice is accepted the buttons stay hidden behind it.
    EXPECT_FALSE(l.at("Panel/Buttons").activeSelf());
    EXPECT_TRUE(l.at("Title").activeSelf());
    // The scene text gives the canvas no camera, so the link must have been made during the
    // launch.
    EXPECT_EQ(l.e.scene().find("Menu")->getComponent<Canvas>()->renderCamera.get(), l.e.scene().find("Main Camera"));
}

TEST_F(MainMenuTest, TogglingTwiceComesBackAndSoundOffMutesAtOnce) {
    Launch l(*this);
    // One method toggles both ways, between the stored 0 and 1, and changes the source's volume
    // and the image along with it.
    l.menu->Music();
    EXPECT_EQ(l.e.settings().getInt("music"), 1);
    EXPECT_FLOAT_EQ(l.musicVolume(), 0.0f);
    EXPECT_EQ(l.sprite("Panel/Buttons/Music"), "Sprites/music_off.png");
    l.menu->Music();
    EXPECT_EQ(l.e.settings().getInt("music"), 0);
    EXPECT_FLOAT_EQ(l.musicVolume(), 1.0f);
    EXPECT_EQ(l.sprite("Panel/Buttons/Music"), "Sprites/music_on.png");
    l.menu->Sound();
    EXPECT_EQ(l.e.settings().getInt("Sound"), 1);
    // Sound acts on the listener and not on a single source. No frame runs between the press and
    // this check, hence "at once".
    EXPECT_FLOAT_EQ(l.e.audio().listenerVolume(), 0.0f);
    EXPECT_EQ(l.sprite("Panel/Buttons/Sound"), "Sprites/sound_off.png");
}

TEST_F(MainMenuTest, SettingsAndAcceptanceSurviveARelaunch) {
    {
        Launch l(*this);
        l.menu->Music();
        l.menu->Sound();
        // Swaps the notice for the buttons and is remembered as privacy = 1, which the next launch
        // reads.
        l.menu->Accept();
        EXPECT_TRUE(l.at("Panel/Buttons").activeSelf());
        EXPECT_FALSE(l.at("Privacy").activeSelf());
    }
    // The first launch ended with the block above, so this engine has only the saved settings to
    // go by.
    Launch again(*this);
    EXPECT_EQ(again.e.settings().getInt("privacy"), 1);
    EXPECT_FALSE(again.at("Privacy").activeSelf());
    EXPECT_TRUE(again.at("Panel/Buttons").activeSelf());
    EXPECT_FLOAT_EQ(again.musicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(again.e.audio().listenerVolume(), 0.0f);
    EXPECT_EQ(again.sprite("Panel/Buttons/Music"), "Sprites/music_off.png");
    EXPECT_EQ(again.sprite("Panel/Buttons/Sound"), "Sprites/sound_off.png");
    EXPECT_EQ(again.log->count("volume0"), 1);
    EXPECT_EQ(again.log->count("audio1"), 1);
}

TEST_F(MainMenuTest, SwitchValuesOtherThanZeroAndOneAreLeftAlone) {
    // With checkvolume already 1 this does not count as a first launch, so the odd values are not
    // replaced by the defaults.
    Launch l(*this, [](SettingsStore& s) {
        s.setInt("checkvolume", 1);
        s.setInt("music", 7);
        s.setInt("Sound", -1);
    });
    // Still the scene's own volume: 7 is neither on nor off, so neither branch has set 1 or 0.
    EXPECT_FLOAT_EQ(l.musicVolume(), 0.5f);
    EXPECT_EQ(l.sprite("Panel/Buttons/Music"), "Sprites/unset.png");
    EXPECT_EQ(l.log->count("volume1") + l.log->count("volume0"), 0);
    // Pressing does not repair such values either; the toggles react to 0 and 1 only.
    l.menu->Music();
    l.menu->Sound();
    EXPECT_EQ(l.e.settings().getInt("music"), 7);
    EXPECT_EQ(l.e.settings().getInt("Sound"), -1);
    EXPECT_FLOAT_EQ(l.e.audio().listenerVolume(), 1.0f);
}

TEST_F(MainMenuTest, PlayShowsTheGarageAndQualityButtonsPickTheirLevels) {
    // The notice is already accepted, so Play starts from the normal menu.
    Launch l(*this, [](SettingsStore& s) { s.setInt("privacy", 1); });
    l.menu->Play();
    EXPECT_TRUE(l.at("Garage").activeSelf());
    EXPECT_FALSE(l.at("Panel").activeSelf());
    EXPECT_FALSE(l.at("Title").activeSelf());
    EXPECT_TRUE(l.at("GarageTitle").activeSelf());
    // The method names are spelled as the class declares them. The levels run 5, 0, 2, so each
    // press has to change the level the previous one left.
    const std::pair<void (MainMenu::*)(), int> buttons[] = {
        {&MainMenu::HighQuality, 5}, {&MainMenu::LowQualoity, 0}, {&MainMenu::MediumQualoity, 2}};
    for (auto [press, level] : buttons) {
        (l.menu->*press)();
        EXPECT_EQ(l.e.qualityLevel(), level);
    }
}

TEST_F(MainMenuTest, TheStoreLinksComeFromTheContentAndAFailureIsOnlyLogged) {
    Launch l(*this);
    std::vector<std::string> opened;
    // Stands in for the browser: it notes the address and reports success, so nothing is opened
    // during the test.
    l.e.openUrl = [&](const std::string& a) { opened.push_back(a); return true; };
    l.menu->RateUS();
    l.menu->MoreGAmes();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/store/apps/details?id=game.pedalrush",
                                                "https://store.example/store/apps/developer?id=Pedal+Rush"}));
    // Reports failure. The count of 1 below, after two presses of RateUS, also shows that the
    // successful one logged no such message.
    l.e.openUrl = [](const std::string&) { return false; };
    l.menu->RateUS();
    EXPECT_EQ(l.log->count("could not open https://store.example/store/apps/details?id=game.pedalrush"), 1);
    // An empty std::function would throw if called, so the menu has to treat this case as a
    // failure to open.
    l.e.openUrl = nullptr; // headless: no browser at all
    l.menu->MoreGAmes();
    EXPECT_EQ(l.log->count("could not open https://store.example/store/apps/developer?id=Pedal+Rush"), 1);
}

TEST_F(MainMenuTest, ABrokenLinksFileIsNamedInTheLogAndOpensNothing) {
    struct Case { const char* file; const char* logged; };
    // In turn: the field is missing, it has an address that is not https, and it is not a text.
    // Each message names the file and the field.
    const Case cases[] = {
        {R"({"moreGames": "https://x.example/"})", "Config/links.json: field \"rate\": expected a text"},
        {R"({"rate": "file:///etc/passwd"})", "Config/links.json: field \"rate\": expected an address starting with https://"},
        {R"({"rate": 5})", "Config/links.json: field \"rate\": expected a text"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Replaces the links file from SetUp before the launch, so the menu meets the broken one.
        content.write("Config/links.json", c.file);
        Launch l(*this);
        int calls = 0;
        // The comma expression counts the call and returns true, so a call made by mistake would
        // look like a success and show only in the counter.
        l.e.openUrl = [&](const std::string&) { return ++calls, true; };
        l.menu->RateUS();
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(l.log->count(c.logged), 1);
    }
    // This is not JSON at all, so there is no field to name; only the file name is looked for in
    // the last line of the log.
    content.write("Config/links.json", "{not json");
    Launch l(*this);
    l.menu->RateUS();
    // Fatal, because back() on an empty list is undefined.
    ASSERT_FALSE(l.log->lines().empty());
    EXPECT_NE(l.log->lines().back().find("links.json"), std::string::npos);
}

TEST_F(MainMenuTest, QuitEndsTheApplication) {
    Launch l(*this);
    // quit and Quit are two methods that differ only in case. The lower-case one and settings must
    // leave the application running; only Quit asks for the end.
    l.menu->quit();
    l.menu->settings();
    EXPECT_FALSE(l.e.quitRequested());
    l.menu->Quit();
    EXPECT_TRUE(l.e.quitRequested());
}
