#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace engine {

namespace {

bool quiet(const Object& o) {
    const Button* b = o.getComponent<Button>();
    return b && !b->interactable;
}

// The nearest element, from the hit up through its parents, that takes presses.
Object* pressHandler(Object* hit) {
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        Object& o = t->object();
        if (o.getComponent<EventTrigger>() || o.getComponent<Button>() || o.getComponent<Slider>()) return &o;
    }
    return nullptr;
}

Object* dragHandler(Object* hit) {
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        Object& o = t->object();
        if (o.getComponent<EventTrigger>() || o.getComponent<Slider>()) return &o;
    }
    return nullptr;
}

// Sends one event to an element; the element may be destroyed by what it calls. A hidden
// element hears nothing more, not even the release of a press it took.
void send(Object* o, PointerEventType e, Vec2 position) {
    if (!o || !o->activeInHierarchy() || quiet(*o)) return;
    Handle<Object> alive(o);
    if (Slider* s = o->getComponent<Slider>(); s && e != PointerEventType::Up && e != PointerEventType::Click &&
                                               e != PointerEventType::EndDrag)
        s->dragTo(position.x);
    if (!alive) return;
    if (EventTrigger* t = o->getComponent<EventTrigger>()) t->fire(e);
    if (!alive) return;
    if (e == PointerEventType::Click)
        if (Button* b = o->getComponent<Button>()) b->click();
}

void setPressed(Object* o, bool on) {
    if (!o) return;
    if (Button* b = o->getComponent<Button>()) b->setPressed(on && b->interactable);
}

} // namespace

PointerEventData& UiSystem::pointerFor(int id) {
    for (PointerEventData& p : pointers_)
        if (p.pointerId == id) return p;
    PointerEventData p;
    p.pointerId = id;
    pointers_.push_back(p);
    return pointers_.back();
}

const PointerEventData* UiSystem::pointer(int id) const {
    for (const PointerEventData& p : pointers_)
        if (p.pointerId == id) return &p;
    return nullptr;
}

void UiSystem::processEvents(Scene& scene) {
    // By index and by value: a binding may feed the input while we read it.
    const std::vector<PointerInput>& events = engine_.input().pointerEvents();
    for (size_t i = 0; i < events.size(); ++i) handle(scene, PointerInput(events[i]));
    // Fingers come and go; only the mouse keeps its record between presses.
    std::erase_if(pointers_, [](const PointerEventData& p) { return !p.held && p.pointerId != PointerEventData::mouseId; });
}

void UiSystem::handle(Scene& scene, const PointerInput& e) {
    PointerEventData& p = pointerFor(e.pointerId);
    current_ = &p;
    switch (e.phase) {
    case PointerPhase::Down:
        if (p.held) release(scene, p, true);
        p.delta = Vec2(0.0f);
        p.position = p.pressPosition = e.position;
        press(scene, p);
        break;
    case PointerPhase::Move:
        move(p, e.position);
        break;
    case PointerPhase::Up:
    case PointerPhase::Cancel:
        if (e.position != p.position) move(p, e.position);
        release(scene, p, e.phase == PointerPhase::Cancel);
        break;
    }
    current_ = nullptr;
}

void UiSystem::press(Scene& scene, PointerEventData& p) {
    p.held = true;
    p.dragging = false;
    raycast(scene, p.position, hits_);
    Object* hit = hits_.empty() ? nullptr : hits_.front().object;
    Object* handler = pressHandler(hit);
    p.pressedHit = Handle<Object>(hit);
    p.pointerPress = Handle<Object>(handler);
    p.pointerDrag = Handle<Object>(dragHandler(hit));
    setPressed(handler, true);
    send(handler, PointerEventType::Down, p.position);
}

void UiSystem::move(PointerEventData& p, Vec2 to) {
    p.delta = to - p.position;
    p.position = to;
    if (!p.held) return;
    if (Object* drag = p.pointerDrag.get()) {
        if (!p.dragging) {
            const Vec2 d = to - p.pressPosition;
            if (d.x * d.x + d.y * d.y < dragThreshold * dragThreshold) return;
            p.dragging = true;
            // A drag taken by another element than the press cancels the press and its click.
            if (Object* press = p.pointerPress.get(); press && press != drag) {
                setPressed(press, false);
                send(press, PointerEventType::Up, to);
                p.pointerPress.reset();
            }
            send(drag, PointerEventType::BeginDrag, to);
        }
        if (Object* d = p.pointerDrag.get()) send(d, PointerEventType::Drag, to);
    }
}

void UiSystem::release(Scene& scene, PointerEventData& pointer, bool cancelled) {
    const Vec2 at = pointer.position;
    const Handle<Object> press = pointer.pointerPress, drag = pointer.pointerDrag;
    const bool dragging = pointer.dragging;
    pointer.held = pointer.dragging = false;
    pointer.pointerPress.reset();
    pointer.pointerDrag.reset();
    if (Object* o = press.get()) {
        setPressed(o, false);
        send(o, PointerEventType::Up, at);
    }
    if (!cancelled && press) {
        raycast(scene, at, hits_);
        Object* over = pressHandler(hits_.empty() ? nullptr : hits_.front().object);
        if (over && over == press.get()) send(over, PointerEventType::Click, at);
    }
    if (dragging) send(drag.get(), PointerEventType::EndDrag, at);
    pointer.pressedHit.reset();
}

void UiSystem::collect(Object& o, Canvas* inside) {
    if (!o.activeInHierarchy() || o.destroyed()) return;
    if (!inside) {
        if (Canvas* c = o.getComponent<Canvas>(); c && c->enabled()) {
            spans_.push_back({c, gathered_.size(), 0, c->sortOrder, spans_.size()});
            inside = c;
            for (const auto& comp : o.components())
                if (auto* g = dynamic_cast<Graphic*>(comp.get()); g && g->enabled()) gathered_.push_back(g);
            for (Transform* child : o.transform().children()) collect(child->object(), inside);
            spans_.back().end = gathered_.size();
            return;
        }
    } else {
        for (const auto& comp : o.components())
            if (auto* g = dynamic_cast<Graphic*>(comp.get()); g && g->enabled()) gathered_.push_back(g);
    }
    for (Transform* child : o.transform().children()) collect(child->object(), inside);
}

const std::vector<Graphic*>& UiSystem::drawOrder(Scene& scene) {
    gathered_.clear();
    spans_.clear();
    ordered_.clear();
    roots_.clear();
    scene.roots(roots_);
    for (Object* r : roots_) collect(*r, nullptr);
    std::stable_sort(spans_.begin(), spans_.end(), [](const CanvasSpan& a, const CanvasSpan& b) {
        return a.sortOrder < b.sortOrder;
    });
    for (const CanvasSpan& s : spans_) ordered_.insert(ordered_.end(), gathered_.begin() + s.begin, gathered_.begin() + s.end);
    return ordered_;
}

void UiSystem::raycast(Scene& scene, Vec2 point, std::vector<UiHit>& out, const Canvas* canvas) {
    out.clear();
    const std::vector<Graphic*>& order = drawOrder(scene);
    for (size_t i = order.size(); i-- > 0;) {
        Graphic* g = order[i];
        if (!g->raycastTarget) continue;
        if (canvas && rootCanvasOf(g->object()) != canvas) continue;
        if (!screenRectOf(g->object()).contains(point)) continue;
        if (!out.empty() && out.back().object == &g->object()) continue;
        out.push_back({&g->object(), g});
    }
}

} // namespace engine
