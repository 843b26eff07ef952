/*
 * Gathers the run's state into one JSON object from the engine's scene, settings, audio,
 * preferences and interface, then lets the game's readouts add or replace members. Members that
 * need a scene get a placeholder when none is open, so the keys written here are present either
 * way.
 */
#include "StateDump.h"

#include "engine/audio/AudioSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/UiSystem.h"
#include "game/state/ConstantsFields.h"
#include "game/state/GameReadouts.h"

namespace app {

nlohmann::json stateDump(engine::Engine& engine) {
    nlohmann::json d;
    // Guards each use of the scene below; without one the index is -1, the player and focus are
    // null and the roots are an empty array.
    const bool has = engine.hasScene();
    d["scene"] = has ? engine.scene().buildIndex() : -1;
    d["timeScale"] = engine.time().timeScale;
    d["constants"] = game::constantsToJson();
    nlohmann::json settings = nlohmann::json::object();
    for (const auto& entry : engine.settings().all()) {
        const std::string& key = entry.first; // a named reference: lambdas may capture it
        // The visitor assigns the value in its stored type, so an integer setting stays an integer
        // in the JSON.
        std::visit([&](auto v) { settings[key] = v; }, entry.second);
    }
    d["settings"] = settings;
    d["player"] = nullptr;
    nlohmann::json roots = nlohmann::json::array();
    if (has) {
        if (engine::Object* p = engine.scene().findWithTag("Player")) {
            const engine::Vec3 pos = p->transform().position();
            const engine::Vec3 e = p->transform().eulerAngles();
            d["player"] = {{"position", {pos.x, pos.y, pos.z}}, {"euler", {e.x, e.y, e.z}}};
        }
        std::vector<engine::Object*> rs;
        engine.scene().roots(rs);
        for (engine::Object* r : rs)
            if (r->activeSelf() && !r->destroyed()) roots.push_back(r->name());
    }
    // A default that a readout of the same name overwrites, which is why the readouts run last.
    d["bikeSpeed"] = 0.0;
    d["listenerVolume"] = engine.audio().listenerVolume();
    d["soundGroups"] = {{"music", engine.audio().groupVolume(engine::SoundGroup::Music)},
                        {"effects", engine.audio().groupVolume(engine::SoundGroup::Effects)}};
    d["preferences"] = engine.preferences().values();
    d["roots"] = roots;
    // The menus' keyboard focus: the path of the focused element from its root, and whether it shows.
    d["focus"] = nullptr;
    if (const engine::Object* f = has ? engine.ui().focus() : nullptr) {
        std::string path = f->name();
        // Each parent's name goes in front: Play under Menu under Canvas gives "Canvas/Menu/Play".
        for (const engine::Transform* t = f->transform().parent(); t; t = t->parent()) path = t->object().name() + "/" + path;
        d["focus"] = path;
    }
    d["focusVisible"] = has && engine.ui().focusVisible();
    // Members the game adds (the bike's speed among them once a bike exists).
    for (const auto& r : game::readouts()) d[r.name] = r.read(engine);
    return d;
}

} // namespace app
