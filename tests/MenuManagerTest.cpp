// The menu manager: menus by name, the HUD switch, scene loads by index.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Slider.h"
#include "game/menus/UIManager.h"
#include "game/state/Constants.h"

using namespace engine;
using game::Constants;
using game::UIManager;
using testing_support::TempDir;

namespace {

// Runs the manager on a small content folder written for each test, so nothing here depends on the
// game's real menus or scenes.
class MenuManager : public ::testing::Test {
protected:
    void SetUp() override {
        Constants::resetToLaunch();
        // The HUD can be reached in two ways, through the manager's reference and by its tag. The
        // tests use the difference once the HUD is inactive.
        dir.write("Scenes/0.json", R"({"objects": [
            {"name": "UIManager", "components": [{"type": "UIManager", "hudmenu": {"ref": "HUD"}}]},
            {"name": "HUD", "tag": "hud"},
            {"name": "Holder", "children": [{"name": "First"}, {"name": "Second"}]}]})");
        dir.write("Scenes/1.json", R"({"objects": [{"name": "RideRoot"}]})");
        dir.write("Resources/Menus/PauseMenu.json", R"({"name": "PauseMenu", "position": [0, 4, 0]})");
        dir.write("Resources/Menus/Loading.json", R"({"name": "Loading",
            "components": [{"type": "loading", "loadingslider": {"ref": "Bar"}}],
            "children": [{"name": "Bar", "components": [{"type": "Slider", "value": 0.25}]}]})");
        // The base has to be set before the scene opens, or scene 0 would not come from the files
        // just written.
        engine.content().setBase(dir.path());
        engine.openScene(0);
    }
    int count(const std::string& name) {
        int n = 0;
        for (Object* o : engine.scene().objects()) n += o->name() == name;
        return n;
    }
    // Declared before the engine and so destroyed after it: the folder is still there while the
    // engine shuts down.
    TempDir dir;
    Engine engine;
};

} // namespace

TEST_F(MenuManager, OpeningAMenuTwiceGivesTwoCopiesAtTheTemplatePlacement) {
    UIManager::InstantitatePrefab("PauseMenu");
    UIManager::InstantitatePrefab("PauseMenu");
    // An unknown name has to be passed over without an exception and without adding a menu.
    UIManager::InstantitatePrefab("NoSuchMenu");
    EXPECT_EQ(count("PauseMenu(Clone)"), 2);
    EXPECT_EQ(engine.scene().find("PauseMenu(Clone)")->transform().position().y, 4.0f);
}

TEST_F(MenuManager, TheHudSwitchOnlyActsWhenItWouldChangeSomething) {
    ASSERT_EQ(UIManager::Instance, engine.scene().findObjectOfType<UIManager>());
    Object* hud = engine.scene().find("HUD");
    UIManager::Instance->Enablehudmenu();
    EXPECT_TRUE(hud->activeSelf());
    UIManager::Instance->DisableHudmenu();
    // The second call finds the HUD already off and must leave it off, not toggle it back on.
    UIManager::Instance->DisableHudmenu();
    EXPECT_FALSE(hud->activeSelf());
    UIManager::EnableMenuusingtag("hud"); // an inactive object cannot be found by its tag
    EXPECT_FALSE(hud->activeSelf());
    // This works on the inactive HUD because the manager holds a reference to it and need not
    // search.
    UIManager::Instance->Enablehudmenu();
    UIManager::DisableMenuusingtag("hud");
    EXPECT_FALSE(hud->activeSelf());
}

TEST_F(MenuManager, TheNamePairSwitchesTheFirstChildOnly) {
    // Holder itself stays active, so the enabling call can still find it by name and reach its
    // first child. First is no longer found while it is off.
    UIManager::DisableMenuusingname("Holder");
    EXPECT_TRUE(engine.scene().find("Holder")->activeSelf());
    EXPECT_EQ(engine.scene().find("First"), nullptr);
    EXPECT_NE(engine.scene().find("Second"), nullptr);
    UIManager::EnableMenuusingname("Holder");
    EXPECT_NE(engine.scene().find("First"), nullptr);
}

TEST_F(MenuManager, LoadingShowsOneStepAndTheSceneChangeDiscardsEveryMenu) {
    UIManager::InstantitatePrefab("Loading");
    // The target scene is handed over through this static, so it has to be set before SceneToLoad
    // is called.
    Constants::scenetoload = 1;
    UIManager::SceneToLoad();
    // The load is asynchronous: the current scene draws one more frame with its menus (so the
    // loading screen is seen), and the new scene replaces it at the start of the frame after.
    EXPECT_EQ(engine.scene().buildIndex(), 0);
    engine.frame(1 / 60.0f);
    EXPECT_EQ(engine.scene().buildIndex(), 0);
    EXPECT_EQ(count("Loading(Clone)"), 1);
    engine.frame(1 / 60.0f);
    EXPECT_EQ(engine.scene().buildIndex(), 1);
    EXPECT_EQ(count("Loading(Clone)"), 0);
    EXPECT_EQ(count("HUD"), 0);
    EXPECT_EQ(count("RideRoot"), 1);
}

TEST_F(MenuManager, TheLoadingBarMovesByOneStepOnly) {
    Object* l = engine.instantiate("Menus/Loading");
    for (int i = 0; i < 5; ++i) engine.frame(1 / 60.0f);
    // Five frames pass, but the bar goes only from 0.25 to 0.26: a single step of 0.01.
    EXPECT_FLOAT_EQ(l->transform().find("Bar")->object().getComponent<Slider>()->value(), 0.26f);
}

TEST_F(MenuManager, DelayedMenusWaitGameTimeAndLogTheirName) {
    testing_support::LogCapture log(engine);
    UIManager::Instance->InstantitatePrefabWithDelay(0.5f, "PauseMenu");
    // The name is logged at the call, well before the menu exists.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"PauseMenu"});
    engine.time().timeScale = 0.0f;
    // 120 frames are two seconds of real time, four times the delay, yet a time scale of 0 keeps
    // the menu away. At normal speed 0.5 s takes about 30 frames, so the 40 below are enough.
    for (int i = 0; i < 120; ++i) engine.frame(1 / 60.0f);
    EXPECT_EQ(count("PauseMenu(Clone)"), 0);
    engine.time().timeScale = 1.0f;
    for (int i = 0; i < 40; ++i) engine.frame(1 / 60.0f);
    EXPECT_EQ(count("PauseMenu(Clone)"), 1);
}
