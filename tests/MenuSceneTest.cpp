// The menu scene's camera and privacy policy gate, and the way from the mode selection
// through a level selection into the ride.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Button.h"
#include "game/menus/GameMode.h"
#include "game/menus/LevelSelection.h"
#include "game/menus/LevelSelection1.h"
#include "game/menus/scenehandler.h"
#include "game/state/Constants.h"

using namespace engine;
using game::Constants;
using testing_support::TempDir;

namespace {

// The camera starts at (0, 2, -10) and orbits (0, 0, 0); bike i's camera point is (i, 1, -3).
const char* kScene = R"({"objects": [
  {"name": "UIManager", "components": [{"type": "UIManager"}]},
  {"name": "Main Camera", "tag": "MainCamera", "position": [5, 5, 5]},
  {"name": "Centre"},
  {"name": "Start", "position": [0, 2, -10]},
  {"name": "Points", "children": [
    {"name": "p0", "position": [0, 1, -3]}, {"name": "p1", "position": [1, 1, -3]},
    {"name": "l0", "position": [0, 0.5, 0]}, {"name": "l1", "position": [1, 0.5, 0]}]},
  {"name": "Menu", "children": [
    {"name": "Panel", "tag": "MainMenu"},
    {"name": "Policy", "active": false}]},
  {"name": "Handler", "components": [{"type": "scenehandler",
    "mainmenu": {"ref": "Menu/Panel"}, "privacypolicy": {"ref": "Menu/Policy"},
    "menurotatepoint": {"ref": "Centre"}, "menurotstartpoint": {"ref": "Start"},
    "points": [{"ref": "Points/p0"}, {"ref": "Points/p1"}],
    "lookatpoints": [{"ref": "Points/l0"}, {"ref": "Points/l1"}]}]}]})";

// Google Test builds a new fixture for each test, so the content folder and the engine are fresh
// every time; only the static Constants carry over, and SetUp resets those.
class MenuScene : public ::testing::Test {
protected:
    // Writes two scenes and the menu prefabs, then points the engine at the folder. Scene 0 is the
    // menu and scene 1 the ride, which here is a single object the tests can find by name.
    void SetUp() override {
        Constants::resetToLaunch();
        content.write("Scenes/0.json", kScene);
        content.write("Scenes/1.json", R"({"objects": [{"name": "Ride"}]})");
        content.write("Resources/Menus/Loading.json", R"({"name": "Loading"})");
        content.write("Resources/Menus/MainMenu.json", R"({"name": "MainMenu"})");
        content.write("Resources/Menus/Modes.json", R"({"name": "Modes", "components": [{"type": "GameMode"}]})");
        // Four level buttons, each with its lock sign; button i plays level i + 1.
        std::string buttons, refs;
        // The comma goes before each entry but the first, so i = 0 adds L1 without one and i = 1
        // adds ",L2". The buttons start closed with their lock showing, so an open button in a
        // test must have been opened by the selection.
        for (int i = 0; i < 4; ++i) {
            const std::string n = "L" + std::to_string(i + 1);
            buttons += std::string(i ? "," : "") + R"({"name": ")" + n +
                       R"(", "components": [{"type": "Button", "interactable": false}], "children": [{"name": "Lock"}]})";
            refs += std::string(i ? "," : "") + R"({"ref": ")" + n + R"("})";
        }
        // The two selections differ only in their component type. Both lead back to Modes and on
        // to Loading, and both list the same four buttons.
        for (const char* kind : {"LevelSelection", "LevelSelection1"})
            content.write(std::string("Resources/Menus/") + kind + ".json",
                          std::string(R"({"name": ")") + kind + R"(", "components": [{"type": ")" + kind +
                              R"(", "backBtnInstantiate": "Modes", "nextBtnInstantiate": "Loading", "buttons": [)" + refs +
                              "]}], \"children\": [" + buttons + "]}");
        e.content().setBase(content.path());
    }
    // Runs one frame after the load, so a test's first look at the camera already includes one
    // step of its movement.
    void open() {
        e.openScene(0);
        frame();
    }
    // Steps of 1/60 s make 60 frames one second of engine time while timeScale is 1.
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) e.frame(1 / 60.0f);
    }
    Transform& cam() { return e.scene().find("Main Camera")->transform(); }
    // Skips objects that are marked destroyed but still listed, so a closed menu does not count.
    // It counts rather than finds, which also shows up a menu opened twice.
    int count(const std::string& name) {
        int n = 0;
        for (Object* o : e.scene().objects()) n += o->name() == name && !o->destroyed();
        return n;
    }
    // Instantiated prefabs carry "(Clone)" after their name. Gives null when there is no such
    // menu.
    Object* menu(const std::string& name) { return e.scene().find(name + "(Clone)"); }

    // Declared before the engine, so the folder is destroyed after it.
    TempDir content;
    Engine e;
};

} // namespace

TEST_F(MenuScene, TheCameraStartsAtItsPointAndOrbitsTenDegreesASecondAroundTheCentre) {
    // With the policy already accepted the main panel stays shown, and that is what keeps the
    // camera orbiting instead of going to a bike.
    e.settings().setInt("privacypolicy", 1);
    e.time().timeScale = 0.25f; // a result menu left time slowed: the menu scene puts it back
    open();
    EXPECT_FLOAT_EQ(e.time().timeScale, 1.0f);
    // The start point lies 10 from the vertical axis through the centre, so a turn by a small
    // angle moves the camera by about 10 x sin(angle): 0.029 for the first frame.
    const Vec3 start(0, 2, -10);
    // One frame has already turned it by 1/6 degree.
    EXPECT_NEAR(glm::length(cam().position() - start), 10.0f * std::sin(glm::radians(1 / 6.0f)), 1e-3f);
    // With the frame run by open() this makes 60, one second, hence 10 degrees. The height of 2
    // and the distance of 10 from the axis must not change, and a yaw of -10 degrees reads as 350.
    frame(59);
    const Vec3 p = cam().position();
    EXPECT_NEAR(p.y, 2.0f, 1e-4f);
    EXPECT_NEAR(glm::length(Vec2(p.x, p.z)), 10.0f, 1e-3f);
    // A turn about the downward axis takes the camera from -z toward +x.
    EXPECT_NEAR(glm::degrees(std::atan2(p.x, -p.z)), 10.0f, 0.01f);
    // It turns with the orbit, not only moves.
    EXPECT_NEAR(cam().eulerAngles().y, 350.0f, 0.01f);
}

TEST_F(MenuScene, WithTheMainPanelHiddenTheCameraSettlesAtTheShownBike) {
    e.settings().setInt("privacypolicy", 1);
    open();
    // Hiding the panel is all that switches the camera from the orbit to the bike's point.
    e.scene().find("Menu/Panel")->setActive(false);
    frame(600);
    EXPECT_LT(glm::length(cam().position() - Vec3(0, 1, -3)), 1e-3f);
    // From p0 at (0, 1, -3) to its look-at point l0 at (0, 0.5, 0) is (0, -0.5, 3); a dot product
    // of 1 means the camera faces exactly that way.
    EXPECT_NEAR(glm::dot(cam().forward(), glm::normalize(Vec3(0, -0.5f, 3))), 1.0f, 1e-4f);
    // currentcar counts from 0, so 1 picks p1 and 2 is already past the end of the two points.
    Constants::currentcar = 1;
    frame(600);
    EXPECT_LT(glm::length(cam().position() - Vec3(1, 1, -3)), 1e-3f);
    // A bike with no camera point leaves the camera where it is.
    Constants::currentcar = 2;
    frame(10);
    EXPECT_LT(glm::length(cam().position() - Vec3(1, 1, -3)), 1e-3f);
}

TEST_F(MenuScene, ThePrivacyPolicyShowsUntilAcceptedAndStaysAccepted) {
    open();
    // find() passes over inactive objects, so in this test a found object means shown and a null
    // one hidden.
    EXPECT_TRUE(e.scene().find("Menu/Policy"));
    EXPECT_FALSE(e.scene().find("Menu/Panel"));
    // The hidden panel sends the camera to the bike.
    frame(300);
    EXPECT_LT(glm::length(cam().position() - Vec3(0, 1, -3)), 0.1f);
    // No frame runs between this call and the checks, so storing the answer and swapping the
    // panels must both happen inside it.
    e.scene().findObjectOfType<game::scenehandler>()->Aceept();
    EXPECT_EQ(e.settings().getInt("privacypolicy"), 1);
    EXPECT_FALSE(e.scene().find("Menu/Policy"));
    EXPECT_TRUE(e.scene().find("Menu/Panel"));
    // The same engine loads the scene again: the file still has the policy inactive and the panel
    // active, and the stored 1 must leave them so.
    e.openScene(0);
    frame();
    EXPECT_FALSE(e.scene().find("Menu/Policy"));
    EXPECT_TRUE(e.scene().find("Menu/Panel"));
    // The tolerance leaves room for the 0.029 the orbit covers in the first frame.
    EXPECT_NEAR(glm::length(cam().position() - Vec3(0, 2, -10)), 0.0f, 0.05f);
}

TEST_F(MenuScene, TheModesStoreTheirNumberAndOpenTheirOwnSelection) {
    open();
    e.instantiate("Menus/Modes")->getComponent<game::GameMode>()->Mode1();
    frame();
    EXPECT_EQ(e.settings().getInt("Mode"), 1);
    EXPECT_EQ(count("Modes(Clone)"), 0);
    ASSERT_NE(menu("LevelSelection"), nullptr);
    menu("LevelSelection")->getComponent<game::LevelSelection>()->Back();
    frame();
    EXPECT_EQ(count("LevelSelection(Clone)"), 0);
    // This is a new Modes menu, made by Back from the selection's backBtnInstantiate; the first
    // one went when Mode1 was chosen.
    menu("Modes")->getComponent<game::GameMode>()->Mode2();
    frame();
    EXPECT_EQ(e.settings().getInt("Mode"), 2);
    ASSERT_NE(menu("LevelSelection1"), nullptr);
    EXPECT_EQ(count("LevelSelection(Clone)"), 0);
    // Looked up as LevelSelection although the prefab holds a LevelSelection1, which works because
    // getComponent also matches a derived type.
    menu("LevelSelection1")->getComponent<game::LevelSelection>()->Back();
    frame();
    menu("Modes")->getComponent<game::GameMode>()->Back();
    frame();
    EXPECT_EQ(count("Modes(Clone)"), 0);
    EXPECT_EQ(count("MainMenu(Clone)"), 1);
    // Going back to the main menu leaves the last chosen mode stored.
    EXPECT_EQ(e.settings().getInt("Mode"), 2);
}

// The number of open buttons is the counter plus one, kept between 0 and the four there are: 2
// opens 3, 99 opens 4, and -3 gives -2, so none.
TEST_F(MenuScene, EachSelectionOpensOneButtonMoreThanItsOwnCounter) {
    struct Case { const char* selection; int unlocklevels, unlocklevels1, open; };
    // In the first two cases the other selection's counter is 3, so reading the wrong one would
    // open four buttons instead of one.
    const Case cases[] = {{"LevelSelection", 0, 3, 1}, {"LevelSelection1", 3, 0, 1},
                          {"LevelSelection1", 0, 2, 3}, {"LevelSelection", 99, 0, 4},
                          {"LevelSelection1", 0, 15, 4}, {"LevelSelection1", 0, -3, 0}};
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.selection) + " with " + std::to_string(c.unlocklevels) + "/" +
                     std::to_string(c.unlocklevels1));
        // Both counters are stored before the selection exists, and the frame after it is made
        // lets it set its buttons.
        e.settings().setInt("unlocklevels", c.unlocklevels);
        e.settings().setInt("unlocklevels1", c.unlocklevels1);
        Object* sel = e.instantiate(std::string("Menus/") + c.selection);
        frame();
        for (int i = 0; i < 4; ++i) {
            Transform* b = sel->transform().child(i);
            const bool expectOpen = i < c.open;
            EXPECT_EQ(b->object().getComponent<Button>()->interactable, expectOpen) << "button " << i;
            EXPECT_EQ(b->child(0)->object().activeSelf(), !expectOpen) << "lock " << i;
        }
        // Removed before the next case, so each selection is checked with no earlier one still
        // open.
        e.scene().destroy(*sel);
        frame();
    }
}

TEST_F(MenuScene, AChosenLevelIsWrittenAndTheRideLoadsBehindTheLoadingMenu) {
    open();
    Object* sel = e.instantiate("Menus/LevelSelection1");
    frame();
    // Cleared first, so the 1 expected below can only come from SelectLevel.
    Constants::scenetoload = 0;
    sel->getComponent<game::LevelSelection>()->SelectLevel(3);
    EXPECT_EQ(Constants::currentlevel, 3);
    EXPECT_EQ(Constants::scenetoload, 1);
    EXPECT_NE(menu("Loading"), nullptr);
    // Choosing a level only requests the load. The menu scene lives through one more frame, and
    // the ride replaces it in the second.
    EXPECT_TRUE(e.sceneLoadPending());
    frame(); // drawn under the loading menu
    EXPECT_NE(menu("Loading"), nullptr);
    frame();
    EXPECT_EQ(e.scene().buildIndex(), 1);
    EXPECT_NE(e.scene().find("Ride"), nullptr);
}

TEST_F(MenuScene, ALevelThatDoesNotExistIsNotPlayed) {
    open();
    Object* sel = e.instantiate("Menus/LevelSelection");
    frame();
    // 0 and 16 are the nearest refused numbers on either side. currentlevel must keep its launch
    // value of 0, so a refused level is not written either.
    for (int bad : {0, 16, -1}) {
        sel->getComponent<game::LevelSelection>()->SelectLevel(bad);
        EXPECT_EQ(Constants::currentlevel, 0);
        EXPECT_FALSE(e.sceneLoadPending());
    }
    // Next only swaps the selection for the menu named in nextBtnInstantiate; unlike SelectLevel
    // it requests no scene.
    sel->getComponent<game::LevelSelection>()->Next();
    frame();
    EXPECT_EQ(count("LevelSelection(Clone)"), 0);
    EXPECT_NE(menu("Loading"), nullptr);
    EXPECT_FALSE(e.sceneLoadPending());
}
