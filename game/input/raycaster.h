#pragma once
// Records, while the pointer is held, the names of the interface elements under it: the
// last one recorded (the back-most) stays in the shared game state for the swipe trail.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiSystem.h"

namespace game {

class raycaster : public engine::Behaviour {
public:
    void start() override;
    void update() override;

private:
    engine::Handle<engine::GraphicRaycaster> m_Raycaster;
    engine::PointerEventData m_PointerEventData;
    engine::UiSystem* m_EventSystem = nullptr; // the engine's, outlives every scene
    std::vector<engine::UiHit> results_;
    std::string line_;
};

} // namespace game
