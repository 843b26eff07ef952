// The garage: which elements a bike shows, buying, upgrades, skins and the way out.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport.h"
#include "engine/runtime/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/RenderAssets.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/menus/CarSelection.h"
#include "game/state/Constants.h"

using namespace engine;
using game::CarSelection;
using game::Constants;
using testing_support::TempDir;

namespace {

// Three bikes priced 0, 600 and 900; sliders 0..1; limits 0.5, 0.6 and 0.8.
const char* kScene = R"({"objects": [
  {"name": "UIManager", "components": [{"type": "UIManager"}]},
  {"name": "Stand", "children": [
    {"name": "Bikes", "tag": "cars", "children": [
      {"name": "b0"}, {"name": "b1", "active": false}, {"name": "b2", "active": false}]}]},
  {"name": "Menu", "children": [
    {"name": "MainPanel"},
    {"name": "MainTitle"},
    {"name": "GarageTitle", "active": false},
    {"name": "Garage", "components": [{"type": "CarSelection",
      "cars": [null, null, null], "nextObjectToInstantiate": "Modes",
      "carsprice": [0, 600, 900], "bikes": {"ref": "Stand"},
      "buybutton": {"ref": "Menu/Garage/Buy"}, "nextbutton": {"ref": "Menu/Garage/Next"},
      "scorebg": {"ref": "Menu/Garage/PriceTag"}, "score": {"ref": "Menu/Garage/Coins"},
      "lockbutton": {"ref": "Menu/Garage/Lock"},
      "speedslider": {"ref": "Menu/Garage/Speed"}, "brakeslider": {"ref": "Menu/Garage/Brake"},
      "speedstartingvalue": [0.2, 0.3, 0.4], "speedlimit": [0.5, 0.6, 0.8],
      "brakestartingvalue": [0.1, 0.2, 0.3], "brakelimit": [0.4, 0.5, 0.7],
      "carcolor": ["Materials/paint0", "Materials/paint1", "Materials/paint2"],
      "bikeselection": {"ref": "Menu/Garage"}, "menupanel": {"ref": "Menu/MainPanel"},
      "mainmenutitle": {"ref": "Menu/MainTitle"}, "bikeselectiontitle": {"ref": "Menu/GarageTitle"},
      "playermat": "Materials/rider"}],
     "children": [
      {"name": "Buy", "children": [{"name": "Label", "components": [{"type": "Text", "text": "?"}]}]},
      {"name": "Next"},
      {"name": "PriceTag", "children": [{"name": "Price", "components": [{"type": "Text"}]}]},
      {"name": "Coins", "components": [{"type": "Text"}]},
      {"name": "Lock"},
      {"name": "Speed", "components": [{"type": "Slider", "minValue": 0, "maxValue": 1}]},
      {"name": "Brake", "components": [{"type": "Slider", "minValue": 0, "maxValue": 1}]}]}]}]})";

// Every test gets its own Engine and its own directory holding the scene and materials, while
// Constants is static and has to be reset by hand. A test that needs earlier progress writes it to
// store() before calling open(), because the garage reads the store when it starts.
class Garage : public ::testing::Test {
protected:
    void SetUp() override {
        // The statics outlive the fixture, so without this a test would begin with the bike the
        // previous one left selected.
        Constants::resetToLaunch();
        dir.write("Scenes/0.json", kScene);
        // These are the paths that carcolor and playermat name in the scene.
        for (const char* m : {"paint0", "paint1", "paint2", "rider"})
            dir.write(std::string("Materials/") + m + ".json", R"({"color": [1, 1, 1]})");
        // The scene's nextObjectToInstantiate names this one, and Next() brings it in as
        // "Modes(Clone)".
        dir.write("Resources/Menus/Modes.json", R"({"name": "Modes"})");
        engine.content().setBase(dir.path());
    }
    // Opens the menu scene with these coins and keys stored, and lets the garage start.
    void open(int coins = 0) {
        // The balance is overwritten on each call, so a test that stores its own "score"
        // beforehand loses it here. Other keys are kept.
        store().setInt("score", coins);
        engine.openScene(0);
        garage = engine.scene().findObjectOfType<CarSelection>();
        // A failed ASSERT leaves only open(), not the calling test.
        ASSERT_NE(garage, nullptr);
        // The garage fills its texts, sliders and seeds in this first frame. Before it the scene
        // still holds the values from the JSON.
        frame();
    }
    void frame() { engine.frame(1 / 60.0f); }
    SettingsStore& store() { return engine.settings(); }
    // Paths are relative to Menu, and the lookup also reaches inactive children, which shown()
    // needs to report false. Menu itself has to exist, so this can't be used once Next() has
    // removed it.
    Object* at(const char* path) {
        Transform* t = engine.scene().find("Menu")->transform().find(path);
        return t ? &t->object() : nullptr;
    }
    // Reads the object's own flag, so a child of a hidden panel can still count as shown.
    bool shown(const char* path) { return at(path)->activeSelf(); }
    std::string text(const char* path) { return at(path)->getComponent<Text>()->text; }
    float slider(const char* path) { return at(path)->getComponent<Slider>()->value(); }
    // Goes by child index instead of by name, because a scene-wide find doesn't return a hidden
    // bike.
    bool bikeShown(int i) { return engine.scene().find("Stand/Bikes")->transform().child(i)->object().activeSelf(); }
    // Steps with Right(), which wraps from the last bike to the first, so any index from 0 to 2 is
    // reached from any start. Another index would loop forever.
    void show(int bike) {
        while (Constants::currentcar != bike) garage->Right();
    }

    // Declared before the engine and therefore destroyed after it, so the content directory
    // outlasts the engine that reads from it.
    TempDir dir;
    Engine engine;
    // Owned by the scene. It is null until open() has run and must not be used after the garage's
    // canvas is removed.
    CarSelection* garage = nullptr;
};

} // namespace

TEST_F(Garage, AFreshInstallOwnsTheFirstBikeAndSeedsTheUpgradeValues) {
    open();
    EXPECT_EQ(Constants::currentcar, 0);
    EXPECT_TRUE(shown("Garage/Next"));
    EXPECT_FALSE(shown("Garage/Buy"));
    EXPECT_FALSE(shown("Garage/Lock"));
    EXPECT_FALSE(shown("Garage/PriceTag"));
    EXPECT_EQ(text("Garage/Coins"), "$0");
    const float speed[] = {0.2f, 0.3f, 0.4f}, brake[] = {0.1f, 0.2f, 0.3f};
    // All three bikes are seeded at the start, not just the one on show.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(store().getFloat("speedbike" + std::to_string(i)), speed[i]) << i;
        EXPECT_FLOAT_EQ(store().getFloat("brakebike" + std::to_string(i)), brake[i]) << i;
    }
    EXPECT_FLOAT_EQ(slider("Garage/Speed"), 0.2f);
    EXPECT_FLOAT_EQ(slider("Garage/Brake"), 0.1f);
    EXPECT_TRUE(shown("GarageTitle"));
    EXPECT_FALSE(shown("MainTitle"));
}

TEST_F(Garage, BrowsingShowsOneBikeAtATimeWithItsPriceOnTheTagAndTheBuyButton) {
    open();
    garage->Right();
    EXPECT_FALSE(bikeShown(0));
    EXPECT_TRUE(bikeShown(1));
    EXPECT_TRUE(shown("Garage/Buy"));
    EXPECT_TRUE(shown("Garage/Lock"));
    EXPECT_FALSE(shown("Garage/Next"));
    EXPECT_TRUE(shown("Garage/PriceTag"));
    EXPECT_EQ(text("Garage/PriceTag/Price"), "$600");
    EXPECT_EQ(text("Garage/Buy/Label"), "600");
    // The slider follows the bike on show: 0.3 is bike 1's seeded value, where bike 0 had 0.2.
    EXPECT_FLOAT_EQ(slider("Garage/Speed"), 0.3f);
    garage->Right();
    EXPECT_EQ(text("Garage/PriceTag/Price"), "$900");
    EXPECT_EQ(text("Garage/Buy/Label"), "900");
    garage->Right(); // past the last bike: back to the first
    EXPECT_EQ(Constants::currentcar, 0);
    EXPECT_TRUE(bikeShown(0));
    EXPECT_FALSE(bikeShown(2));
    garage->Left(); // before the first: the last
    EXPECT_EQ(Constants::currentcar, 2);
    EXPECT_TRUE(bikeShown(2));
    EXPECT_FALSE(bikeShown(0));
}

TEST_F(Garage, BuyingTakesThePriceOnlyWhenTheBalanceCoversIt) {
    struct Case { int coins, bike; bool bought; int left; };
    // 900 coins for the 600 bike leave 300, and 900 for the 900 bike leave 0, so an exact balance
    // is enough. 899 is one coin short and stays untouched, as does an empty purse.
    const Case cases[] = {{900, 1, true, 300}, {900, 2, true, 0}, {899, 2, false, 899}, {0, 1, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("coins " + std::to_string(c.coins) + ", bike " + std::to_string(c.bike));
        // The fixture's own engine never opens a scene in this test. The two share only the
        // content directory.
        Engine fresh;
        // Each case on its own engine and store.
        fresh.content().setBase(dir.path());
        // The case before left currentcar on its own bike, and that static would carry over into
        // the new engine.
        Constants::resetToLaunch();
        fresh.settings().setInt("score", c.coins);
        fresh.openScene(0);
        auto* g = fresh.scene().findObjectOfType<CarSelection>();
        fresh.frame(1 / 60.0f);
        while (Constants::currentcar != c.bike) g->Right();
        g->Buy();
        const std::string key = "unlockcar" + std::to_string(c.bike);
        EXPECT_EQ(fresh.settings().hasKey(key), c.bought);
        // The stored value is the bike's index, not a plain 1: buying bike 2 stores 2. A missing
        // key reads as 0.
        EXPECT_EQ(fresh.settings().getInt(key), c.bought ? c.bike : 0);
        EXPECT_EQ(fresh.settings().getInt("score"), c.left);
        // The at() and shown() helpers look into the fixture's engine, so the lookups are written
        // out for this one.
        Object* menu = fresh.scene().find("Menu");
        EXPECT_EQ(menu->transform().find("Garage/Next")->object().activeSelf(), c.bought);
        EXPECT_EQ(menu->transform().find("Garage/Buy")->object().activeSelf(), !c.bought);
        EXPECT_EQ(menu->transform().find("Garage/Lock")->object().activeSelf(), !c.bought);
        // After a purchase the balance shows as a bare number.
        EXPECT_EQ(menu->transform().find("Garage/Coins")->object().getComponent<Text>()->text,
                  c.bought ? std::to_string(c.left) : "$" + std::to_string(c.coins));
    }
}

// Both keys hold 1. For bike 1 that equals its index and it is owned; for bike 2 it doesn't, so
// the bike stays locked although its key exists.
TEST_F(Garage, OnlyTheBikesOwnIndexUnderItsKeyCountsAsOwned) {
    store().setInt("unlockcar2", 1);
    store().setInt("unlockcar1", 1);
    open();
    show(1);
    EXPECT_TRUE(shown("Garage/Next"));
    show(2);
    EXPECT_FALSE(shown("Garage/Next"));
    EXPECT_TRUE(shown("Garage/Lock"));
}

// Coins go 250, 150, 50 while speed goes from 0.2 to 0.3 and brake from 0.1 to 0.2. Each step has
// to reach the slider and the store alike. The comparisons allow 1e-6 because the tenth is added
// in floating point.
TEST_F(Garage, AnUpgradeCostsAHundredAndMovesTheSliderByATenth) {
    open(250);
    garage->SpeedUpgradation();
    EXPECT_NEAR(slider("Garage/Speed"), 0.3f, 1e-6);
    EXPECT_NEAR(store().getFloat("speedbike0"), 0.3f, 1e-6);
    EXPECT_EQ(store().getInt("score"), 150);
    EXPECT_EQ(text("Garage/Coins"), "150");
    garage->BrakeUpgradation();
    EXPECT_NEAR(slider("Garage/Brake"), 0.2f, 1e-6);
    EXPECT_NEAR(store().getFloat("brakebike0"), 0.2f, 1e-6);
    EXPECT_EQ(store().getInt("score"), 50);
    // 50 coins buy nothing more.
    garage->SpeedUpgradation();
    garage->BrakeUpgradation();
    EXPECT_EQ(store().getInt("score"), 50);
    EXPECT_NEAR(slider("Garage/Speed"), 0.3f, 1e-6);
    EXPECT_NEAR(store().getFloat("brakebike0"), 0.2f, 1e-6);
}

TEST_F(Garage, NinetyNineCoinsBuyNoUpgradeAndAHundredBuyExactlyOne) {
    open(99);
    garage->SpeedUpgradation();
    EXPECT_EQ(store().getInt("score"), 99);
    EXPECT_FLOAT_EQ(store().getFloat("speedbike0"), 0.2f);
    // Written straight to the store while the garage is open: the purchase has to go by the stored
    // balance at that moment, not by the 99 it started with.
    store().setInt("score", 100);
    garage->SpeedUpgradation();
    // The balance is 0 by now, so this second call must change nothing.
    garage->SpeedUpgradation();
    EXPECT_EQ(store().getInt("score"), 0);
    EXPECT_NEAR(store().getFloat("speedbike0"), 0.3f, 1e-6);
}

// Bike 2 starts at 0.4 speed and 0.3 brake, below its limits of 0.8 and 0.7, and the coins would
// pay for fifty upgrades. Only the missing ownership can refuse the sale.
TEST_F(Garage, ALockedBikeCannotBeUpgradedWhateverTheBalance) {
    open(5000);
    show(2);
    garage->SpeedUpgradation();
    garage->BrakeUpgradation();
    EXPECT_EQ(store().getInt("score"), 5000);
    EXPECT_FLOAT_EQ(store().getFloat("speedbike2"), 0.4f);
    EXPECT_FLOAT_EQ(store().getFloat("brakebike2"), 0.3f);
}

TEST_F(Garage, UpgradesAreSoldBelowTheLimitOnly) {
    // Bike 0's speed limit is 0.5: from 0.45 one more is sold (to 0.55), then none.
    store().setFloat("speedbike0", 0.45f);
    open(1000);
    // The limit is compared with the value before the upgrade, not with the result: 0.45 is below
    // 0.5, so the sale goes through and ends above the limit.
    garage->SpeedUpgradation();
    EXPECT_NEAR(store().getFloat("speedbike0"), 0.55f, 1e-6);
    garage->SpeedUpgradation();
    EXPECT_NEAR(store().getFloat("speedbike0"), 0.55f, 1e-6);
    EXPECT_EQ(store().getInt("score"), 900);
    // Exactly at the limit: none.
    store().setFloat("brakebike0", 0.4f);
    // The garage is already running, so after the direct write to the store it is told to look at
    // the values again before the purchase is tried.
    garage->checkupgradation();
    garage->BrakeUpgradation();
    EXPECT_FLOAT_EQ(store().getFloat("brakebike0"), 0.4f);
    EXPECT_EQ(store().getInt("score"), 900);
}

TEST_F(Garage, TheSliderRangeCapsTheLastUpgrade) {
    store().setFloat("speedbike0", 0.95f);
    // Lifts the speed limits above the slider's maximum of 1, so that only the slider can stop the
    // value. The searched text is 15 characters long and occurs once in the scene, as speedlimit.
    // It has to be written before open() loads the file.
    dir.write("Scenes/0.json", std::string(kScene).replace(std::string(kScene).find("[0.5, 0.6, 0.8]"), 15, "[2.0, 2.0, 2.0]"));
    open(1000);
    // 0.95 plus 0.1 would be 1.05. The slider cuts it to 1, and the cut value is what gets stored.
    garage->SpeedUpgradation();
    EXPECT_FLOAT_EQ(store().getFloat("speedbike0"), 1.0f);
    garage->SpeedUpgradation(); // still below the limit, so sold, but the slider stays at its end
    EXPECT_FLOAT_EQ(store().getFloat("speedbike0"), 1.0f);
}

TEST_F(Garage, AStoredZeroIsReseededWhenTheGarageStartsButOtherValuesStay) {
    store().setFloat("speedbike1", 0.0f);
    store().setFloat("brakebike1", 0.45f);
    store().setFloat("speedbike3", 0.0f);
    open();
    EXPECT_FLOAT_EQ(store().getFloat("speedbike1"), 0.3f);
    EXPECT_FLOAT_EQ(store().getFloat("brakebike1"), 0.45f);
    EXPECT_FALSE(store().getFloat("speedbike3") != 0.0f);
}

TEST_F(Garage, SkinsPaintTheShownBikesSharedMaterialAndOutfitsTheRiders) {
    open();
    auto red = std::make_shared<Texture>(), blue = std::make_shared<Texture>();
    auto plain = std::make_shared<Texture>(), team = std::make_shared<Texture>();
    // The scene lists no textures, so the test hands them to the garage directly.
    garage->skinstextures = {red, blue};
    garage->playertexture = {plain, team};
    show(2);
    // Skins are numbered from 1, so 2 picks the second texture, blue. Teamselection() below counts
    // from 0, where 1 is the second outfit.
    garage->skins(2);
    EXPECT_EQ(Constants::currentskin, 2);
    EXPECT_EQ(garage->carcolor[2]->mainTexture, blue);
    EXPECT_EQ(garage->carcolor[0]->mainTexture, nullptr);
    // The ride's bike names the same material path, so it gets the same object.
    std::string error;
    EXPECT_EQ(engine.renderAssets().material("Materials/paint2", error), garage->carcolor[2]);
    garage->skins(3); // no such skin: the paint stays
    EXPECT_EQ(garage->carcolor[2]->mainTexture, blue);
    garage->Teamselection(1);
    EXPECT_EQ(garage->playermat->mainTexture, team);
    // Past the end of the two outfits, so the rider keeps the last one.
    garage->Teamselection(7);
    EXPECT_EQ(garage->playermat->mainTexture, team);
}

// The garage is a child of Menu and goes with it, while the bikes hang under the separate root
// Stand and survive.
TEST_F(Garage, NextOpensTheModeMenuAndRemovesTheWholeCanvasButNotTheBikes) {
    open();
    garage->Next();
    frame();
    EXPECT_EQ(engine.scene().find("Menu"), nullptr);
    EXPECT_NE(engine.scene().find("Modes(Clone)"), nullptr);
    EXPECT_NE(engine.scene().find("Stand/Bikes/b0"), nullptr);
}

TEST_F(Garage, BackReturnsToTheMainPanelAndPlayKeepsTheShownBike) {
    open();
    garage->Right();
    garage->Back();
    EXPECT_TRUE(shown("MainPanel"));
    EXPECT_FALSE(shown("Garage"));
    // The main menu shows the whole stand, the garage only the bike on show.
    for (const char* bike : {"Stand/Bikes/b0", "Stand/Bikes/b1", "Stand/Bikes/b2"})
        EXPECT_NE(engine.scene().find(bike), nullptr) << bike;
    EXPECT_TRUE(shown("MainTitle"));
    EXPECT_FALSE(shown("GarageTitle"));
    // Comes back by activation alone, without loading the scene again. The static currentcar still
    // holds 1, so the garage shows b1 and hides the others.
    at("Garage")->setActive(true);
    frame();
    EXPECT_EQ(Constants::currentcar, 1);
    // A scene-wide find skips inactive objects, so null here means that the bike is hidden.
    EXPECT_EQ(engine.scene().find("Stand/Bikes/b0"), nullptr);
    EXPECT_NE(engine.scene().find("Stand/Bikes/b1"), nullptr);
    EXPECT_EQ(engine.scene().find("Stand/Bikes/b2"), nullptr);
    EXPECT_TRUE(shown("GarageTitle"));
}

TEST_F(Garage, LoadSceneGoesStraightToTheRide) {
    open();
    garage->LoadScene();
    EXPECT_EQ(Constants::scenetoload, 1);
    // The test stops at the pending request and runs no further frame, since the directory holds
    // only scene 0.
    EXPECT_TRUE(engine.sceneLoadPending());
}

TEST_F(Garage, DraggingTurnsTheShownBikeThreeDegreesPerUnitOfPointerAxis) {
    open();
    garage->Right();
    // The frame is split into beginFrame and runFrame so that pointer input can be fed in between.
    // This first one only gives the pointer a starting position to measure the drag from.
    engine.beginFrame(1 / 60.0f);
    engine.input().pointerMove(Vec2(100, 300));
    engine.runFrame();
    engine.beginFrame(1 / 60.0f);
    engine.input().pointerMove(Vec2(150, 300)); // 50 pixels: the axis reads 5
    // Has to be called inside the frame, while the axis still carries this movement. An axis of 5
    // times 3 degrees is 15, and turning about the downward axis makes that 360 - 15 = 345.
    garage->RotateVehicles();
    engine.runFrame();
    Transform& shown = engine.scene().find("Stand/Bikes")->transform().child(1)->object().transform();
    // About the downward axis: a drag to the right turns the bike's nose to the left.
    EXPECT_NEAR(shown.localEulerAngles().y, 345.0f, 1e-3f);
    // The hidden bike must not turn along.
    EXPECT_NEAR(engine.scene().find("Stand/Bikes")->transform().child(0)->localEulerAngles().y, 0.0f, 1e-6f);
}

// A purchase changes the bike or upgrade and the coins together: one save each, so that no
// moment of the file has the one without the other. From a save that has been in the garage.
TEST_F(Garage, EachPurchaseIsOneSaveOfAllItsKeys) {
    // Replaces the store with one backed by a file, before open() writes the coins, so that they
    // land in the new one.
    engine.setSettings(SettingsStore::open(dir.path() / "data"));
    open(2000);
    struct Case {
        const char* name;
        void (*buy)(CarSelection&);
        const char* key;
        int coinsLeft;
    };
    // The cases run in order on one balance: 2000 - 900 = 1100, then 1000, then 900. The bike has
    // to come first, because the upgrades are sold only for an owned bike.
    const Case cases[] = {
        {"bike 2", [](CarSelection& g) { g.Buy(); }, "unlockcar2", 1100},
        {"speed upgrade", [](CarSelection& g) { g.SpeedUpgradation(); }, "speedbike2", 1000},
        {"brake upgrade", [](CarSelection& g) { g.BrakeUpgradation(); }, "brakebike2", 900},
    };
    show(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = store().commits();
        c.buy(*garage);
        EXPECT_EQ(store().commits(), before + 1);
        EXPECT_TRUE(store().saved());
        // A second store opened from the same path shows what reached the disk, not what the first
        // one holds in memory.
        auto file = SettingsStore::open(dir.path() / "data");
        EXPECT_EQ(file->getInt("score"), c.coinsLeft);
        EXPECT_TRUE(file->hasKey(c.key));
    }
}
