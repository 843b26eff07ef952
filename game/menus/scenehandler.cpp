/*
 * Drives the menu camera and swaps the menu scene's panels. At start it finds the camera, shows
 * the policy panel in place of the main menu while acceptance is not stored, and puts the camera
 * at its starting point. Each update then either orbits that camera or eases it towards the point
 * of the bike selected in Constants, depending on whether an object tagged MainMenu is found.
 */
#include "game/menus/scenehandler.h"

#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/SettingsStore.h"
#include "game/state/Constants.h"
#include "game/state/GameReadouts.h"
#include "game/state/SettingsKeys.h"

namespace game {

ENGINE_REGISTER(scenehandler, "scenehandler") {
    t.field(ENGINE_MEMBER(menuscene))
        .field(ENGINE_MEMBER(mainmenu))
        .field(ENGINE_MEMBER(privacypolicy))
        .field(ENGINE_MEMBER(garage))
        .field(ENGINE_MEMBER(menurotatepoint))
        .field(ENGINE_MEMBER(menurotstartpoint))
        .field(ENGINE_MEMBER(cam))
        .field(ENGINE_MEMBER(points))
        .field(ENGINE_MEMBER(lookatpoints));
    t.op(ENGINE_MEMBER(setcampos))
        .op(ENGINE_MEMBER(enablemenuscene))
        .op(ENGINE_MEMBER(disablemenuscene))
        .op(ENGINE_MEMBER(enablegarage))
        .op(ENGINE_MEMBER(disablegarage))
        .op(ENGINE_MEMBER(Aceept));
}

namespace {
[[maybe_unused]] const bool policyReadout = addReadout("privacyPolicy", [](engine::Engine& e) -> nlohmann::json {
    auto* h = e.hasScene() ? e.scene().findObjectOfType<scenehandler>() : nullptr;
    if (!h) return nullptr;
    // False covers both an unset handle and a panel hidden by an inactive parent; null above means
    // there is no handler at all.
    return h->privacypolicy && h->privacypolicy->activeInHierarchy();
});

void setActive(const engine::Handle<engine::Object>& o, bool on) {
    if (o) o->setActive(on);
}
} // namespace

// A result menu may have left time stopped before coming back here.
void scenehandler::awake() { engine().time().timeScale = 1.0f; }

void scenehandler::start() {
    // Replaces whatever the registered field held, and has to come before setcampos, which gives
    // up without a camera.
    cam = scene().findWithTag("MainCamera");
    // Anything but 0 counts as accepted and leaves both panels as the scene has them.
    if (engine().settings().getInt(keys::privacypolicy) == 0) {
        if (privacypolicy && !privacypolicy->activeSelf()) privacypolicy->setActive(true);
        if (mainmenu && mainmenu->activeSelf()) mainmenu->setActive(false);
    }
    setcampos();
}

void scenehandler::setcampos() {
    if (!cam || !menurotstartpoint) return;
    const engine::Vec3 start = menurotstartpoint->transform().position();
    if (cam->transform().position() != start) cam->transform().setPosition(start);
}

void scenehandler::update() {
    if (!cam) return;
    engine::Transform& c = cam->transform();
    const float dt = engine().time().deltaTime;
    if (scene().findWithTag("MainMenu")) {
        if (menurotatepoint)
            c.rotateAround(menurotatepoint->transform().position(), engine::Vec3(0, -1, 0), orbitSpeed * dt);
        return;
    }
    // The chosen bike may have no camera point (a bike added without one): stay put then.
    const int i = Constants::currentcar;
    // The negative test comes before the index is cast to size_t, and both lists are checked
    // because they may differ in length.
    if (i < 0 || i >= static_cast<int>(points.size()) || i >= static_cast<int>(lookatpoints.size())) return;
    // Moves by the fraction dt of the distance left, so the flight slows as it nears: 6 units away
    // with dt 0.02, the step is 0.12.
    if (points[static_cast<size_t>(i)])
        c.setPosition(glm::mix(c.position(), points[static_cast<size_t>(i)]->transform().position(), dt));
    if (lookatpoints[static_cast<size_t>(i)]) c.lookAt(lookatpoints[static_cast<size_t>(i)]->transform().position());
}

void scenehandler::enablemenuscene() { setActive(menuscene, true); }
void scenehandler::disablemenuscene() { setActive(menuscene, false); }
void scenehandler::enablegarage() { setActive(garage, true); }
void scenehandler::disablegarage() { setActive(garage, false); }

void scenehandler::Aceept() {
    // Storing 1 is what keeps start from raising the policy panel the next time.
    engine().settings().setInt(keys::privacypolicy, 1);
    setActive(privacypolicy, false);
    setActive(mainmenu, true);
}

} // namespace game
