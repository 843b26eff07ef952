/*
 * Keeps components in step with their own enabled flag and with the active flags of their object
 * and its ancestors. Changes to these flags end in Scene::refresh, which decides whether a
 * callback runs; the code here only picks the components to offer it.
 */
#include "engine/core/Object.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

const TypeInfo* typeInfoFor(const std::type_info& t) { return TypeRegistry::instance().find(t); }

Transform& Component::transform() const { return object_->transform(); }
Scene& Component::scene() const { return object_->scene(); }
Engine& Component::engine() const { return object_->scene().engine(); }

const std::string& Component::typeName() const {
    static const std::string unknown = "Component";
    return type_ ? type_->name : unknown;
}

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    object_->scene().refresh(*this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

Object::Object(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

Object::~Object() {
    // Components go first, while the object (and its transform) still exist for them.
    components_.clear();
}

bool Object::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->object().activeSelf_) return false;
    return true;
}

void Object::setActive(bool on) {
    if (activeSelf_ == on) return;
    // Read before the flag changes: under an inactive parent the state is false both times, so no
    // component is touched.
    const bool was = activeInHierarchy();
    activeSelf_ = on;
    hierarchyActiveChanged(was);
}

void Object::hierarchyActiveChanged(bool wasActive) {
    const bool now = activeInHierarchy();
    if (now != wasActive) propagateActive(now);
}

void Object::propagateActive(bool nowActive) {
    // Indexed, because refresh may run callbacks that add components or children and so reallocate
    // these vectors.
    for (size_t i = 0; i < components_.size(); ++i) scene_->refresh(*components_[i]);
    for (size_t i = 0; i < transform_.children_.size(); ++i) {
        Object& child = transform_.children_[i]->object();
        // A child switched off by its own flag was inactive before and stays so.
        if (child.activeSelf_) child.propagateActive(nowActive);
    }
}

Component& Object::attach(std::unique_ptr<Component> c, const TypeInfo* type) {
    // Owner and type must be set first: componentAttached reads the owner's id and may run onAwake
    // at once.
    c->object_ = this;
    c->type_ = type;
    Component& ref = *c;
    components_.push_back(std::move(c));
    scene_->componentAttached(ref);
    return ref;
}

Component* Object::addComponent(const std::string& typeName) {
    const TypeInfo* t = TypeRegistry::instance().find(typeName);
    // A registered type without a create function also gives nullptr.
    if (!t || !t->create) return nullptr;
    return &attach(t->create(), t);
}

Component* Object::getComponent(std::string_view typeName) const {
    for (const auto& c : components_) {
        if (c->destroyPending_) continue;
        // Climbing the base types lets a base name find a derived component.
        for (const TypeInfo* t = c->type(); t; t = t->base())
            if (t->name == typeName) return c.get();
    }
    return nullptr;
}

} // namespace engine
