// Menus by keyboard and gamepad: the focus over the top menu, its layout order, moves by
// direction, confirm and back, how the pointer and a menu drawn over another change it, and
// the whole road from a fresh save to a ride and back played with keys only and pad only.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiSystem.h"
#include "game/menus/UIManager.h"
#include "game/state/Constants.h"

using namespace engine;
using testing_support::runGame;
using testing_support::TempDir;

namespace {

class NavProbe : public Behaviour {
public:
    static std::vector<std::string> calls;
    void Hit(const std::string& what) { calls.push_back(what); }
};
std::vector<std::string> NavProbe::calls;
ENGINE_REGISTER(NavProbe, "NavProbe") { t.op(ENGINE_MEMBER(Hit)); }

std::string rect(float x, float y, float w, float h) {
    return R"({"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(], "sizeDelta": [)" + std::to_string(w) + ", " +
           std::to_string(h) + "]}";
}

std::string button(const std::string& name, float x, float y, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "components": [)" + rect(x, y, 160, 80) +
           R"(, {"type": "Image"}, {"type": "Button", )" + extra + R"("onClick": [{"target": {"find": "Probe"}, "behaviour": "NavProbe", "op": "Hit", "arg": ")" +
           name + R"("}]}]})";
}

class MenuFocus : public ::testing::Test {
protected:
    void SetUp() override {
        NavProbe::calls.clear();
        // Two rows of three (the second row's left button a little lower than its row), a
        // slider, a locked button, a back button; a modal canvas drawn over it all, off at
        // first; a HUD canvas that keys must leave alone.
        dir.write("Scenes/0.json", R"({"objects": [
          {"name": "Probe", "components": [{"type": "NavProbe"}]},
          {"name": "Menu", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}], "children": [
            )" + button("C", 700, 500) + "," + button("A", 100, 500) + "," + button("B", 400, 500, R"("focusFirst": true, )") + R"(,
            )" + button("D", 100, 280) + "," + button("E", 400, 300) + R"(,
            {"name": "S", "components": [)" + rect(700, 300, 200, 40) + R"(, {"type": "Image"},
               {"type": "Slider", "minValue": 0, "maxValue": 100, "wholeNumbers": true, "value": 50}]},
            )" + button("Locked", 1000, 300, R"("interactable": false, )") + "," + button("Back", 100, 60, R"("back": true, )") + R"(
          ]},
          {"name": "Modal", "components": [{"type": "Canvas", "sortOrder": 5}], "children": [
            {"name": "Dim", "components": [)" + rect(0, 0, 1280, 720) + R"(, {"type": "Image"}]},
            )" + button("Ok", 560, 320) + R"(
          ]},
          {"name": "Hud", "components": [{"type": "Canvas", "sortOrder": -1, "navigation": false}], "children": [
            )" + button("Pause", 1100, 620) + R"(
          ]}
        ]})");
        engine.content().setBase(dir.path());
        engine.openScene(0);
        modal = engine.scene().find("Modal");
        modal->setActive(false);
        frame([](Input&) {});
    }
    template <class F>
    void frame(F&& feed, float dt = 1.0f / 60) {
        engine.beginFrame(dt);
        feed(engine.input());
        engine.runFrame();
    }
    // A key pressed in one frame and let go in the next.
    void tap(int code) {
        frame([&](Input& in) { in.keyEvent(code, true); });
        frame([&](Input& in) { in.keyEvent(code, false); });
    }
    void padTap(GamepadButton b) {
        frame([&](Input& in) { in.gamepadButton(b, true); });
        frame([&](Input& in) { in.gamepadButton(b, false); });
    }
    std::string focus() {
        Object* f = engine.ui().focus();
        return f ? f->name() : "";
    }
    std::vector<std::string> order() {
        std::vector<std::string> names;
        for (Object* o : engine.ui().focusables()) names.push_back(o->name());
        return names;
    }
    using Names = std::vector<std::string>;
    TempDir dir;
    Engine engine;
    Object* modal = nullptr;
};

} // namespace

TEST_F(MenuFocus, TheFocusStartsOnTheMarkedButtonAndTabWalksTheLayoutRoundTheEnd) {
    // Rows from the top, each from the left; the locked button and the HUD's are left out.
    EXPECT_EQ(order(), (Names{"A", "B", "C", "D", "E", "S", "Back"}));
    EXPECT_EQ(focus(), "B");
    EXPECT_TRUE(engine.ui().focusVisible());
    Names seen;
    for (int i = 0; i < 7; ++i) {
        tap(key::Tab);
        seen.push_back(focus());
    }
    EXPECT_EQ(seen, (Names{"C", "D", "E", "S", "Back", "A", "B"}));
    frame([](Input& in) { in.keyEvent(key::LeftShift, true); in.keyEvent(key::Tab, true); });
    frame([](Input& in) { in.keyEvent(key::LeftShift, false); in.keyEvent(key::Tab, false); });
    EXPECT_EQ(focus(), "A");
    EXPECT_TRUE(NavProbe::calls.empty());
}

TEST_F(MenuFocus, ArrowsDPadAndStickGoToTheNearestElementThatWay) {
    struct Move { int key; GamepadButton pad; const char* to; };
    // From B: down to E (straight below beats D, which is nearer to the side), right to S,
    // the slider takes left and right itself, so up leaves it for C, left to B.
    const Move moves[] = {{key::DownArrow, GamepadButton::DpadDown, "E"}, {key::RightArrow, GamepadButton::DpadRight, "S"},
                          {key::UpArrow, GamepadButton::DpadUp, "C"}, {key::LeftArrow, GamepadButton::DpadLeft, "B"},
                          {key::LeftArrow, GamepadButton::DpadLeft, "A"}, {key::LeftArrow, GamepadButton::DpadLeft, "A"}};
    for (const Move& m : moves) {
        tap(m.key);
        EXPECT_EQ(focus(), m.to) << "key " << m.key;
    }
    // The same walk on the pad's d-pad, and on the stick (pushed past half and let back).
    tap(key::Tab); // A -> B
    for (const Move& m : moves) {
        padTap(m.pad);
        EXPECT_EQ(focus(), m.to) << "pad " << int(m.pad);
    }
    frame([](Input& in) { in.gamepadAxis(GamepadAxis::LeftY, -0.4f); });
    EXPECT_EQ(focus(), "A") << "inside the dead zone";
    frame([](Input& in) { in.gamepadAxis(GamepadAxis::LeftY, -0.9f); });
    frame([](Input& in) { in.gamepadAxis(GamepadAxis::LeftY, 0.0f); });
    EXPECT_EQ(focus(), "D");
}

TEST_F(MenuFocus, AHeldDirectionRepeatsAfterAPause) {
    engine.ui().setFocus(engine.scene().find("Menu/A"));
    frame([](Input& in) { in.keyEvent(key::RightArrow, true); });
    EXPECT_EQ(focus(), "B");
    // Still held: nothing more until the repeat delay has passed, then one step per interval.
    frame([](Input&) {}, UiSystem::repeatDelay * 0.5f);
    EXPECT_EQ(focus(), "B");
    frame([](Input&) {}, UiSystem::repeatDelay * 0.6f);
    EXPECT_EQ(focus(), "C");
}

TEST_F(MenuFocus, ConfirmClicksTheFocusAndBackClicksTheScreensBackButton) {
    tap(key::Return);
    tap(key::Space);
    padTap(GamepadButton::A);
    tap(key::KeypadEnter);
    EXPECT_EQ(NavProbe::calls, (Names{"B", "B", "B", "B"}));
    NavProbe::calls.clear();
    tap(key::Escape);
    padTap(GamepadButton::B);
    EXPECT_EQ(NavProbe::calls, (Names{"Back", "Back"}));
    EXPECT_EQ(focus(), "B") << "back presses the back button without moving the focus there";
}

TEST_F(MenuFocus, ASliderInFocusMovesByATwentiethOfItsRange) {
    engine.ui().setFocus(engine.scene().find("Menu/S"));
    auto* s = engine.scene().find("Menu/S")->getComponent<Slider>();
    tap(key::RightArrow);
    tap(key::RightArrow);
    EXPECT_FLOAT_EQ(s->value(), 60.0f);
    padTap(GamepadButton::DpadLeft);
    EXPECT_FLOAT_EQ(s->value(), 55.0f);
    for (int i = 0; i < 12; ++i) tap(key::RightArrow);
    EXPECT_FLOAT_EQ(s->value(), 100.0f);
    EXPECT_EQ(focus(), "S");
}

TEST_F(MenuFocus, AMenuDrawnOverAnotherTakesTheFocusAndGivesItBack) {
    engine.ui().setFocus(engine.scene().find("Menu/E"));
    modal->setActive(true);
    frame([](Input&) {});
    // The dimmed backdrop hides the menu below from the focus as from the mouse.
    EXPECT_EQ(order(), (Names{"Ok"}));
    EXPECT_EQ(focus(), "Ok");
    tap(key::Escape); // no back button on the modal: nothing
    tap(key::Return);
    EXPECT_EQ(NavProbe::calls, (Names{"Ok"}));
    modal->setActive(false);
    frame([](Input&) {});
    EXPECT_EQ(focus(), "B") << "a screen coming back starts on its marked button";
}

TEST_F(MenuFocus, ThePointerHidesTheFocusAndTheNextKeyOnlyShowsIt) {
    frame([](Input& in) { in.pointerButton(0, true, {480, 330}); }); // E
    frame([](Input& in) { in.pointerButton(0, false, {480, 330}); });
    EXPECT_EQ(NavProbe::calls, (Names{"E"}));
    EXPECT_EQ(focus(), "E");
    EXPECT_FALSE(engine.ui().focusVisible());
    tap(key::RightArrow);
    EXPECT_EQ(focus(), "E");
    EXPECT_TRUE(engine.ui().focusVisible());
    tap(key::RightArrow);
    EXPECT_EQ(focus(), "S");
    // A press on no button hides the focus but leaves it where it was.
    frame([](Input& in) { in.pointerButton(0, true, {1200, 100}); });
    frame([](Input& in) { in.pointerButton(0, false, {1200, 100}); });
    EXPECT_EQ(focus(), "S");
    EXPECT_FALSE(engine.ui().focusVisible());
}

TEST_F(MenuFocus, ANavigableCanvasWithNothingToFocusLeavesTheKeysToTheGame) {
    engine.scene().find("Menu")->setActive(false);
    tap(key::Return);
    tap(key::Escape);
    EXPECT_EQ(focus(), "");
    EXPECT_TRUE(NavProbe::calls.empty()) << "the HUD's button is not the menus'";
    frame([](Input& in) { in.keyEvent(key::Space, true); });
    EXPECT_FALSE(engine.ui().navigatedThisFrame());
}

// --- The whole road, keys only and pad only --------------------------------------------------

namespace {

std::string tour(const std::string& name) {
    std::ifstream in(std::string(PEDALRUSH_TOURS) + "/" + name);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Stage { double seconds; int scene; const char* lastRoot; const char* focus; };

void playTour(const std::string& file, const std::vector<Stage>& stages) {
    const std::string script = tour(file);
    ASSERT_FALSE(script.empty()) << file;
    for (const Stage& s : stages) {
        TempDir data;
        const auto r = runGame({"--headless", "--data-dir", data.path().string(), "--seconds", std::to_string(s.seconds),
                                "--dump-state"}, script);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_TRUE(r.dump.is_object()) << r.out;
        SCOPED_TRACE(file + " at " + std::to_string(s.seconds) + " s");
        EXPECT_EQ(r.dump["scene"], s.scene);
        EXPECT_EQ(r.dump["roots"].back(), s.lastRoot) << r.dump["roots"];
        if (s.focus) EXPECT_EQ(r.dump["focus"], s.focus);
        else EXPECT_TRUE(r.dump["focus"].is_null()) << r.dump["focus"];
        if (s.scene == 1 && std::string(s.lastRoot) == "PauseMenu(Clone)") {
            // The ride went: the bike left the start under the pedals before the pause.
            EXPECT_EQ(r.dump["timeScale"], 0.0);
            EXPECT_GT(r.dump["player"]["position"][2].get<double>(), 1.0) << r.dump["player"];
            EXPECT_EQ(r.dump["settings"]["Mode"], 2);
        }
        EXPECT_EQ(r.err.find("pedalrush:"), std::string::npos) << r.err;
    }
}

} // namespace

const std::vector<Stage> kRoad = {
    {0.3, 0, "MenuCanvas", "MenuCanvas/PrivacyPolicy/Box/Accept"},
    {0.8, 0, "MenuCanvas", "MenuCanvas/Privacy/Box/Accept"},
    {1.3, 0, "MenuCanvas", "MenuCanvas/MainPanel/Play"},
    {1.8, 0, "MenuCanvas", "MenuCanvas/Garage/Next"},
    {2.8, 0, "GameMode(Clone)", "GameMode(Clone)/Mode1"},
    {3.8, 0, "GameMode(Clone)", "GameMode(Clone)/Mode2"},
    {4.8, 0, "LevelSelection1(Clone)", "LevelSelection1(Clone)/Levels/Level1"},
    {9.0, 1, "Level01(Clone)", nullptr},
    {10.8, 1, "PauseMenu(Clone)", "PauseMenu(Clone)/Panel/MainMenu"},
    {12.5, 0, "MenuCanvas", "MenuCanvas/MainPanel/Play"},
};

TEST(MenuTour, KeysAloneGoFromAFreshSaveThroughARideAndPauseBackToTheMainMenu) { playTour("keyboard.txt", kRoad); }

TEST(MenuTour, APadAloneGoesTheSameRoad) { playTour("gamepad.txt", kRoad); }

TEST(MenuTour, TheResultMenusAnswerTheKeys) {
    // Level 1's minute runs out: the fail menu offers Restart first; right, Return: the main menu.
    TempDir data;
    const std::string keys = "61.5 key 275 down\n61.55 key 275 up\n62.0 key 13 down\n62.05 key 13 up\n";
    const auto failed = runGame({"--headless", "--data-dir", data.path().string(), "--scene", "1", "--seconds", "61.3",
                                 "--dump-state"}, keys);
    ASSERT_EQ(failed.exitCode, 0) << failed.err;
    EXPECT_EQ(failed.dump["roots"].back(), "LevelFailMenu(Clone)");
    EXPECT_EQ(failed.dump["focus"], "LevelFailMenu(Clone)/Panel/Restart");
    const auto left = runGame({"--headless", "--data-dir", data.path().string(), "--scene", "1", "--seconds", "63.5",
                               "--dump-state"}, keys);
    EXPECT_EQ(left.dump["scene"], 0);
    EXPECT_EQ(left.dump["roots"].back(), "MenuCanvas");
}

TEST(MenuTour, TheClearMenuStartsOnNextAndReturnTakesIt) {
    game::Constants::resetToLaunch();
    game::Constants::currentlevel = 1;
    Engine e{EngineOptions{true, 1280, 720}};
    e.content().setBase(testing_support::gameContent());
    e.openScene(1);
    e.frame(1 / 60.0f);
    game::UIManager::InstantitatePrefab("LevelClearMenu");
    for (int i = 0; i < 5; ++i) e.frame(1 / 60.0f);
    ASSERT_NE(e.ui().focus(), nullptr);
    EXPECT_EQ(e.ui().focus()->name(), "Next");
    e.beginFrame(1 / 60.0f);
    e.input().keyEvent(key::Return, true);
    e.runFrame();
    EXPECT_EQ(game::Constants::currentlevel, 2) << "Next raised the level";
    EXPECT_EQ(game::Constants::scenetoload, 1);
}
