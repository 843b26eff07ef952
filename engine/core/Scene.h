#pragma once
// A scene owns its objects and runs the behaviour passes of the frame over them, in scene
// order (the order objects were made), each pass over a snapshot so that behaviours may
// create and destroy objects and components while it runs. Nothing leaves before the end of
// the frame: what is destroyed is marked, skipped by the rest of the frame, and removed by
// flushDestroyed.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Engine;
class Gui;
class Scheduler;

class Scene {
public:
    // The scheduler is the one delayed destroys go through (the engine's).
    Scene(Engine& engine, Scheduler& scheduler, int buildIndex, std::string name = {});
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return engine_; }
    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    // Different for every scene the process opens, so a cache of one scene is never taken
    // for the next one's, even at the same address.
    unsigned long serial() const { return serial_; }

    Object& createObject(std::string name, Transform* parent = nullptr);
    // Marks an object (and its children) for removal at the end of the frame, or after
    // `delay` seconds of game time.
    void destroy(Object& obj, float delay = 0.0f);
    // Marks one component for removal at the end of the frame, with the objects destroyed in
    // it and in the order asked; its disable and destroy callbacks come then, once.
    void destroyComponent(Component& c);
    // An object brought back into play (by an object pool): it and its children move to the
    // end of scene order, as if just made, and their behaviours start again in the next start
    // pass once active. Allocates nothing.
    void reuse(Object& obj);

    // Active objects only. A name may be a path from a root: "Canvas/HUD/Speed".
    Object* find(std::string_view nameOrPath) const;
    Object* findWithTag(std::string_view tag) const;
    void findAllWithTag(std::string_view tag, std::vector<Object*>& out) const;
    template <class T>
    T* findObjectOfType() const;
    template <class T>
    void findObjectsOfType(std::vector<T*>& out) const;

    const std::vector<Object*>& objects() const { return order_; }
    void roots(std::vector<Object*>& out) const;

    // Building: objects made between begin and end wake together when the outermost build
    // ends, after every field and reference is set.
    void beginBuild();
    void endBuild();
    // Removes at once what a failed build made, without waking any of it.
    void discard(Object& root) { removeNow(root); }

    // The passes of the frame (the engine calls them in its order).
    void runStartPass();
    void runFixedUpdate();
    void runUpdate();
    void runLateUpdate();
    void runAnimatorIK();
    void runGUI(Gui& gui);
    void sendApplicationPause(bool paused);
    void flushDestroyed();
    bool hasPendingDestroy() const { return !leaving_.empty(); }

    // Lifecycle plumbing used by Object.
    void componentAttached(Component& c);
    void refresh(Component& c);

private:
    friend class Object;
    void wake(Component& c);
    void removeNow(Object& obj);
    void removeNow(Component& c);
    void collectSubtree(Object& obj, std::vector<Object*>& out) const;
    template <class F>
    void eachBehaviour(F&& f);
    void enlist(Component& c);
    void delist(Component& c);
    static unsigned long long orderOf(const Component& c) { return c.sceneOrder_; }

    // Every component of the scene, by class, each list in scene order: looking for the
    // components of one kind visits those alone, not every object of the course.
    struct ClassGroup {
        const std::type_info* type;
        std::vector<Component*> members;
    };

    Engine& engine_;
    Scheduler& scheduler_;
    int buildIndex_;
    std::string name_;
    unsigned long serial_;
    unsigned nextId_ = 1;
    std::vector<std::unique_ptr<Object>> owned_;
    std::vector<Object*> order_;
    std::vector<Behaviour*> behaviours_;
    std::vector<Behaviour*> snapshot_;
    std::vector<Behaviour*> startSnapshot_;
    std::vector<Component*> pendingWake_;
    std::vector<Object*> building_;
    // What was destroyed this frame, in the order asked: an object (with its children) or a
    // single component.
    struct Leaving {
        Handle<Object> object;
        Handle<Component> component;
    };
    std::vector<Leaving> leaving_;
    std::vector<ClassGroup> classes_;
    std::vector<unsigned> leavingClasses_;
    unsigned nextAttach_ = 1;
    int buildDepth_ = 0;
    bool tearingDown_ = false;
};

template <class T>
T* Scene::findObjectOfType() const {
    // The first in scene order: each class's list is in that order, so its first match is
    // its candidate.
    T* best = nullptr;
    for (const ClassGroup& g : classes_) {
        if (g.members.empty() || !detail::isOfType<T>(*g.members.front())) continue;
        for (Component* c : g.members) {
            const Object& o = c->object();
            if (c->destroyed() || o.destroyed() || !o.activeInHierarchy()) continue;
            if (!best || orderOf(*c) < orderOf(*best)) best = static_cast<T*>(c);
            break;
        }
    }
    return best;
}

template <class T>
void Scene::findObjectsOfType(std::vector<T*>& out) const {
    const size_t first = out.size();
    int classes = 0;
    for (const ClassGroup& g : classes_) {
        if (g.members.empty() || !detail::isOfType<T>(*g.members.front())) continue;
        ++classes;
        for (Component* c : g.members) {
            const Object& o = c->object();
            if (c->destroyed() || o.destroyed() || !o.activeInHierarchy()) continue;
            out.push_back(static_cast<T*>(c));
        }
    }
    if (classes > 1)
        std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                  [](const T* a, const T* b) { return orderOf(*a) < orderOf(*b); });
}

} // namespace engine
