#pragma once
// The interface's event system. Each frame it takes the pointer events of the input step
// (the mouse and every finger) to the elements under them, and calls their bindings:
//   down   the element pressed (the nearest element with bindings or a button, from the
//          front-most graphic under the pointer up through its parents)
//   up     the element that took the down, wherever the pointer is now
//   click  the same element, when the pointer comes up over it again
//   beginDrag, drag, endDrag  the nearest element with bindings from where the pointer
//          went down, once it has moved `dragThreshold` pixels; then every movement
// A button that is not interactable keeps its element quiet.
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Engine;
class Scene;
class Object;
class Canvas;
class Graphic;

struct UiHit {
    Object* object;
    Graphic* graphic;
};

class UiSystem {
public:
    static constexpr float dragThreshold = 10.0f; // pixels

    explicit UiSystem(Engine& engine) : engine_(engine) {}
    void processEvents(Scene& scene);

    // The elements under a screen point, front-most first; only `canvas`'s when given.
    void raycast(Scene& scene, Vec2 screenPoint, std::vector<UiHit>& out, const Canvas* canvas = nullptr);
    // Every graphic to draw, back to front: root canvases by sort order (then scene order),
    // each in hierarchy order, later siblings over earlier ones. The list lives until the
    // next call.
    const std::vector<Graphic*>& drawOrder(Scene& scene);

    // The pointer's state as the last events left it; nullptr for a pointer never seen.
    const PointerEventData* pointer(int pointerId) const;
    // The pointer whose event is being sent right now, so that a binding reads the finger
    // that pressed it rather than the first one on the screen; nullptr outside a binding.
    const PointerEventData* currentPointer() const { return current_; }

private:
    struct CanvasSpan { Canvas* canvas; size_t begin, end; int sortOrder; size_t sceneOrder; };
    void handle(Scene& scene, const PointerInput& e);
    void press(Scene& scene, PointerEventData& p);
    void move(PointerEventData& p, Vec2 to);
    void release(Scene& scene, PointerEventData& p, bool cancelled);
    PointerEventData& pointerFor(int id);
    void collect(Object& o, Canvas* inside);

    Engine& engine_;
    std::vector<PointerEventData> pointers_;
    std::vector<UiHit> hits_;
    std::vector<Graphic*> gathered_, ordered_;
    std::vector<CanvasSpan> spans_;
    std::vector<Object*> roots_;
    const PointerEventData* current_ = nullptr;
};

} // namespace engine
