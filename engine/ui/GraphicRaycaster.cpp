/*
 * Narrows the shared interface ray cast to this object's root canvas.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/runtime/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"

namespace engine {

ENGINE_REGISTER(GraphicRaycaster, "GraphicRaycaster") {}

void GraphicRaycaster::raycast(const PointerEventData& pointer, std::vector<UiHit>& results) {
    results.clear();
    const Canvas* canvas = rootCanvasOf(object());
    // A null canvas would make the system search every canvas, so without one the results stay
    // empty.
    if (!canvas) return;
    engine().ui().raycast(scene(), pointer.position, results, canvas);
}

} // namespace engine
