/*
 * While mouse button 0 is held, each update casts the pointer position through the
 * GraphicRaycaster found on the same object, logs the name of every hit and copies it into
 * Constants::rayhitname.
 */
#include "game/input/raycaster.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "game/state/Constants.h"

namespace game {

ENGINE_REGISTER(raycaster, "raycaster") {}

void raycaster::start() {
    m_Raycaster = engine::Handle<engine::GraphicRaycaster>(object().getComponent<engine::GraphicRaycaster>());
    m_EventSystem = &engine().ui();
}

void raycaster::update() {
    const engine::Input& input = engine().input();
    if (!input.mouseButton(0)) return;
    m_PointerEventData = engine::PointerEventData{};
    m_PointerEventData.position = input.mousePosition();
    results_.clear();
    if (engine::GraphicRaycaster* r = m_Raycaster.get()) r->raycast(m_PointerEventData, results_);
    for (const engine::UiHit& hit : results_) {
        line_.assign("Hit ");
        line_ += hit.object->name();
        engine().log().write(line_);
        // Each hit overwrites the one before, and a cast that hits nothing leaves the earlier name
        // in place.
        Constants::rayhitname = hit.object->name();
    }
}

} // namespace game
