#pragma once
// Components hang on objects. Behaviours are the components the engine calls through the
// frame: awake, enable, start, the updates, physics callbacks, the GUI pass and destroy.
#include <memory>
#include <string>

#include "engine/core/Handle.h"

namespace engine {

class Object;
class Transform;
class Scene;
class Engine;
class Collider;
struct Collision;
class Gui;
struct TypeInfo;

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& object() const { return *object_; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;
    const TypeInfo* type() const { return type_; }
    const std::string& typeName() const;

    // A disabled component stays on its object but takes no part in the frame.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool awoken() const { return awoken_; }
    // Marked for removal at the end of the frame (Scene::destroyComponent): no longer found
    // on its object and passed over by every pass of the frame until it goes.
    bool destroyed() const { return destroyPending_; }

    const LifeToken& lifeToken() const { return life_; }

protected:
    Component() = default;
    // Engine components hook in here: awake once, when the object is first active in the
    // scene; activated and deactivated whenever "active and enabled" changes (also before
    // the object leaves the scene).
    virtual void onAwake() {}
    virtual void onActivated() {}
    virtual void onDeactivated() {}
    virtual void onRemoved() {}

private:
    friend class Object;
    friend class Scene;
    Object* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false; // onActivated delivered and not yet matched by onDeactivated
    bool destroyPending_ = false;
    // Where the component stands in the scene's order (its object's, then its own on the
    // object) and which of the scene's lists by class holds it.
    unsigned long long sceneOrder_ = 0;
    unsigned classGroup_ = 0;
    LifeToken life_ = std::make_shared<int>(0);
};

class Behaviour : public Component {
public:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void onGUI(Gui&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onAnimatorIK(int layer) {}
    virtual void onApplicationPause(bool paused) {}
    virtual void onDestroy() {}

    bool started() const { return started_; }

private:
    friend class Scene;
    void onAwake() final { awake(); }
    void onActivated() final { onEnable(); }
    void onDeactivated() final { onDisable(); }
    void onRemoved() final { onDestroy(); }
    bool started_ = false;
};

} // namespace engine
