#include "engine/physics/ContactEvents.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

ContactEvents::ContactEvents() {
    // Room for a busy course, so that steps do not allocate.
    touching_.reserve(512);
    active_.reserve(256);
    events_.reserve(512);
}

void ContactEvents::touch(Collider& a, Collider& b, bool trigger, float distance, const Vec3& point,
                          const Vec3& normal, const Vec3& relativeVelocity) {
    if (distance > keepDistance) return;
    Pair p;
    const bool swap = b.serial() < a.serial();
    p.a = swap ? b.serial() : a.serial();
    p.b = swap ? a.serial() : b.serial();
    p.ca = Handle<Collider>(swap ? &b : &a);
    p.cb = Handle<Collider>(swap ? &a : &b);
    p.distance = distance;
    p.trigger = trigger;
    p.point = point;
    p.normal = swap ? -normal : normal;
    p.relativeVelocity = swap ? -relativeVelocity : relativeVelocity;
    touching_.push_back(p);
}

void ContactEvents::endStep() {
    std::sort(touching_.begin(), touching_.end(), [](const Pair& x, const Pair& y) {
        return x.sameAs(y) ? x.distance < y.distance : x.before(y);
    });
    touching_.erase(std::unique(touching_.begin(), touching_.end(), [](const Pair& x, const Pair& y) { return x.sameAs(y); }),
                    touching_.end());
}

size_t ContactEvents::findActive(const Pair& p) const {
    auto it = std::lower_bound(active_.begin(), active_.end(), p, [](const Pair& x, const Pair& y) { return x.before(y); });
    return (it != active_.end() && it->sameAs(p)) ? static_cast<size_t>(it - active_.begin()) : active_.size();
}

void ContactEvents::dispatch() {
    events_.clear();
    // Both lists are sorted: one merge finds what ended, what began and what goes on.
    size_t i = 0, j = 0;
    while (i < active_.size() || j < touching_.size()) {
        if (j == touching_.size() || (i < active_.size() && active_[i].before(touching_[j]))) {
            events_.push_back({Kind::Exit, active_[i++]});
        } else if (i == active_.size() || touching_[j].before(active_[i])) {
            // Near but not yet touching: not a beginning.
            if (touching_[j].distance <= touchDistance) events_.push_back({Kind::Enter, touching_[j]});
            ++j;
        } else {
            if (touching_[j].trigger) events_.push_back({Kind::Stay, touching_[j]});
            ++i, ++j;
        }
    }
    // Exits first, so that a callback sees the world of this step; enters join the active
    // list as they are sent, so that a collider removed by an earlier callback gets no enter
    // without its exit. A collider destroyed this frame begins and stays in nothing more; its
    // contacts end with their exits when it leaves, and an event already begun reaches every side.
    for (const Event& e : events_) {
        if (e.kind != Kind::Exit) continue;
        const size_t k = findActive(e.pair);
        if (k == active_.size()) continue; // already ended by a collider that left
        active_.erase(active_.begin() + static_cast<long>(k));
        send(Kind::Exit, e.pair);
    }
    for (const Event& e : events_) {
        if (e.kind != Kind::Enter) continue;
        Collider* a = e.pair.ca.get();
        Collider* b = e.pair.cb.get();
        if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled() || a->destroyed() || b->destroyed()) continue;
        auto it = std::lower_bound(active_.begin(), active_.end(), e.pair, [](const Pair& x, const Pair& y) { return x.before(y); });
        active_.insert(it, e.pair);
        send(Kind::Enter, e.pair);
    }
    for (const Event& e : events_) {
        if (e.kind != Kind::Stay) continue;
        if (findActive(e.pair) == active_.size()) continue;
        if (const Collider *a = e.pair.ca.get(), *b = e.pair.cb.get(); !a || !b || a->destroyed() || b->destroyed()) continue;
        send(Kind::Stay, e.pair);
    }
}

void ContactEvents::colliderLeaving(const Collider& c) {
    const unsigned s = c.serial();
    for (size_t k = 0; k < active_.size();) {
        if (active_[k].a != s && active_[k].b != s) { ++k; continue; }
        const Pair p = active_[k];
        active_.erase(active_.begin() + static_cast<long>(k));
        send(Kind::Exit, p);
        // A callback may have ended other pairs: start over from the front.
        k = 0;
    }
}

void ContactEvents::clear() {
    touching_.clear();
    active_.clear();
    events_.clear();
}

void ContactEvents::send(Kind kind, const Pair& p) {
    // Collision pairs report their beginning only.
    if (!p.trigger && kind != Kind::Enter) return;
    Collider* a = p.ca.get();
    Collider* b = p.cb.get();
    if (!a || !b) return;
    sendSide(kind, *a, *b, p, true);
    a = p.ca.get();
    b = p.cb.get();
    if (!a || !b) return;
    sendSide(kind, *b, *a, p, false);
}

void ContactEvents::sendSide(Kind kind, Collider& self, Collider& other, const Pair& p, bool selfIsA) {
    Handle<Collider> selfHandle(&self), otherHandle(&other);
    Object* receivers[2] = {&self.object(), nullptr};
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->object() != &self.object()) receivers[1] = &rb->object();
    Collision collision;
    if (!p.trigger) {
        collision.collider = &other;
        collision.object = &other.object();
        collision.rigidbody = other.attachedRigidbody();
        collision.point = p.point;
        collision.normal = selfIsA ? p.normal : -p.normal;
        collision.relativeVelocity = selfIsA ? p.relativeVelocity : -p.relativeVelocity;
    }
    for (Object* receiver : receivers) {
        if (!receiver) continue;
        Handle<Object> target(receiver);
        // By index: a callback may add or remove components of its own object.
        for (size_t i = 0; target && i < target->components().size(); ++i) {
            if (!otherHandle || !selfHandle) return;
            auto* b = dynamic_cast<Behaviour*>(target->components()[i].get());
            if (!b || !b->awoken() || b->destroyed()) continue;
            if (!p.trigger) {
                b->onCollisionEnter(collision);
            } else if (kind == Kind::Enter) {
                b->onTriggerEnter(other);
            } else if (kind == Kind::Stay) {
                b->onTriggerStay(other);
            } else {
                b->onTriggerExit(other);
            }
        }
    }
}

} // namespace engine
