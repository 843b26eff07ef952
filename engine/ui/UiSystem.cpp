#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/KeyCode.h"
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

// A button or slider that takes presses: what the focus moves over.
bool focusable(const Object& o) {
    if (const Button* b = o.getComponent<Button>()) return b->interactable;
    if (const Slider* s = o.getComponent<Slider>()) return s->interactable;
    return false;
}

// A stable sort that needs no buffer (std::stable_sort asks for one every call): the lists
// here are a few dozen long, sorted every frame.
template <class T, class Less>
void stableSortInPlace(std::vector<T>& v, Less less) {
    for (size_t i = 1; i < v.size(); ++i)
        for (size_t j = i; j > 0 && less(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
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

void UiSystem::processEvents(Scene& scene) {
    // By index and by value: a binding may feed the input while we read it.
    const std::vector<PointerInput>& events = engine_.input().pointerEvents();
    for (size_t i = 0; i < events.size(); ++i) handle(scene, PointerInput(events[i]));
    // Fingers come and go; only the mouse keeps its record between presses.
    std::erase_if(pointers_, [](const PointerEventData& p) { return !p.held && p.pointerId != PointerEventData::mouseId; });
    navigate(scene);
}

// --- Focus ---------------------------------------------------------------------------------

bool UiSystem::reachable(Object& element, const std::vector<Graphic*>& order) const {
    const Vec2 centre = screenRectOf(element).center();
    for (size_t i = order.size(); i-- > 0;) {
        Graphic* g = order[i];
        if (!g->raycastTarget || !screenRectOf(g->object()).contains(centre)) continue;
        return pressHandler(&g->object()) == &element;
    }
    return false;
}

void UiSystem::gatherFocusables(Scene& scene) {
    focusables_.clear();
    placed_.clear();
    const std::vector<Graphic*>& order = drawOrder(scene);
    for (const CanvasSpan& span : spans_) {
        if (!span.canvas->navigation) continue;
        for (size_t i = span.begin; i < span.end; ++i) {
            Object* o = pressHandler(&gathered_[i]->object());
            if (!o || !focusable(*o) || !o->activeInHierarchy()) continue;
            if (std::any_of(placed_.begin(), placed_.end(), [&](const Placed& p) { return p.object == o; })) continue;
            if (!reachable(*o, order)) continue;
            placed_.push_back({o, screenRectOf(*o), 0});
        }
    }
    // Layout order: rows from the top, an element joining the row of the one above it when
    // their centres lie within half a height of each other; each row from the left.
    stableSortInPlace(placed_, [](const Placed& a, const Placed& b) {
        return a.rect.center().y > b.rect.center().y;
    });
    int row = 0;
    float rowY = 0.0f, rowHalf = 0.0f;
    for (size_t i = 0; i < placed_.size(); ++i) {
        const float y = placed_[i].rect.center().y, half = placed_[i].rect.size().y * 0.5f;
        if (i == 0 || rowY - y > std::min(rowHalf, half)) {
            if (i > 0) ++row;
            rowY = y;
            rowHalf = half;
        }
        placed_[i].row = row;
    }
    stableSortInPlace(placed_, [](const Placed& a, const Placed& b) {
        return a.row != b.row ? a.row < b.row : a.rect.center().x < b.rect.center().x;
    });
    for (const Placed& p : placed_) focusables_.push_back(p.object);
}

void UiSystem::setFocus(Object* element) {
    if (element && std::find(focusables_.begin(), focusables_.end(), element) != focusables_.end())
        focus_ = Handle<Object>(element);
}

void UiSystem::navigate(Scene& scene) {
    navigated_ = false;
    gatherFocusables(scene);
    if (focusables_.empty()) {
        focus_.reset();
        heldX_ = heldY_ = 0;
        return;
    }
    if (!focusShownOnce_) {
        // On a touch screen the focus waits for the first key.
        focusShownOnce_ = true;
        focusVisible_ = !engine_.input().touchScreen();
    }
    Object* now = focus_.get();
    if (!now || std::find(focusables_.begin(), focusables_.end(), now) == focusables_.end()) {
        Object* first = focusables_.front();
        for (Object* o : focusables_)
            if (const Button* b = o->getComponent<Button>(); b && b->focusFirst) {
                first = o;
                break;
            }
        focus_ = Handle<Object>(first);
    }

    if (suspended_) {
        heldX_ = heldY_ = 0;
        return;
    }
    const Input& in = engine_.input();
    const Gamepad& pad = in.gamepad();
    // Directions held now, from the arrows, the d-pad and the stick together.
    int dx = 0, dy = 0;
    if (in.key(key::LeftArrow) || pad.button(GamepadButton::DpadLeft) || pad.value(GamepadAxis::LeftX) < -stickThreshold) dx -= 1;
    if (in.key(key::RightArrow) || pad.button(GamepadButton::DpadRight) || pad.value(GamepadAxis::LeftX) > stickThreshold) dx += 1;
    if (in.key(key::DownArrow) || pad.button(GamepadButton::DpadDown) || pad.value(GamepadAxis::LeftY) < -stickThreshold) dy -= 1;
    if (in.key(key::UpArrow) || pad.button(GamepadButton::DpadUp) || pad.value(GamepadAxis::LeftY) > stickThreshold) dy += 1;
    bool moveNow = false;
    if ((dx || dy) && (dx != heldX_ || dy != heldY_)) {
        moveNow = true;
        repeatIn_ = repeatDelay;
    } else if (dx || dy) {
        repeatIn_ -= engine_.time().unscaledDeltaTime;
        if (repeatIn_ <= 0.0f) {
            moveNow = true;
            repeatIn_ = repeatInterval;
        }
    }
    heldX_ = dx;
    heldY_ = dy;

    const bool tabbed = in.keyDown(key::Tab);
    const bool confirmed = in.keyDown(key::Return) || in.keyDown(key::KeypadEnter) || in.keyDown(key::Space) ||
                           pad.buttonDown(GamepadButton::A);
    const bool backed = in.keyDown(key::Escape) || pad.buttonDown(GamepadButton::B);
    if (moveNow || tabbed || confirmed) navigated_ = true;
    if ((moveNow || tabbed || confirmed) && !focusVisible_) {
        // The first key after the mouse shows where the focus is before it does anything.
        focusVisible_ = true;
        return;
    }
    if (tabbed) tab(in.key(key::LeftShift) || in.key(key::RightShift) ? -1 : 1);
    else if (moveNow) step(dy ? 0 : dx, dy);
    if (confirmed) confirm();
    if (backed) back();
}

void UiSystem::tab(int by) {
    const auto it = std::find(focusables_.begin(), focusables_.end(), focus_.get());
    const long n = long(focusables_.size());
    const long at = it == focusables_.end() ? 0 : long(it - focusables_.begin());
    focus_ = Handle<Object>(focusables_[size_t(((at + by) % n + n) % n)]);
}

void UiSystem::step(int dx, int dy) {
    Object* from = focus_.get();
    if (!from) return;
    if (Slider* s = from->getComponent<Slider>(); s && dx != 0) {
        const float range = s->maxValue() - s->minValue();
        const float by = s->wholeNumbers() ? std::max(1.0f, std::round(range / 20.0f)) : range / 20.0f;
        s->setValue(s->value() + by * float(dx));
        return;
    }
    const auto me = std::find_if(placed_.begin(), placed_.end(), [&](const Placed& p) { return p.object == from; });
    if (me == placed_.end()) return;
    const Vec2 c = me->rect.center();
    const Vec2 dir{static_cast<float>(dx), static_cast<float>(dy)};
    // First the elements straight that way (their rectangles overlap this one's sideways),
    // the nearest of them; failing those, the ones within 45 degrees, where straight on
    // counts more than near; failing those, any that way at all.
    Object* best = nullptr;
    float bestScore = 0.0f;
    int bestTier = 3;
    for (const Placed& p : placed_) {
        if (p.object == from) continue;
        const Vec2 d = p.rect.center() - c;
        const float along = d.x * dir.x + d.y * dir.y;
        if (along <= 1.0f) continue;
        // Sideways, the gap between the two rectangles: none when they overlap.
        const float across = dir.x != 0.0f
            ? std::max(0.0f, std::max(p.rect.min.y - me->rect.max.y, me->rect.min.y - p.rect.max.y))
            : std::max(0.0f, std::max(p.rect.min.x - me->rect.max.x, me->rect.min.x - p.rect.max.x));
        const int tier = across == 0.0f ? 0 : across <= along ? 1 : 2;
        const float score = along + 3.0f * across;
        if (!best || tier < bestTier || (tier == bestTier && score < bestScore)) {
            best = p.object;
            bestScore = score;
            bestTier = tier;
        }
    }
    if (best) focus_ = Handle<Object>(best);
}

void UiSystem::confirm() {
    Object* o = focus_.get();
    if (!o || !o->getComponent<Button>()) return;
    send(o, PointerEventType::Click, screenRectOf(*o).center());
}

void UiSystem::back() {
    for (Object* o : focusables_)
        if (const Button* b = o->getComponent<Button>(); b && b->back) {
            navigated_ = true;
            send(o, PointerEventType::Click, screenRectOf(*o).center());
            return;
        }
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
    focusVisible_ = false;
    if (handler && focusable(*handler)) focus_ = Handle<Object>(handler);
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

namespace {

// The first canvas on an object, when it is switched on: the one that makes the object a
// canvas of its own.
const Canvas* canvasOf(const Object& o) {
    const Canvas* c = o.getComponent<Canvas>();
    return c && c->enabled() ? c : nullptr;
}

// Whether `a` comes before `b` walking the scene's hierarchy depth first, roots in scene
// order, children in their order (neither inside the other).
bool walkedBefore(const Object* a, const Object* b) {
    auto depth = [](const Object* o) {
        int d = 0;
        for (const Transform* t = o->transform().parent(); t; t = t->parent()) ++d;
        return d;
    };
    auto up = [](const Object* o) { return &o->transform().parent()->object(); };
    int da = depth(a), db = depth(b);
    for (; da > db; --da) a = up(a);
    for (; db > da; --db) b = up(b);
    while (a->transform().parent() != b->transform().parent()) a = up(a), b = up(b);
    const Transform* parent = a->transform().parent();
    if (!parent) return a->id() < b->id();
    for (const Transform* t : parent->children()) {
        if (&t->object() == a) return true;
        if (&t->object() == b) return false;
    }
    return false;
}

} // namespace

// Below an active object: a child is active in the hierarchy when its own flag is on.
void UiSystem::collect(Object& o) {
    if (!o.activeSelf() || o.destroyed()) return;
    for (const auto& comp : o.components())
        if (detail::isOfType<Graphic>(*comp)) {
            auto* g = static_cast<Graphic*>(comp.get());
            if (g->enabled() && !g->destroyed()) gathered_.push_back(g);
        }
    for (Transform* child : o.transform().children()) collect(child->object());
}

const std::vector<Graphic*>& UiSystem::drawOrder(Scene& scene) {
    gathered_.clear();
    spans_.clear();
    ordered_.clear();
    // The outermost canvases switched on (one nested in another is a part of it), in the
    // order a walk over the scene meets them.
    canvases_.clear();
    scene.findObjectsOfType(canvases_);
    std::erase_if(canvases_, [](Canvas* c) {
        if (canvasOf(c->object()) != c) return true;
        for (const Transform* t = c->transform().parent(); t; t = t->parent())
            if (canvasOf(t->object())) return true;
        return false;
    });
    for (size_t i = 1; i < canvases_.size(); ++i)
        for (size_t j = i; j > 0 && walkedBefore(&canvases_[j]->object(), &canvases_[j - 1]->object()); --j)
            std::swap(canvases_[j], canvases_[j - 1]);
    for (Canvas* c : canvases_) {
        spans_.push_back({c, gathered_.size(), 0, c->sortOrder, spans_.size()});
        collect(c->object());
        spans_.back().end = gathered_.size();
    }
    stableSortInPlace(spans_, [](const CanvasSpan& a, const CanvasSpan& b) {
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
