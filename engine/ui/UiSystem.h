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
//
// Keys and the gamepad move a focus over the top menu: the interactable buttons and sliders
// of navigable canvases that a press at their centre would reach (so a panel or a dimmed
// backdrop drawn over a menu hides that menu's buttons from the focus as from the mouse).
//   arrows, d-pad, left stick  to the nearest element that way (held: repeats)
//   Tab, Shift+Tab             to the next / previous element in layout order (rows top
//                              to bottom, each left to right), round the end
//   Return, Space, pad A       click the focused button
//   Escape, pad B              click the top menu's back button (a Button marked `back`)
//   left / right on a slider   move its value by a twentieth of its range
// When the focused element goes away, the focus moves to the top menu's button marked
// `focusFirst`, else to the first in layout order. The focus is drawn from the start unless
// the machine has a touch screen; a press of the mouse or a finger hides it and moves it to
// what was pressed, and the next move or confirm key shows it again where it was and does
// nothing else (Escape and B go back at once).
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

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

    // The pointer whose event is being sent right now, so that a binding reads the finger
    // that pressed it rather than the first one on the screen; nullptr outside a binding.
    const PointerEventData* currentPointer() const { return current_; }

    // The focused element (nullptr when no menu takes the focus), and whether it is drawn.
    Object* focus() const { return focus_.get(); }
    bool focusVisible() const { return focusVisible_ && focus_; }
    // Moves the focus to an element of the top menu (nothing happens for one outside it).
    void setFocus(Object* element);
    // The elements the focus can reach now, in layout order (filled by the input step).
    const std::vector<Object*>& focusables() const { return focusables_; }
    // A key or pad button of this frame went to the menus; game controls leave it alone.
    bool navigatedThisFrame() const { return navigated_; }
    // While a screen listens for a key of its own (rebinding a control), the keys and the
    // pad leave the focus alone; the pointer still works.
    void setNavigationSuspended(bool on) { suspended_ = on; }
    bool navigationSuspended() const { return suspended_; }

    static constexpr float repeatDelay = 0.45f, repeatInterval = 0.12f; // seconds held, real time
    static constexpr float stickThreshold = 0.5f;

private:
    struct CanvasSpan { Canvas* canvas; size_t begin, end; int sortOrder; size_t sceneOrder; };
    void handle(Scene& scene, const PointerInput& e);
    void press(Scene& scene, PointerEventData& p);
    void move(PointerEventData& p, Vec2 to);
    void release(Scene& scene, PointerEventData& p, bool cancelled);
    PointerEventData& pointerFor(int id);
    void collect(Object& o);
    void navigate(Scene& scene);
    void gatherFocusables(Scene& scene);
    bool reachable(Object& element, const std::vector<Graphic*>& order) const;
    void step(int dx, int dy);
    void tab(int by);
    void confirm();
    void back();

    Engine& engine_;
    std::vector<PointerEventData> pointers_;
    std::vector<UiHit> hits_;
    std::vector<Graphic*> gathered_, ordered_;
    std::vector<CanvasSpan> spans_;
    std::vector<Canvas*> canvases_;
    const PointerEventData* current_ = nullptr;

    Handle<Object> focus_;
    std::vector<Object*> focusables_;
    struct Placed { Object* object; UiRect rect; int row; };
    std::vector<Placed> placed_;
    bool focusVisible_ = true, focusShownOnce_ = false, navigated_ = false, suspended_ = false;
    int heldX_ = 0, heldY_ = 0;
    float repeatIn_ = 0.0f;
};

} // namespace engine
