// The settings screen and the desktop preferences, played through the real executable as a
// player would: keys to open it and move about, a rebound key that rides and outlasts a
// launch, a refused conflict, the volume sliders, the graphics level, the touch buttons, the
// garage's paint and jersey, and a broken preferences file.
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "engine/platform/Preferences.h"
#include "game/input/ControlBindings.h"

using testing_support::runGame;
using testing_support::TempDir;

namespace {

// A key pressed at `t` and let go 50 ms later.
std::string tap(double t, int code) {
    return std::to_string(t) + " key " + std::to_string(code) + " down\n" + std::to_string(t + 0.05) + " key " +
           std::to_string(code) + " up\n";
}

constexpr int Tab = 9, Return = 13, Escape = 27, Right = 275, Left = 276, Down = 274, Shift = 304;

// Both notices accepted before; Shift+Tab twice from Play reaches SETTINGS, Return opens it.
std::string openSettings() {
    return "0 pref privacy 1\n0 pref privacypolicy 1\n0.3 key 304 down\n" + tap(0.35, Tab) + tap(0.45, Tab) +
           "0.55 key 304 up\n" + tap(0.7, Return);
}

testing_support::RunResult run(const TempDir& data, double seconds, const std::string& script,
                               std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--headless", "--data-dir", data.path().string(), "--seconds", std::to_string(seconds),
                                     "--dump-state"};
    args.insert(args.end(), extra.begin(), extra.end());
    return runGame(args, script);
}

double rideDistance(const testing_support::RunResult& r) { return r.dump["player"]["position"][2].get<double>(); }

} // namespace

TEST(SettingsScreen, OpensFromTheMainMenuWithKeysAndShowsWhatIsSet) {
    TempDir data;
    const auto r = run(data, 1.0, openSettings());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dump["roots"].back(), "Settings(Clone)");
    EXPECT_EQ(r.dump["focus"], "Settings(Clone)/Panel/Display/Mode");
    const auto& s = r.dump["settingsMenu"];
    EXPECT_EQ(s["mode"], "WINDOWED");
    EXPECT_EQ(s["size"], "1280 x 720");
    EXPECT_EQ(s["music"], "100 %");
    EXPECT_EQ(s["touch"], "SHOWN");
    EXPECT_EQ(s["bindings"]["accelerate"], (nlohmann::json{"W", "Up", "A"}));
    EXPECT_EQ(s["bindings"]["backFlip"], (nlohmann::json{"N", "-", "LB + A"}));
    EXPECT_EQ(s["bindings"]["bunnyHop"], (nlohmann::json{"Space", "-", "Y"}));
}

TEST(SettingsScreen, AccelerateRebound_RidesOnTheNewKeyAndOutlastsALaunch) {
    TempDir data;
    // Right twice from the window mode: the size, then accelerate's first key; Return waits
    // for a key, I takes it; Escape leaves the screen by its Back.
    const std::string script = openSettings() + tap(1.0, Right) + tap(1.1, Right) + tap(1.3, Return) + tap(1.5, 'i') +
                               tap(1.8, Escape);
    const auto r = run(data, 2.2, script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dump["roots"].back(), "MenuCanvas") << "Escape left the settings";
    EXPECT_EQ(r.dump["preferences"]["bindings"]["accelerate"]["keys"], (nlohmann::json{'i', 273}));

    // A later launch rides on I, and W no longer pedals.
    const auto onI = run(data, 3.5, "0.5 key 105 down\n3.0 key 105 up\n", {"--scene", "1"});
    ASSERT_EQ(onI.exitCode, 0) << onI.err;
    EXPECT_GT(rideDistance(onI), 1.0);
    const auto onW = run(data, 3.5, "0.5 key 119 down\n3.0 key 119 up\n", {"--scene", "1"});
    ASSERT_EQ(onW.exitCode, 0) << onW.err;
    EXPECT_LT(rideDistance(onW), 0.3);
    // Reset puts W back (the reset button sits straight below the touch buttons' switch).
    const auto reset = run(data, 1.6, openSettings() + "1.0 call Settings(Clone) SettingsMenu.ResetControls\n");
    EXPECT_EQ(reset.dump["preferences"]["bindings"]["accelerate"]["keys"], (nlohmann::json{'w', 273}));
}

TEST(SettingsScreen, AKeyAnotherActionHasIsRefusedWithAMessage) {
    TempDir data;
    const std::string script = openSettings() + tap(1.0, Right) + tap(1.1, Right) + tap(1.3, Return) + tap(1.5, 's');
    const auto r = run(data, 1.7, script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto& s = r.dump["settingsMenu"];
    EXPECT_EQ(s["message"], "S already plays Brake: not changed");
    EXPECT_EQ(s["bindings"]["accelerate"][0], "W");
    EXPECT_FALSE(s["capturing"].get<bool>());
    EXPECT_FALSE(r.dump["preferences"].contains("bindings")) << "nothing written";
    // The keys move the focus again once the wait is over.
    const auto after = run(data, 2.0, script + tap(1.8, Down));
    EXPECT_EQ(after.dump["focus"], "Settings(Clone)/Panel/Bindings/brake/Key0");
}

TEST(SettingsScreen, APadAloneRebindsAPadButtonAndIsRefusedATakenOne) {
    TempDir data;
    auto pad = [](double t, const char* b) {
        return std::to_string(t) + " pad button " + b + " down\n" + std::to_string(t + 0.05) + " pad button " + b + " up\n";
    };
    // Right four times from the window mode (the size, the two keys): accelerate's pad button;
    // A waits for a button.
    std::string script = "0 pref privacy 1\n0 pref privacypolicy 1\n0 pad connected\n"
                         "0.3 call MenuCanvas/MainPanel/Settings OpenMenu.Open Settings\n" +
                         pad(0.7, "dpadright") + pad(0.8, "dpadright") + pad(0.9, "dpadright") + pad(1.0, "dpadright") + pad(1.2, "a") +
                         pad(1.4, "y");
    const auto refused = run(data, 1.6, script);
    ASSERT_EQ(refused.exitCode, 0) << refused.err;
    EXPECT_EQ(refused.dump["settingsMenu"]["message"], "Y already plays Bunny hop: not changed");
    // Again, with the left shoulder held and the d-pad's up: a chord nobody has.
    script += pad(1.7, "a") + "1.9 pad button leftshoulder down\n" + pad(2.0, "dpadup") + "2.1 pad button leftshoulder up\n" +
              pad(2.4, "b");
    const auto bound = run(data, 2.3, script);
    ASSERT_TRUE(bound.dump["settingsMenu"].is_object()) << bound.dump["roots"];
    EXPECT_EQ(bound.dump["settingsMenu"]["bindings"]["accelerate"][2], "LB + D-pad up");
    EXPECT_EQ(bound.dump["preferences"]["bindings"]["accelerate"]["pad"], "leftshoulder+dpadup");
    const auto left = run(data, 2.8, script);
    EXPECT_EQ(left.dump["roots"].back(), "MenuCanvas") << "B left the settings";
}

TEST(SettingsScreen, TheVolumeSlidersSetTheSoundGroupsAndOutlastALaunch) {
    TempDir data;
    // Down twice from the window mode: the graphics row, then the music slider; left four
    // steps of 5 %; down to the effects slider, left ten steps.
    std::string script = openSettings() + tap(1.0, Down) + tap(1.1, Down);
    for (int i = 0; i < 4; ++i) script += tap(1.2 + 0.1 * i, Left);
    script += tap(1.7, Down);
    for (int i = 0; i < 10; ++i) script += tap(1.8 + 0.1 * i, Left);
    const auto r = run(data, 3.0, script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dump["settingsMenu"]["music"], "80 %");
    EXPECT_EQ(r.dump["settingsMenu"]["effects"], "50 %");
    EXPECT_NEAR(r.dump["soundGroups"]["music"].get<double>(), 0.8, 1e-6);
    EXPECT_NEAR(r.dump["soundGroups"]["effects"].get<double>(), 0.5, 1e-6);
    // The switches stay the game's own: the music is still on, at the slider's share.
    EXPECT_EQ(r.dump["settings"]["music"], 0);
    const auto later = run(data, 0.2, "", {"--scene", "1"});
    EXPECT_NEAR(later.dump["soundGroups"]["music"].get<double>(), 0.8, 1e-6);
    EXPECT_NEAR(later.dump["soundGroups"]["effects"].get<double>(), 0.5, 1e-6);
}

TEST(SettingsScreen, TheGraphicsLevelChosenOnTheMainMenuIsLitAndRemembered) {
    TempDir data;
    const auto first = run(data, 0.5, "0 pref privacy 1\n0 pref privacypolicy 1\n0.2 call MenuCanvas MainMenu.HighQuality\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.dump["quality"]["lit"], "high");
    const auto later = run(data, 0.3, "");
    EXPECT_EQ(later.dump["quality"]["level"], 5);
    EXPECT_EQ(later.dump["quality"]["lit"], "high");
    const auto fresh = run(TempDir(), 0.3, "0 pref privacy 1\n0 pref privacypolicy 1\n");
    EXPECT_EQ(fresh.dump["quality"]["lit"], "medium") << "the engine's own level before any choice";
}

TEST(SettingsScreen, TouchButtonsSwitchedOffStayOffInTheRide) {
    TempDir data;
    const auto off = run(data, 1.2, openSettings() + "1.0 call Settings(Clone) SettingsMenu.ToggleTouchButtons\n");
    EXPECT_EQ(off.dump["settingsMenu"]["touch"], "HIDDEN");
    const auto ride = run(data, 0.5, "", {"--scene", "1"});
    EXPECT_EQ(ride.dump["touchButtonsHidden"], true);
    const auto fresh = run(TempDir(), 0.5, "", {"--scene", "1"});
    EXPECT_EQ(fresh.dump["touchButtonsHidden"], false);
}

TEST(SettingsScreen, ThePaintAndJerseyChosenInTheGarageOutlastALaunch) {
    TempDir data;
    const std::string prefs = "0 pref privacy 1\n0 pref privacypolicy 1\n0.2 call MenuCanvas MainMenu.Play\n";
    const auto first = run(data, 0.8, prefs + "0.4 call MenuCanvas/Garage CarSelection.skins 3\n"
                                              "0.5 call MenuCanvas/Garage CarSelection.Teamselection 2\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.dump["garage"]["paint"], 3);
    EXPECT_EQ(first.dump["garage"]["jersey"], 2);
    const auto later = run(data, 0.5, prefs);
    EXPECT_EQ(later.dump["garage"]["paint"], 3);
    EXPECT_EQ(later.dump["garage"]["jersey"], 2);
    EXPECT_EQ(later.dump["settings"]["paint0"], 3);
    EXPECT_EQ(later.dump["settings"]["jersey"], 3);
}

TEST(SettingsScreen, ABrokenPreferencesFileIsReportedKeptAsideAndReplacedByDefaults) {
    TempDir data;
    data.write("preferences.json", "{\"musicVolume\": 40, \"bindings\": ");
    const auto r = run(data, 0.3, "");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find((data.path() / "preferences.json").string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("kept it as"), std::string::npos) << r.err;
    EXPECT_EQ(r.dump["preferences"], nlohmann::json::object());
    EXPECT_NEAR(r.dump["soundGroups"]["music"].get<double>(), 1.0, 1e-6);
    int aside = 0;
    for (const auto& f : std::filesystem::directory_iterator(data.path()))
        aside += f.path().filename().string().rfind("preferences.json.damaged-", 0) == 0;
    EXPECT_EQ(aside, 1);
    // Values of the wrong kind read as their defaults; the rest of the file stands.
    data.write("preferences.json", R"({"musicVolume": "loud", "effectsVolume": 30})");
    const auto typed = run(data, 0.3, "");
    EXPECT_EQ(typed.err.find("preferences"), std::string::npos) << typed.err;
    EXPECT_NEAR(typed.dump["soundGroups"]["music"].get<double>(), 1.0, 1e-6);
    EXPECT_NEAR(typed.dump["soundGroups"]["effects"].get<double>(), 0.3, 1e-6);
}

// --- The binding table itself --------------------------------------------------------------

TEST(ControlBindings, ConflictsAreRefusedAndAKeyMovedWithinAnActionSwaps) {
    using game::ControlBindings;
    using game::RideAction;
    ControlBindings b = ControlBindings::defaults();
    std::string why;
    EXPECT_FALSE(b.bindKey(RideAction::Accelerate, 0, 's', why));
    EXPECT_EQ(why, "S already plays Brake");
    EXPECT_FALSE(b.bindKey(RideAction::BunnyHop, 0, 13, why)) << "Return is the menus'";
    EXPECT_TRUE(b.bindKey(RideAction::Accelerate, 0, 273, why)) << "its own second key";
    EXPECT_EQ(b.key(RideAction::Accelerate, 0), 273);
    EXPECT_EQ(b.key(RideAction::Accelerate, 1), 'w');
    EXPECT_FALSE(b.bindPad(RideAction::Brake, {engine::GamepadButton::A, false}, why));
    EXPECT_EQ(why, "A already plays Accelerate");
    EXPECT_TRUE(b.bindPad(RideAction::Brake, {engine::GamepadButton::A, true}, why) == false);
    EXPECT_EQ(why, "LB + A already plays Back flip");
    EXPECT_FALSE(b.bindPad(RideAction::Manual, {engine::GamepadButton::LeftShoulder, false}, why));
    EXPECT_FALSE(b.bindPad(RideAction::Accelerate, {engine::GamepadButton::RightShoulder, false}, why));
    EXPECT_EQ(why, "RB always plays Wheelie");
    EXPECT_TRUE(b.bindPad(RideAction::Wheelie, {engine::GamepadButton::DpadUp, true}, why));
}

TEST(ControlBindings, LoadKeepsDefaultsForWhatIsMissingGarbledOrClashing) {
    using game::ControlBindings;
    using game::RideAction;
    engine::Preferences prefs;
    prefs.set("bindings", {{"accelerate", {{"keys", {'i', 273}}, {"pad", "back"}}},
                           {"brake", {{"keys", "nonsense"}}}});
    ControlBindings b;
    b.load(prefs);
    EXPECT_EQ(b.key(RideAction::Accelerate, 0), 'i');
    EXPECT_EQ(ControlBindings::padName(b.pad(RideAction::Accelerate)), "back");
    EXPECT_EQ(b.key(RideAction::Brake, 0), 's');
    // Two actions on one key (a hand-edited file): the whole table falls back to the defaults.
    prefs.set("bindings", {{"accelerate", {{"keys", {'s', 0}}}}});
    b.load(prefs);
    EXPECT_TRUE(b == ControlBindings::defaults());
    // What save writes, load reads back.
    ControlBindings changed = ControlBindings::defaults();
    std::string why;
    ASSERT_TRUE(changed.bindKey(RideAction::Hold, 1, 'h', why));
    ASSERT_TRUE(changed.bindPad(RideAction::Pause, {engine::GamepadButton::DpadUp, true}, why));
    changed.save(prefs);
    b.load(prefs);
    EXPECT_TRUE(b == changed);
}
