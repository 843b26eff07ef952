#pragma once
// The interface ray cast of one canvas: the elements of the canvas on this object that lie
// under a pointer, front-most first.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiSystem.h"

namespace engine {

class GraphicRaycaster : public Component {
public:
    void raycast(const PointerEventData& pointer, std::vector<UiHit>& results);
};

} // namespace engine
