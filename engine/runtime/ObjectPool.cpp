/*
 * Lends out copies of one template and takes them back. made_ records each copy for good, while
 * idle_ is a stack of those ready to go: take pops from its end and give pushes onto it. fill has
 * to run first, since it sets the engine and path that take needs to make a further copy.
 */
#include "engine/runtime/ObjectPool.h"

#include <algorithm>

#include "engine/runtime/Engine.h"

namespace engine {

Object* ObjectPool::make() {
    Object* o = engine_ ? engine_->instantiate(path_) : nullptr;
    if (!o) return nullptr;
    made_.emplace_back(o);
    // give refuses strangers and duplicates, so idle_ cannot outgrow made_ and this room is
    // enough.
    idle_.reserve(made_.size());
    return o;
}

void ObjectPool::fill(Engine& engine, std::string_view templatePath, int count) {
    engine_ = &engine;
    path_ = std::string(templatePath);
    made_.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        Object* o = make();
        if (!o) break;
        // Off before any start pass sees it: it starts when it is taken.
        o->setActive(false);
        idle_.emplace_back(o);
    }
}

int ObjectPool::idle() const {
    return static_cast<int>(std::count_if(idle_.begin(), idle_.end(), [](const Handle<Object>& h) { return h.get() != nullptr; }));
}

Object* ObjectPool::take(const Vec3& position, const Quat& rotation) {
    Object* o = nullptr;
    // Copies destroyed while idle are dropped on the way: with a live copy below a dead one, the
    // dead one is popped first and the live one returned.
    while (!o && !idle_.empty()) {
        o = idle_.back().get();
        idle_.pop_back();
        if (o && o->destroyed()) o = nullptr;
    }
    if (!o) {
        o = make();
        if (!o) return nullptr;
    } else {
        o->scene().reuse(*o);
    }
    // Placed before it is switched on, so a reused copy's onEnable finds it in its new position.
    o->transform().setPosition(position);
    o->transform().setRotation(rotation);
    o->setActive(true);
    return o;
}

void ObjectPool::give(Object& copy) {
    const bool ours = std::any_of(made_.begin(), made_.end(), [&](const Handle<Object>& h) { return h.get() == &copy; });
    const bool already = std::any_of(idle_.begin(), idle_.end(), [&](const Handle<Object>& h) { return h.get() == &copy; });
    if (!ours || already || copy.destroyed()) return;
    copy.setActive(false);
    idle_.emplace_back(&copy);
}

} // namespace engine
