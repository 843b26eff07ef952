#pragma once
// A scene object: name, tag, active flag, transform and components.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

class Object {
public:
    Object(Scene& scene, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool on);

    // Marked for removal at the end of the frame.
    bool destroyed() const { return destroyPending_; }

    template <class T, class... Args>
    T& addComponent(Args&&... args);
    // Adds a registered type by name; nullptr when no such type exists.
    Component* addComponent(const std::string& typeName);

    // The finding calls pass over components marked for removal (Component::destroyed), so a
    // component destroyed and added again in one frame is found as the new one.
    template <class T>
    T* getComponent() const;
    Component* getComponent(std::string_view typeName) const;
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // Every component in the order added, those marked for removal included until they go.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    const LifeToken& lifeToken() const { return life_; }
    unsigned id() const { return id_; }

private:
    friend class Scene;
    friend class Transform;
    Component& attach(std::unique_ptr<Component> c, const TypeInfo* type);
    // Called after a change of own active flag or parent, with the old hierarchy state.
    void hierarchyActiveChanged(bool wasActive);
    void propagateActive(bool nowActive);

    Scene* scene_;
    unsigned id_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
    LifeToken life_ = std::make_shared<int>(0);
};

const TypeInfo* typeInfoFor(const std::type_info& t);

template <class T, class... Args>
T& Object::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c), typeInfoFor(typeid(T)));
    return ref;
}

namespace detail {
// Whether a component is a T, remembered per component class: a failed dynamic_cast compares
// class names up the hierarchy, which over every component of a course, several times a
// frame, costs more than the frame's own work. Only the class decides, so the answer keeps.
template <class T>
bool isOfType(const Component& c) {
    struct Entry {
        const std::type_info* type = nullptr;
        bool is = false;
    };
    constexpr size_t kSize = 128;
    static Entry table[kSize];
    const std::type_info* type = &typeid(c);
    size_t at = (reinterpret_cast<uintptr_t>(type) >> 4) % kSize;
    for (size_t probe = 0; probe < kSize; ++probe, at = (at + 1) % kSize) {
        Entry& e = table[at];
        if (e.type == type) return e.is;
        if (!e.type) {
            e = {type, dynamic_cast<const T*>(&c) != nullptr};
            return e.is;
        }
    }
    return dynamic_cast<const T*>(&c) != nullptr;
}
} // namespace detail

template <class T>
T* Object::getComponent() const {
    for (const auto& c : components_)
        if (!c->destroyPending_ && detail::isOfType<T>(*c)) return static_cast<T*>(c.get());
    return nullptr;
}

template <class T>
T* Object::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Transform* c : transform_.children())
        if (T* t = c->object().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* Object::getComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->object().getComponent<T>()) return c;
    return nullptr;
}

template <class T>
void Object::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_)
        if (!c->destroyPending_ && detail::isOfType<T>(*c)) out.push_back(static_cast<T*>(c.get()));
    for (Transform* c : transform_.children()) c->object().getComponentsInChildren(out, includeInactive);
}

} // namespace engine
