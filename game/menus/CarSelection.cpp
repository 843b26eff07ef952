/*
 * Runs the garage around one shared index, Constants::currentcar, which picks the bike, its price,
 * its paint and its upgrade values from parallel lists. Right and Left move the index and call
 * showCar, which brings the visible bike, the sliders and the buttons into line with it. Coins,
 * ownership, upgrades and looks live in the settings store, so start fills in missing upgrade
 * values and puts saved looks back before the player acts. Purchases write the store first and
 * then refresh the labels from it.
 */
#include "game/menus/CarSelection.h"

#include "engine/runtime/Engine.h"
#include "engine/core/TextFormat.h"
#include "engine/core/TypeRegistry.h"
#include "engine/kits/InputKit.h"
#include "engine/platform/SettingsStore.h"
#include "game/menus/UIManager.h"
#include "game/state/Constants.h"
#include "game/state/GameReadouts.h"
#include "game/state/SettingsKeys.h"

namespace game {

ENGINE_REGISTER(CarSelection, "CarSelection") {
    t.field(ENGINE_MEMBER(cars))
        .field(ENGINE_MEMBER(nextObjectToInstantiate))
        .field(ENGINE_MEMBER(carsparent))
        .field(ENGINE_MEMBER(carsprice))
        .field(ENGINE_MEMBER(bikes))
        .field(ENGINE_MEMBER(buybutton))
        .field(ENGINE_MEMBER(nextbutton))
        .field(ENGINE_MEMBER(scorebg))
        .field(ENGINE_MEMBER(score))
        .field(ENGINE_MEMBER(lockbutton))
        .field(ENGINE_MEMBER(speedslider))
        .field(ENGINE_MEMBER(brakeslider))
        .field(ENGINE_MEMBER(speedstartingvalue))
        .field(ENGINE_MEMBER(speedlimit))
        .field(ENGINE_MEMBER(brakestartingvalue))
        .field(ENGINE_MEMBER(brakelimit))
        .field(ENGINE_MEMBER(carcolor))
        .field(ENGINE_MEMBER(bikeselection))
        .field(ENGINE_MEMBER(menupanel))
        .field(ENGINE_MEMBER(skinstextures))
        .field(ENGINE_MEMBER(mainmenutitle))
        .field(ENGINE_MEMBER(bikeselectiontitle))
        .field(ENGINE_MEMBER(playermat))
        .field(ENGINE_MEMBER(playertexture));
    t.op(ENGINE_MEMBER(Right))
        .op(ENGINE_MEMBER(Left))
        .op(ENGINE_MEMBER(Buy))
        .op(ENGINE_MEMBER(SpeedUpgradation))
        .op(ENGINE_MEMBER(BrakeUpgradation))
        .op(ENGINE_MEMBER(skins))
        .op(ENGINE_MEMBER(Teamselection))
        .op(ENGINE_MEMBER(RotateVehicles))
        .op(ENGINE_MEMBER(Next))
        .op(ENGINE_MEMBER(Back))
        .op(ENGINE_MEMBER(LoadScene))
        .op(ENGINE_MEMBER(checkupgradation));
}

namespace {
// Shows or hides only when the state differs, so nothing is re-enabled for nothing.
void setShown(const engine::Handle<engine::Object>& o, bool on) {
    if (o && o->activeSelf() != on) o->setActive(on);
}

// UIManager::Instance may be null, in which case the press is silent.
void clickSound() {
    if (UIManager::Instance) UIManager::Instance->btnsound();
}

// Bounds-checked lookup: a negative or too large index gives nullptr, so callers can pass a
// computed index unchecked. The result points into the vector and is good only until the vector
// changes. For handles and shared pointers the element itself can still be empty, which is why
// callers test both the pointer and what it points to.
template <class T>
const T* entry(const std::vector<T>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? &v[static_cast<size_t>(i)] : nullptr;
}

bool shown(const engine::Handle<engine::Object>& o) { return o && o->activeInHierarchy(); }

// Gives an empty string when the object, its first child or the child's text component is missing.
std::string firstChildText(const engine::Handle<engine::Object>& o) {
    engine::Transform* c = o ? o->transform().child(0) : nullptr;
    auto* t = c ? c->object().getComponent<engine::Text>() : nullptr;
    return t ? t->text : std::string();
}

// The garage as the player sees it, for the runner's state dump.
[[maybe_unused]] const bool garageReadout = addReadout("garage", [](engine::Engine& e) -> nlohmann::json {
    auto* g = e.hasScene() ? e.scene().findObjectOfType<CarSelection>() : nullptr;
    if (!g) return nullptr;
    const auto* car = entry(g->cars, Constants::currentcar);
    const float yaw = car && *car ? (*car)->transform().localEulerAngles().y : 0.0f;
    return {{"bike", Constants::currentcar}, {"coins", g->score ? g->score->text : ""},
            {"buy", shown(g->buybutton)}, {"buyLabel", firstChildText(g->buybutton)}, {"next", shown(g->nextbutton)},
            {"lock", shown(g->lockbutton)}, {"price", shown(g->scorebg) ? firstChildText(g->scorebg) : ""},
            {"speed", g->speedslider ? g->speedslider->value() : 0.0f},
            {"brake", g->brakeslider ? g->brakeslider->value() : 0.0f},
            {"yaw", yaw}, {"paint", g->shownPaint()}, {"jersey", g->shownJersey()}};
});

// The bikes that stand shown in the menu scene's showroom, in stand order.
[[maybe_unused]] const bool showroomReadout = addReadout("showroom", [](engine::Engine& e) -> nlohmann::json {
    engine::Object* stand = e.hasScene() ? e.scene().findWithTag("cars") : nullptr;
    // A missing stand reads as an empty list in the scene with build index 0, and as null in other
    // scenes or with no scene.
    if (!stand) return e.hasScene() && e.scene().buildIndex() == 0 ? nlohmann::json::array() : nlohmann::json();
    nlohmann::json shown = nlohmann::json::array();
    for (engine::Transform* bike : stand->transform().children())
        if (bike->object().activeInHierarchy()) shown.push_back(bike->object().name());
    return shown;
});

} // namespace

// A bike is owned when its key holds the bike's own index: bike 2 needs a stored 2. Bike 0
// therefore counts as owned whenever its key reads 0, without being bought.
bool CarSelection::owned(int bike) const { return engine().settings().getInt(keys::unlockcar(bike)) == bike; }

// A bike outside the price table gives 0 here, so Buy checks for the table entry separately before
// it compares coins.
int CarSelection::price(int bike) const {
    const int* p = entry(carsprice, bike);
    return p ? *p : 0;
}

void CarSelection::showBalance(bool withDollar) {
    if (!score) return;
    const std::string coins = std::to_string(engine().settings().getInt(keys::score));
    score->text = withDollar ? "$" + coins : coins;
}

// The showroom stands in the menu scene for every menu: the main menu and the mode and level
// selections show every bike on it, the garage only the bike on show.
void CarSelection::onEnable() {
    if (!bikes) bikes = scene().findWithTag("cars");
    setShown(bikes, true);
    showOnly(Constants::currentcar);
    setShown(mainmenutitle, false);
    setShown(bikeselectiontitle, true);
}

// Back hides the garage panel and Next removes it with the whole canvas: either way the
// showroom gets every bike back.
void CarSelection::onDisable() { showEveryBike(); }

// An index that matches no entry hides every bike in the list.
void CarSelection::showOnly(int bike) {
    for (size_t j = 0; j < cars.size(); ++j) setShown(cars[j], static_cast<int>(j) == bike);
}

void CarSelection::showEveryBike() {
    // A scene that is going away takes its bikes with it: nothing to show then.
    for (const auto& car : cars)
        if (car && !car->destroyed()) setShown(car, true);
}

// The list of bikes has to be filled before showOnly, and the starting values stored before the
// sliders are read at the end.
void CarSelection::start() {
    Constants::currentcar = 0;
    carsparent = scene().findWithTag("cars");
    if (carsparent) {
        engine::Transform& stand = carsparent->transform();
        cars.resize(static_cast<size_t>(stand.childCount()));
        // Bike numbers follow the child order of the stand, replacing whatever the cars field
        // held; prices, paints and limits must be listed in that same order. Without a tagged
        // stand the field's own list stays in use.
        for (int i = 0; i < stand.childCount(); ++i) cars[static_cast<size_t>(i)] = &stand.child(i)->object();
    }
    showOnly(Constants::currentcar);
    showBalance(true);
    CheckCarUnlock();
    applySavedLooks();

    auto& store = engine().settings();
    engine::SettingsStore::Batch seeding(store);
    // Starting values go only where the store reads 0, so upgrades bought earlier survive a new
    // visit. Only bikes 0 to 2 are filled in, and a bike without an entry in the starting list is
    // passed over.
    for (int i = 0; i < 3; ++i) {
        if (const float* v = entry(speedstartingvalue, i); v && store.getFloat(keys::speedbike(i)) == 0.0f)
            store.setFloat(keys::speedbike(i), *v);
        if (const float* v = entry(brakestartingvalue, i); v && store.getFloat(keys::brakebike(i)) == 0.0f)
            store.setFloat(keys::brakebike(i), *v);
    }
    checkupgradation();
}

void CarSelection::update() { engine().log().write(engine::fmt::general(engine().settings().getFloat(keys::speedbike(0)))); }

// The sliders are more than a display: upgrade adds its step to the slider's value, not to the
// stored one. They must be reloaded each time currentcar changes, or one bike's value would be
// saved under another's key.
void CarSelection::checkupgradation() {
    auto& store = engine().settings();
    if (speedslider) speedslider->setValue(store.getFloat(keys::speedbike(Constants::currentcar)));
    if (brakeslider) brakeslider->setValue(store.getFloat(keys::brakebike(Constants::currentcar)));
}

// Buy, lock and the price tag show for a bike not owned, Next only for an owned one, so exactly
// one of the two groups is up. This has to run after each change of bike or of ownership.
void CarSelection::CheckCarUnlock() {
    const int i = Constants::currentcar;
    const bool have = owned(i);
    setShown(buybutton, !have);
    setShown(lockbutton, !have);
    setShown(nextbutton, have);
    setShown(scorebg, !have);
    const std::string cost = std::to_string(price(i));
    if (scorebg && scorebg->activeSelf())
        if (engine::Transform* tag = scorebg->transform().child(0))
            if (auto* text = tag->object().getComponent<engine::Text>()) text->text = "$" + cost;
    // The Buy button names the price of the bike on show, not of the first one.
    if (buybutton)
        if (engine::Transform* label = buybutton->transform().child(0))
            if (auto* text = label->object().getComponent<engine::Text>()) text->text = cost;
}

// Expects currentcar to be set already; everything here is derived from it.
void CarSelection::showCar() {
    showOnly(Constants::currentcar);
    checkupgradation();
    CheckCarUnlock();
    clickSound();
}

void CarSelection::Right() {
    if (cars.empty()) return;
    // Wraps at the end: with 5 bikes, index 4 is followed by 0. The empty check above keeps the
    // index from being set when there is nothing to show.
    Constants::currentcar = Constants::currentcar + 1 >= static_cast<int>(cars.size()) ? 0 : Constants::currentcar + 1;
    showCar();
}

void CarSelection::Left() {
    if (cars.empty()) return;
    // Wraps the other way: with 5 bikes, index 0 is followed by 4. With an empty list this would
    // store -1, hence the check above.
    Constants::currentcar = Constants::currentcar - 1 < 0 ? static_cast<int>(cars.size()) - 1 : Constants::currentcar - 1;
    showCar();
}

void CarSelection::Buy() {
    const int i = Constants::currentcar;
    auto& store = engine().settings();
    // A bike without a price in the table is not for sale.
    if (entry(carsprice, i) && store.getInt(keys::score) >= price(i)) {
        // The bike and its price are saved together: never one without the other.
        engine::SettingsStore::Batch purchase(store);
        // The value written is the bike's index, since that is what owned compares with; a plain 1
        // would unlock only bike 1.
        store.setInt(keys::unlockcar(i), i);
        // With 700 coins and a price of 500, this leaves 200.
        store.setInt(keys::score, store.getInt(keys::score) - price(i));
        showBalance(false);
        clickSound();
    }
    // Runs after a refused purchase too, where it leaves the buttons as they were; after a
    // successful one it swaps Buy and the lock for Next.
    CheckCarUnlock();
}

// Shared by the speed and brake upgrades. Every condition is tested before anything changes, so a
// refused press costs no coins and leaves the slider alone. The key must belong to currentcar,
// because ownership and the cap are looked up for that bike.
void CarSelection::upgrade(engine::Slider* slider, const std::vector<float>& limit, const std::string& key) {
    const int i = Constants::currentcar;
    auto& store = engine().settings();
    if (store.getInt(keys::score) < upgradePrice) return;
    if (!owned(i)) return;
    const float* cap = entry(limit, i);
    // The cap is compared before the step is added, so a value just under it still gets a full
    // step: at 0.7 with a cap of 0.75 the slider is asked for 0.8.
    if (!slider || !cap || !(slider->value() < *cap)) return;
    slider->setValue(slider->value() + upgradeStep);
    engine::SettingsStore::Batch purchase(store);
    // Saves what the slider holds after setValue rather than the computed sum, so the stored value
    // matches the one on display.
    store.setFloat(key, slider->value());
    store.setInt(keys::score, store.getInt(keys::score) - upgradePrice);
    showBalance(false);
}

void CarSelection::SpeedUpgradation() { upgrade(speedslider.get(), speedlimit, keys::speedbike(Constants::currentcar)); }
void CarSelection::BrakeUpgradation() { upgrade(brakeslider.get(), brakelimit, keys::brakebike(Constants::currentcar)); }

// Skin numbers start at 1. The choice is saved per bike, and only when the paint was really
// applied, so a number without a texture never reaches the store.
void CarSelection::skins(int currentskin) {
    Constants::currentskin = currentskin;
    if (paintBike(Constants::currentcar, currentskin)) engine().settings().setInt(keys::paint(Constants::currentcar), currentskin);
}

void CarSelection::Teamselection(int team) {
    // Stored one higher than the index so that 0 can mean no jersey chosen: team 0 is saved as 1,
    // and applySavedLooks takes the 1 off again.
    if (dressRider(team)) engine().settings().setInt(keys::jersey, team + 1);
}

bool CarSelection::paintBike(int bike, int skin) {
    const auto* paint = entry(carcolor, bike);
    // Skin 1 is texture 0. Skin 0 becomes index -1, which entry turns into nullptr, so the call
    // fails and the bike keeps its paint.
    const auto* texture = entry(skinstextures, skin - 1);
    if (!paint || !*paint || !texture) return false;
    (*paint)->setMainTexture(*texture);
    return true;
}

bool CarSelection::dressRider(int team) {
    const auto* outfit = entry(playertexture, team);
    if (!playermat || !outfit) return false;
    playermat->setMainTexture(*outfit);
    return true;
}

// Works backwards from the material: the texture it holds is looked up in skinstextures by
// pointer, so only the very same texture object counts as a match. Reading the material rather
// than the store reports what is actually drawn.
int CarSelection::shownPaint() const {
    const auto* paint = entry(carcolor, Constants::currentcar);
    if (!paint || !*paint) return 0;
    for (size_t i = 0; i < skinstextures.size(); ++i)
        if (skinstextures[i] == (*paint)->mainTexture) return int(i) + 1;
    return 0;
}

int CarSelection::shownJersey() const {
    if (!playermat) return -1;
    for (size_t i = 0; i < playertexture.size(); ++i)
        if (playertexture[i] == playermat->mainTexture) return int(i);
    return -1;
}

// The paints and the jersey chosen in an earlier launch, on the shared materials that the
// showroom's and the ride's bikes and rider draw with.
void CarSelection::applySavedLooks() {
    auto& store = engine().settings();
    // A stored 0 means no paint was chosen, and the material then keeps its own texture.
    for (int bike = 0; bike < static_cast<int>(carcolor.size()); ++bike)
        if (const int skin = store.getInt(keys::paint(bike)); skin > 0) paintBike(bike, skin);
    if (const int jersey = store.getInt(keys::jersey); jersey > 0) dressRider(jersey - 1);
}

void CarSelection::RotateVehicles() {
    const auto* car = entry(cars, Constants::currentcar);
    // The axis points down, which reverses the turn compared with an upward axis; the factor 3
    // scales the pointer's horizontal movement.
    if (car && *car) (*car)->transform().rotateAround(engine::Vec3(0, -1, 0), 3.0f * engine::InputKit::getAxis("Mouse X"), false);
}

void CarSelection::Next() {
    UIManager::InstantitatePrefab(nextObjectToInstantiate);
    clickSound();
    scene().destroy(transform().root()->object());
}

// The garage is only hidden here, not destroyed, unlike in Next.
void CarSelection::Back() {
    setShown(menupanel, true);
    setShown(bikeselection, false);
    setShown(bikeselectiontitle, false);
    setShown(mainmenutitle, true);
}

void CarSelection::LoadScene() {
    // SceneToLoad takes no argument; the scene number is passed through Constants::scenetoload and
    // has to be set before the call.
    Constants::scenetoload = 1;
    UIManager::SceneToLoad();
}

} // namespace game
