// The game's own menus as a player meets them: the menu scene's content, the garage and the
// level selections through their real buttons, and the whole way from a fresh install to a
// ride through the runner's pointer actions at the buttons' screen positions.
#include <gtest/gtest.h>

#include <sstream>

#include "TestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/platform/SettingsStore.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/MeshRenderer.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/menus/CarSelection.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/UIManager.h"
#include "game/menus/scenehandler.h"
#include "game/ride/GameManager.h"
#include "game/state/SettingsKeys.h"
#include "game/state/Constants.h"

using namespace engine;
using game::CarSelection;
using game::Constants;
using testing_support::runGame;
using testing_support::TempDir;

namespace {

// The path is split at its first slash: "MenuCanvas/Garage/Buy" becomes the root "MenuCanvas" and
// the child path "Garage/Buy". At least one slash is needed, because without one npos + 1 wraps to
// 0 and the root's own name is looked up beneath the root. A path that leads nowhere throws with
// its text, so the test fails with the name and not on a null pointer.
Object& at(Engine& e, const std::string& path) {
    Object* root = e.scene().find(path.substr(0, path.find('/')));
    Transform* t = root ? root->transform().find(path.substr(path.find('/') + 1)) : nullptr;
    if (!t) throw std::runtime_error("no object " + path);
    return t->object();
}

// Calls the button directly, with no pointer and no hit test, so it also works on a button that
// something else covers. That a player can reach the buttons is left to the MenuRun tests, which
// send pointer actions.
void click(Engine& e, const std::string& path) { at(e, path).getComponent<Button>()->click(); }

// "x y" of an element's centre on the runner's default 1280x720 screen.
std::string centre(Object& o) {
    const Vec2 c = screenRectOf(o).center();
    std::ostringstream s;
    s << c.x << " " << c.y;
    return s.str();
}

// Two script lines for the runner, the release 0.05 s after the press at the same point. With a
// centre of "640 360", press(1.0, o) gives "1 pointer down 640 360" and "1.05 pointer up 640 360".
std::string press(double t, Object& o) {
    const std::string p = centre(o);
    std::ostringstream s;
    s << t << " pointer down " << p << "\n" << t + 0.05 << " pointer up " << p << "\n";
    return s.str();
}

// Where every button of the way to a ride lies, measured on the real layout.
struct MenuButtons {
    // Builds the menus in an engine of its own, used only for measuring. The ride itself is played
    // by runGame with the script made from these positions.
    MenuButtons() {
        Constants::resetToLaunch();
        e.openScene(0);
        // The garage is switched on by hand and both later menus are created beside it, although
        // in a run they come up one after another. Their buttons can then be measured without
        // playing through the menus.
        at(e, "MenuCanvas/Garage").setActive(true);
        Object* modes = e.instantiate("Menus/GameMode");
        Object* levels = e.instantiate("Menus/LevelSelection1");
        // The two acceptances are turned into text at once. The other buttons are kept as
        // pointers, and press() measures them when a script is put together.
        policyAccept = centre(at(e, "MenuCanvas/PrivacyPolicy/Box/Accept"));
        privacyAccept = centre(at(e, "MenuCanvas/Privacy/Box/Accept"));
        auto pos = [&](Object& o) { return &o; };
        play = pos(at(e, "MenuCanvas/MainPanel/Play"));
        music = pos(at(e, "MenuCanvas/MainPanel/MusicPlate/Music"));
        sound = pos(at(e, "MenuCanvas/MainPanel/SoundPlate/Sound"));
        right = pos(at(e, "MenuCanvas/Garage/Right"));
        back = pos(at(e, "MenuCanvas/Garage/Back"));
        buy = pos(at(e, "MenuCanvas/Garage/Buy"));
        next = pos(at(e, "MenuCanvas/Garage/Next"));
        speedUp = pos(at(e, "MenuCanvas/Garage/Stats/SpeedRow/Upgrade"));
        mode2 = &modes->transform().find("Mode2")->object();
        level1 = &levels->transform().find("Levels/Level1")->object();
    }
    // The policy box comes first and the privacy box 0.2 s later, the order in which they appear.
    // accepts(0.3) presses at 0.3 and 0.5 and lets go at 0.35 and 0.55, so a script's next press
    // has to come after that.
    std::string accepts(double t) const {
        std::ostringstream s;
        s << t << " pointer down " << policyAccept << "\n" << t + 0.05 << " pointer up " << policyAccept << "\n"
          << t + 0.2 << " pointer down " << privacyAccept << "\n" << t + 0.25 << " pointer up " << privacyAccept << "\n";
        return s.str();
    }
    // Owns the scene that the Object pointers below point into, so they are good only as long as
    // this struct lives.
    Engine e;
    std::string policyAccept, privacyAccept;
    Object *play, *music, *sound, *right, *back, *buy, *next, *speedUp, *mode2, *level1;
};

class GameMenus : public ::testing::Test {
protected:
    // Constants is static state that outlives a test, while the engine is new for each one.
    // Without the reset, a bike or level chosen in one test would carry over into the next.
    void SetUp() override { Constants::resetToLaunch(); }
    // Both acceptances are stored before the scene opens, so the main menu starts without its
    // consent boxes. Settings that a test wants in place from the start have to be written before
    // this call too.
    void open() {
        e.settings().setInt("privacy", 1);
        e.settings().setInt("privacypolicy", 1);
        e.openScene(0);
        e.frame(1 / 60.0f);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) e.frame(1 / 60.0f);
    }
    CarSelection* garage() { return e.scene().findObjectOfType<CarSelection>(); }
    // The bikes on the showroom's stand that a player can see.
    std::vector<std::string> shownBikes() {
        std::vector<std::string> names;
        // Names are collected in child order, so comparisons with the expected lists depend on the
        // order as well. activeInHierarchy also leaves out a bike whose parent is switched off.
        for (Transform* bike : at(e, "Showroom/Bikes").transform().children())
            if (bike->object().activeInHierarchy()) names.push_back(bike->object().name());
        return names;
    }
    const std::vector<std::string> kEveryBike{"bike1", "bike2", "bike3"};
    Engine e;
};

} // namespace

TEST_F(GameMenus, TheMenuSceneShowsEveryBikeWithItsCameraPointsPricesAndRideTemplate) {
    open();
    std::vector<Object*> tagged;
    // Other tests take a hit on this tag as the sign that the main panel is showing, so a second
    // tagged object would make their answer ambiguous.
    e.scene().findAllWithTag("MainMenu", tagged);
    ASSERT_EQ(tagged.size(), 1u);
    EXPECT_EQ(tagged[0], &at(e, "MenuCanvas/MainPanel"));
    ASSERT_NE(e.scene().findWithTag("menumusic"), nullptr);
    EXPECT_NE(e.scene().findWithTag("menumusic")->getComponent<AudioSource>()->clip, nullptr);
    std::vector<game::UIManager*> managers;
    e.scene().findObjectsOfType(managers);
    EXPECT_EQ(managers.size(), 1u);

    click(e, "MenuCanvas/MainPanel/Play");
    frames(1);
    CarSelection* g = garage();
    ASSERT_NE(g, nullptr);
    // The tables checked below are read with the same bike index. A new bike therefore needs an
    // entry in each of them, as well as a camera point and a look-at point in the handler.
    const size_t bikes = g->cars.size();
    EXPECT_EQ(bikes, 3u);
    auto* handler = e.scene().findObjectOfType<game::scenehandler>();
    EXPECT_EQ(handler->points.size(), bikes);
    EXPECT_EQ(handler->lookatpoints.size(), bikes);
    for (const auto* table : {&g->speedstartingvalue, &g->speedlimit, &g->brakestartingvalue, &g->brakelimit})
        EXPECT_EQ(table->size(), bikes);
    EXPECT_EQ(g->carsprice.size(), bikes);
    EXPECT_EQ(g->carcolor.size(), bikes);
    EXPECT_EQ(g->carsprice[0], 0);
    for (size_t i = 0; i < bikes; ++i) {
        SCOPED_TRACE("bike " + std::to_string(i));
        EXPECT_TRUE(handler->points[i] && handler->lookatpoints[i]);
        // The comparison is strict, so each bike starts with some room for upgrades below its
        // limit.
        EXPECT_LT(g->speedstartingvalue[i], g->speedlimit[i]);
        EXPECT_LT(g->brakestartingvalue[i], g->brakelimit[i]);
        // bikePath gives the name that instantiate takes, without folder or extension. Both are
        // added here to check for the file itself.
        EXPECT_TRUE(e.content().exists("Resources/" + game::GameManager::bikePath(static_cast<int>(i)) + ".json"));
    }
}

// The garage and the ride bike share one material object per bike index. Choosing a skin changes
// that material's texture, and a ride bike created afterwards shows it without any copying.
TEST_F(GameMenus, APaintChosenInTheGaragePaintsTheRideBikeOfTheSameIndex) {
    open();
    click(e, "MenuCanvas/MainPanel/Play");
    frames(1);
    CarSelection* g = garage();
    // The garage starts on index 0, so the first pass takes one step to the right and the second
    // pass one more.
    for (int bike : {1, 2}) {
        SCOPED_TRACE("bike " + std::to_string(bike));
        while (Constants::currentcar != bike) g->Right();
        click(e, "MenuCanvas/Garage/Paint/Skin3");
        Object* ride = e.instantiate(game::GameManager::bikePath(bike));
        ASSERT_NE(ride, nullptr);
        std::vector<MeshRenderer*> parts;
        ride->getComponentsInChildren(parts);
        int painted = 0;
        // Counts by pointer identity: each comparison adds 0 or 1. A part with a copy of the
        // material would not count, even if it looked the same.
        for (MeshRenderer* r : parts) painted += r->sharedMaterial() == g->carcolor[static_cast<size_t>(bike)];
        EXPECT_GE(painted, 4) << "the ride bike's frame tubes use the garage's paint";
        // Skin buttons are numbered from 1 and textures from 0, so Skin3 stands for index 2.
        EXPECT_EQ(g->carcolor[static_cast<size_t>(bike)]->mainTexture, g->skinstextures[2]);
        e.scene().destroy(*ride);
        frames(1);
    }
}

TEST_F(GameMenus, TheGaragesButtonsSellBikesAndUpgradesAsPriced) {
    e.settings().setInt("score", 900);
    open();
    click(e, "MenuCanvas/MainPanel/Play");
    frames(1);
    CarSelection* g = garage();
    Slider* speed = at(e, "MenuCanvas/Garage/Stats/SpeedRow/Speed").getComponent<Slider>();
    // Bike 0 is owned: an upgrade costs 100 and moves the slider by a tenth.
    const float before = speed->value();
    // One sale shows in three places: the balance goes from 900 to 800, the slider moves by 0.1,
    // and the same new value is stored under the bike's own key.
    click(e, "MenuCanvas/Garage/Stats/SpeedRow/Upgrade");
    EXPECT_EQ(e.settings().getInt("score"), 800);
    EXPECT_NEAR(speed->value(), before + 0.1f, 1e-5f);
    EXPECT_NEAR(e.settings().getFloat("speedbike0"), before + 0.1f, 1e-5f);
    // Puts the balance back to 900, so a refusal on the locked bike cannot be put down to a lack
    // of coins.
    e.settings().setInt("score", 900);
    // The locked last bike: no upgrade, whatever the balance.
    click(e, "MenuCanvas/Garage/Left");
    // Left from index 0 wraps round to the last bike, which is index 2 with three bikes.
    const int last = Constants::currentcar;
    const float lockedBrake = e.settings().getFloat(game::keys::brakebike(last));
    click(e, "MenuCanvas/Garage/Stats/BrakeRow/Upgrade");
    EXPECT_EQ(e.settings().getInt("score"), 900);
    EXPECT_FLOAT_EQ(e.settings().getFloat(game::keys::brakebike(last)), lockedBrake);
    // Bike 2 costs at most 900: buying it leaves the rest and shows Next.
    click(e, "MenuCanvas/Garage/Right");
    // Two steps right from the last bike: the first wraps to index 0, the second reaches index 1.
    // Object names count from 1, so this is the bike called "bike2".
    click(e, "MenuCanvas/Garage/Right");
    ASSERT_EQ(Constants::currentcar, 1);
    const int price = g->carsprice[1];
    ASSERT_LE(price, 900);
    EXPECT_EQ(at(e, "MenuCanvas/Garage/Buy/Price").getComponent<Text>()->text, std::to_string(price));
    click(e, "MenuCanvas/Garage/Buy");
    EXPECT_EQ(e.settings().getInt("unlockcar1"), 1);
    // The price is read from the garage's table and not written out here, so a new price keeps the
    // test valid as long as it is at most 900.
    EXPECT_EQ(e.settings().getInt("score"), 900 - price);
    EXPECT_TRUE(at(e, "MenuCanvas/Garage/Next").activeSelf());
    EXPECT_FALSE(at(e, "MenuCanvas/Garage/Buy").activeSelf());
    // With 99 coins no upgrade is sold.
    e.settings().setInt("score", 99);
    // 99 is one coin short of an upgrade's price of 100, the closest balance that must still be
    // refused. For the brake the unchanged balance is the evidence.
    const float bought = e.settings().getFloat("speedbike1");
    click(e, "MenuCanvas/Garage/Stats/SpeedRow/Upgrade");
    click(e, "MenuCanvas/Garage/Stats/BrakeRow/Upgrade");
    EXPECT_EQ(e.settings().getInt("score"), 99);
    EXPECT_FLOAT_EQ(e.settings().getFloat("speedbike1"), bought);
}

TEST_F(GameMenus, EachLevelSelectionOpensExactlyTheButtonsItsCounterAllows) {
    open();
    // Each selection has a counter of its own, and a counter of n opens n + 1 buttons: 2 opens
    // three and 6 opens seven. The values are set before the menus are created, and they differ so
    // that a menu reading the wrong counter fails.
    e.settings().setInt("unlocklevels", 2);
    e.settings().setInt("unlocklevels1", 6);
    for (auto [name, open] : {std::pair{"LevelSelection", 3}, std::pair{"LevelSelection1", 7}}) {
        SCOPED_TRACE(name);
        Object* sel = e.instantiate(std::string("Menus/") + name);
        frames(1);
        for (int i = 0; i < 15; ++i) {
            // Buttons are named from 1 while i counts from 0, so i = 0 is Level1.
            Object& b = sel->transform().find("Levels/Level" + std::to_string(i + 1))->object();
            EXPECT_EQ(b.getComponent<Button>()->interactable, i < open) << "button " << i;
            // The first child of a level button is its lock, which has to be active exactly where
            // the button cannot be used.
            EXPECT_EQ(b.transform().child(0)->object().activeSelf(), i >= open) << "lock " << i;
        }
        // A locked button does nothing when pressed.
        sel->transform().find("Levels/Level" + std::to_string(open + 1))->object().getComponent<Button>()->click();
        // The button clicked was the first locked one, Level4 in the first menu and Level8 in the
        // second. A click that got through would have left a scene load pending.
        EXPECT_FALSE(e.sceneLoadPending());
        e.scene().destroy(*sel);
        frames(1);
    }
}

TEST_F(GameMenus, AChosenLevelLoadsThatLevelsCourseWithTheChosenBike) {
    for (int level : {1, 10, 15}) {
        SCOPED_TRACE("level " + std::to_string(level));
        Constants::resetToLaunch();
        // Each level is played in a fresh engine, not in the fixture's, because a chosen level
        // replaces the menu scene. The static constants are reset along with it.
        Engine run;
        // By the rule of n + 1 open buttons, 15 is enough to open all fifteen levels.
        run.settings().setInt("unlocklevels1", 15);
        run.openScene(0);
        run.frame(1 / 60.0f);
        Object* sel = run.instantiate("Menus/LevelSelection1");
        run.frame(1 / 60.0f);
        sel->transform().find("Levels/Level" + std::to_string(level))->object().getComponent<Button>()->click();
        EXPECT_EQ(Constants::currentlevel, level);
        // The click stores the level at once, but the scene change waits: the old scene is still
        // drawn before the new one takes over. Three frames leave room for that.
        for (int i = 0; i < 3; ++i) run.frame(1 / 60.0f);
        ASSERT_EQ(run.scene().buildIndex(), 1);
        // The first seven characters are the path's folder part. For level 1 "Level01" is left,
        // and instantiating adds "(Clone)".
        EXPECT_NE(run.scene().find(game::GameManager::levelPath(level).substr(7) + "(Clone)"), nullptr);
        // No bike was chosen after the reset, so index 0 rides, which is "bike1".
        EXPECT_NE(run.scene().find("bike1(Clone)"), nullptr);
    }
}

TEST_F(GameMenus, BackFromTheModesGivesAWorkingMainMenuAgain) {
    open();
    click(e, "MenuCanvas/MainPanel/Play");
    frames(1);
    // Right and Left cancel each other out, so the garage is back on the owned first bike when
    // Next is clicked.
    click(e, "MenuCanvas/Garage/Right");
    click(e, "MenuCanvas/Garage/Left");
    click(e, "MenuCanvas/Garage/Next");
    frames(1);
    // Next took the scene's own canvas away. The main menu that Back brings is a new copy, which
    // is why the paths from here on begin with "MainMenu(Clone)".
    ASSERT_EQ(e.scene().find("MenuCanvas"), nullptr);
    click(e, "GameMode(Clone)/Back");
    frames(1);
    ASSERT_NE(e.scene().find("MainMenu(Clone)"), nullptr);
    EXPECT_NE(e.scene().findWithTag("MainMenu"), nullptr); // the camera circles again
    click(e, "MainMenu(Clone)/MainPanel/Play");
    frames(1);
    // Play switches the main panel off, and an inactive object is not found by its tag.
    EXPECT_EQ(e.scene().findWithTag("MainMenu"), nullptr);
    click(e, "MainMenu(Clone)/Garage/Right");
    EXPECT_EQ(Constants::currentcar, 1);
    EXPECT_TRUE(at(e, "MainMenu(Clone)/Garage/Buy").activeSelf());
    // The new main menu's garage shows the bike on show alone, and its Back gives the
    // showroom every bike again.
    EXPECT_EQ(shownBikes(), std::vector<std::string>{"bike2"});
    click(e, "MainMenu(Clone)/Garage/Back");
    EXPECT_EQ(shownBikes(), kEveryBike);
    // Opening the garage again shows "bike2" once more: the index survives Back, although the
    // showroom had every bike visible in between.
    click(e, "MainMenu(Clone)/MainPanel/Play");
    frames(1);
    EXPECT_EQ(shownBikes(), std::vector<std::string>{"bike2"});
}

TEST_F(GameMenus, TheShowroomShowsEveryBikeOutsideTheGarageAndOnlyTheBikeOnShowInIt) {
    open();
    EXPECT_EQ(shownBikes(), kEveryBike);
    click(e, "MenuCanvas/MainPanel/Play");
    frames(1);
    EXPECT_EQ(shownBikes(), std::vector<std::string>{"bike1"});
    click(e, "MenuCanvas/Garage/Back");
    frames(1);
    EXPECT_EQ(shownBikes(), kEveryBike);
    click(e, "MenuCanvas/MainPanel/Play");
    frames(1);
    EXPECT_EQ(shownBikes(), std::vector<std::string>{"bike1"}) << "the garage keeps the bike it showed";
    click(e, "MenuCanvas/Garage/Right");
    // No frame is run between the click and this check, so the button itself has to change the
    // visible bike.
    EXPECT_EQ(shownBikes(), std::vector<std::string>{"bike2"});
    click(e, "MenuCanvas/Garage/Left");
    click(e, "MenuCanvas/Garage/Left");
    // Two steps left from index 1: first to 0, then round to index 2, which is "bike3".
    EXPECT_EQ(shownBikes(), std::vector<std::string>{"bike3"});
    click(e, "MenuCanvas/Garage/Back");
    frames(1);
    EXPECT_EQ(shownBikes(), kEveryBike);
    // Next removes the garage with its canvas: the mode selection looks at the chosen bike
    // among all three.
    click(e, "MenuCanvas/MainPanel/Play");
    frames(1);
    // The garage reopens on index 2, so Right wraps to index 0. That is an owned bike, so Next can
    // be used, and it explains the 0 expected at the end.
    click(e, "MenuCanvas/Garage/Right");
    click(e, "MenuCanvas/Garage/Next");
    frames(1);
    ASSERT_NE(e.scene().find("GameMode(Clone)"), nullptr);
    EXPECT_EQ(shownBikes(), kEveryBike);
    EXPECT_EQ(Constants::currentcar, 0);
}

namespace {
// What every drawn frame showed: the scene's index, whether the loading screen was up, and
// whether the menu that was pressed was still there (the old scene).
class FrameRecorder : public Renderer {
public:
    explicit FrameRecorder(std::string pressedMenu) : pressedMenu_(std::move(pressedMenu)) {}
    struct Drawn { int scene; bool loading, pressedMenu; };
    // Takes the place of drawing: each render call stores what a player would have seen at that
    // moment. Checks made between frames could miss a loading screen that lasts for one frame.
    void render(Scene& s, Gui&) override {
        Object* loading = s.find("Loading(Clone)");
        frames.push_back({s.buildIndex(), loading && loading->activeInHierarchy(), s.find(pressedMenu_) != nullptr});
    }
    std::vector<Drawn> frames;

private:
    std::string pressedMenu_;
};
} // namespace

TEST(SceneLoad, TheLoadingScreenIsDrawnBetweenTheButtonAndTheNewScene) {
    // A case opens `scene`, puts `menu` over it, presses `button` and expects `newScene`.
    struct Case { const char* name; int scene; const char* menu; const char* button; int newScene; };
    const Case cases[] = {
        {"a level button", 0, "LevelSelection1", "Levels/Level1", 1},
        {"Next on the clear menu", 1, "LevelClearMenu", "Panel/Next", 1},
        {"Main menu on the pause menu", 1, "PauseMenu", "Panel/MainMenu", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Constants::resetToLaunch();
        // Two of the cases open the ride scene directly, without a level button, so the level is
        // set by hand.
        Constants::currentlevel = 4;
        Engine e;
        e.settings().setInt("unlocklevels1", 15);
        auto recorder = std::make_unique<FrameRecorder>(std::string(c.menu) + "(Clone)");
        // The engine takes ownership of the recorder two lines down. This reference stays good
        // because the object itself does not move, and it must not be used after the engine is
        // gone.
        FrameRecorder& drawn = *recorder;
        e.setRenderer(std::move(recorder));
        e.openScene(c.scene);
        e.frame(1 / 60.0f);
        Object* menu = e.instantiate(std::string("Menus/") + c.menu);
        ASSERT_NE(menu, nullptr);
        e.frame(1 / 60.0f);
        Transform* button = menu->transform().find(c.button);
        ASSERT_NE(button, nullptr);
        const Vec2 at = screenRectOf(button->object()).center();
        // Pressed and released as a player does: the button acts in the release frame's input step.
        e.beginFrame(1 / 60.0f);
        // Input has to be fed between beginFrame and runFrame. e.frame() leaves no gap for that,
        // so the two halves are called separately here.
        e.input().pointerButton(0, true, at);
        e.runFrame();
        // The count so far is also the index of the next entry, the release frame. With one
        // drawing per frame, the opening, the menu and the press fill 0 to 2, so the release frame
        // is 3 and `released - 1` is the press frame.
        const size_t released = drawn.frames.size();
        e.beginFrame(1 / 60.0f);
        e.input().pointerButton(0, false, at);
        e.runFrame();
        for (int i = 0; i < 3; ++i) e.frame(1 / 60.0f);

        ASSERT_FALSE(drawn.frames[released - 1].loading) << "no loading screen before the press";
        // The release frame and any after it draw the old scene under its loading screen; the
        // next frame is the new scene, which has none.
        size_t i = released, withLoading = 0;
        // Stops at the first frame without a loading screen. If only frame 3 shows one,
        // withLoading ends at 1 and i at 4, which must be the new scene.
        for (; i < drawn.frames.size() && drawn.frames[i].loading; ++i, ++withLoading)
            EXPECT_EQ(drawn.frames[i].scene, c.scene);
        EXPECT_GE(withLoading, 1u) << "the loading screen was drawn at least once";
        ASSERT_LT(i, drawn.frames.size()) << "the new scene came";
        EXPECT_EQ(drawn.frames[i].scene, c.newScene);
        // Needed for Next on the clear menu, where the old and the new scene both have index 1.
        // Only the missing menu shows there that the scene was really replaced.
        EXPECT_FALSE(drawn.frames[i].pressedMenu) << "the old scene's menus went with it";
    }
}

TEST(MenuRun, AFreshInstallReachesLevelOneOnBikeOneThroughTheMenusButtons) {
    MenuButtons b;
    TempDir data;
    // The data folder is empty, which makes this a fresh install, so the script has to accept both
    // boxes first. Later presses are spaced out so that each menu is up before its button is
    // pressed, and the last one at 2.8 s leaves over a second for the ride to load.
    const std::string script = b.accepts(0.3) + press(0.8, *b.sound) + press(1.0, *b.play) + press(1.6, *b.next) +
                               press(2.2, *b.mode2) + press(2.8, *b.level1);
    const auto r = runGame({"--headless", "--data-dir", data.path().string(), "--seconds", "4", "--dump-state"}, script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dump["scene"], 1) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
    EXPECT_EQ(r.dump["constants"]["currentlevel"], 1);
    EXPECT_EQ(r.dump["constants"]["currentcar"], 0);
    EXPECT_EQ(r.dump["settings"]["Mode"], 2);
    EXPECT_EQ(r.dump["settings"]["privacy"], 1);
    EXPECT_EQ(r.dump["settings"]["privacypolicy"], 1);
    const auto& roots = r.dump["roots"];
    EXPECT_NE(std::find(roots.begin(), roots.end(), "bike1(Clone)"), roots.end()) << roots.dump();
    EXPECT_NE(std::find(roots.begin(), roots.end(), "Level01(Clone)"), roots.end()) << roots.dump();
    // Sound switched off in the menu stays off in the ride.
    EXPECT_EQ(r.dump["settings"]["Sound"], 1);
    // The stored value 1 means that sound is off, which is why the listener's volume is 0 here.
    EXPECT_EQ(r.dump["listenerVolume"], 0.0);
}

TEST(MenuRun, TheShowroomKeepsEveryBikeAfterPlayBackPlayRightBack) {
    MenuButtons b;
    TempDir data;
    // The two pref lines store the acceptances at time 0, so the first press can go straight to
    // Play.
    const std::string script = "0 pref privacy 1\n0 pref privacypolicy 1\n" + press(0.3, *b.play) + press(0.8, *b.back) +
                               press(1.3, *b.play) + press(1.8, *b.right) + press(2.3, *b.back);
    const auto r = runGame({"--headless", "--data-dir", data.path().string(), "--seconds", "3", "--dump-state"}, script);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.dump["scene"], 0);
    EXPECT_EQ(r.dump["constants"]["currentcar"], 1) << "Right was pressed in the garage";
    EXPECT_EQ(r.dump["showroom"], nlohmann::json({"bike1", "bike2", "bike3"})) << r.dump.dump();
    EXPECT_EQ(r.dump["mainMenu"]["mainPanel"], true);
}

TEST(MenuRun, SwitchesAcceptancesCoinsBikesAndUpgradesSurviveARelaunch) {
    MenuButtons b;
    // Both runs use this one folder, and it is the only thing that passes between them. It has to
    // live until the second run is over.
    TempDir data;
    const std::vector<std::string> args = {"--headless", "--data-dir", data.path().string(), "--dump-state"};
    // The order matters: the second bike has to be bought before its speed upgrade, since a locked
    // bike is sold none.
    const std::string first = "0 pref score 900\n" + b.accepts(0.3) + press(1.0, *b.music) + press(1.2, *b.sound) +
                              press(1.5, *b.play) + press(2.0, *b.right) + press(2.3, *b.buy) + press(2.6, *b.speedUp);
    auto a = args;
    a.insert(a.end(), {"--seconds", "3"});
    const auto r1 = runGame(a, first);
    ASSERT_EQ(r1.exitCode, 0) << r1.err;
    ASSERT_TRUE(r1.dump["garage"].is_object()) << r1.out.substr(r1.out.size() > 2000 ? r1.out.size() - 2000 : 0);
    // 900 coins less the bike's price and 100 for the upgrade leave 200, so the bike costs 600.
    // The garage reports its coins as text, while the stored score further down is a number.
    EXPECT_EQ(r1.dump["garage"]["coins"], "200");
    auto again = args;
    again.insert(again.end(), {"--seconds", "1"});
    // This run gets no script, so the values checked below can come only from what the first run
    // saved.
    const auto r2 = runGame(again);
    ASSERT_EQ(r2.exitCode, 0) << r2.err;
    const auto& s = r2.dump["settings"];
    EXPECT_EQ(s["music"], 1);
    EXPECT_EQ(s["Sound"], 1);
    EXPECT_EQ(s["privacy"], 1);
    EXPECT_EQ(s["privacypolicy"], 1);
    EXPECT_EQ(s["score"], 200);
    EXPECT_EQ(s["unlockcar1"], 1);
    // The first run's slider is compared with the second run's stored setting. The tolerance
    // allows for the number's way through text.
    EXPECT_NEAR(s["speedbike1"].get<double>(), r1.dump["garage"]["speed"].get<double>(), 1e-6);
    EXPECT_EQ(r2.dump["privacyPolicy"], false);
    EXPECT_EQ(r2.dump["mainMenu"]["privacy"], false);
    EXPECT_EQ(r2.dump["mainMenu"]["mainPanel"], true);
    EXPECT_EQ(r2.dump["mainMenu"]["musicSprite"], "Textures/Menu/music_off.png");
    EXPECT_EQ(r2.dump["mainMenu"]["soundSprite"], "Textures/Menu/sound_off.png");
    EXPECT_EQ(r2.dump["musicVolume"], 0.0);
    EXPECT_EQ(r2.dump["listenerVolume"], 0.0);
}

TEST(MenuRun, DraggingOverTheBikeTurnsItWithoutPressingAnything) {
    MenuButtons b;
    Object& view = at(b.e, "MenuCanvas/Garage/BikeView");
    const Vec2 c = screenRectOf(view).center();
    std::ostringstream drag;
    drag << "0 pref privacy 1\n0 pref privacypolicy 1\n" << press(0.3, *b.play) << "1.0 pointer down " << c.x << " " << c.y << "\n";
    // 20 frames of 6 pixels to the right: 120 pixels, 12 units of the axis, 36 degrees.
    for (int i = 1; i <= 20; ++i) drag << 1.0 + i / 60.0 << " pointer move " << c.x + 6 * i << " " << c.y << "\n";
    // The last move is at about 1.33 s, and the release comes at 1.5 s on the same point, so
    // letting go adds no further turn.
    drag << "1.5 pointer up " << c.x + 120 << " " << c.y << "\n";
    TempDir data;
    const auto r = runGame({"--headless", "--data-dir", data.path().string(), "--seconds", "2", "--dump-state"}, drag.str());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(r.dump["garage"].is_object()) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
    EXPECT_EQ(r.dump["garage"]["bike"], 0) << "the drag pressed no arrow";
    // The first 10 pixels only start the drag: the turn follows the movement after it, nose
    // to the left for a drag to the right.
    const double before = at(b.e, "Showroom/Bikes/bike1").transform().localEulerAngles().y;
    // Adding 360 before fmod keeps the difference positive across the zero mark: from 10 to 340
    // degrees is -330, plus 360 gives a turn of 30.
    const double turned = std::fmod(before - r.dump["garage"]["yaw"].get<double>() + 360.0, 360.0);
    // 36 degrees for 120 pixels is 0.3 a pixel, so the 110 pixels left after the start of the drag
    // turn the bike by about 33. The limits of 25 and 40 leave some play on both sides.
    EXPECT_GT(turned, 25.0);
    EXPECT_LT(turned, 40.0);
}
