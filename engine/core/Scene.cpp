/*
 * Takes components through awake, activation, start, the frame passes, deactivation and removal,
 * and keeps the lists that order them. createObject and componentAttached fill those lists,
 * refresh compares the wanted live state with the current one, and destroy only marks and queues
 * until flushDestroyed removes. The flags awoken_, live_ and started_ are changed before the
 * callback they stand for, so a call back into the scene does not repeat it. The passes walk raw
 * pointers, so flushDestroyed must not be called from inside one.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Scheduler.h"

namespace engine {

Scene::Scene(Engine& engine, Scheduler& scheduler, int buildIndex, std::string name)
    : engine_(engine), scheduler_(scheduler), buildIndex_(buildIndex), name_(std::move(name)) {
    static unsigned long scenes = 0;
    serial_ = ++scenes;
}

Scene::~Scene() {
    // Every object of the scene goes: disable and destroy callbacks, then the memory.
    std::vector<Object*> rootsNow;
    roots(rootsNow);
    for (Object* r : rootsNow) destroy(*r);
    flushDestroyed();
    // From here on refresh does nothing, so freeing what is left cannot set off activation
    // callbacks. It comes after the flush, whose callbacks may still create or change components.
    tearingDown_ = true;
    order_.clear();
    behaviours_.clear();
    classes_.clear();
    owned_.clear();
}

Object& Scene::createObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<Object>(*this, std::move(name));
    // Ids count up from 1, since removeNow uses 0 as its mark for leaving objects.
    obj->id_ = nextId_++;
    Object& ref = *obj;
    owned_.push_back(std::move(obj));
    order_.push_back(&ref);
    if (parent) {
        // Linked directly: a new object has no components yet whose active state could change.
        ref.transform_.parent_ = parent;
        parent->children_.push_back(&ref.transform_);
    }
    return ref;
}

void Scene::enlist(Component& c) {
    // The object's id fills the upper 32 bits and the attach count the lower. Attach 7 on object 3
    // gives 3 * 2^32 + 7, which sorts after the components of object 2 and before those of object
    // 4.
    c.sceneOrder_ = (static_cast<unsigned long long>(c.object_->id_) << 32) | nextAttach_++;
    const std::type_info* type = &typeid(c);
    auto g = std::find_if(classes_.begin(), classes_.end(), [&](const ClassGroup& e) { return e.type == type; });
    if (g == classes_.end()) g = classes_.insert(classes_.end(), ClassGroup{type, {}});
    // An index stays right when classes_ grows. Groups keep their place even when empty, because
    // erasing one would shift the indexes stored in other components.
    c.classGroup_ = static_cast<unsigned>(g - classes_.begin());
    // Nearly always the newest of its class; a component added to an older object goes
    // among the others at its object's place.
    auto& m = g->members;
    if (m.empty() || orderOf(*m.back()) < c.sceneOrder_)
        m.push_back(&c);
    else
        m.insert(std::upper_bound(m.begin(), m.end(), c.sceneOrder_,
                                  [](unsigned long long key, const Component* e) { return key < orderOf(*e); }),
                 &c);
}

void Scene::delist(Component& c) { std::erase(classes_[c.classGroup_].members, &c); }

void Scene::componentAttached(Component& c) {
    enlist(c);
    if (auto* b = dynamic_cast<Behaviour*>(&c)) behaviours_.push_back(b);
    if (buildDepth_ > 0)
        pendingWake_.push_back(&c);
    else
        refresh(c);
}

// Runs onAwake once, when the component is first found active. A disabled component is awoken too,
// but not activated.
void Scene::wake(Component& c) {
    if (c.awoken_ || !c.object_->activeInHierarchy() || c.object_->destroyPending_ || c.destroyPending_) return;
    c.awoken_ = true;
    c.onAwake();
    // Everything is tested again because onAwake may have disabled, deactivated or destroyed the
    // component, or already made it live through refresh.
    if (c.enabled_ && c.object_->activeInHierarchy() && !c.live_ && !c.object_->destroyPending_ && !c.destroyPending_) {
        c.live_ = true;
        c.onActivated();
    }
}

void Scene::refresh(Component& c) {
    if (tearingDown_) return;
    // A component still waiting for its build stays asleep even if its flags change meanwhile;
    // endBuild looks at the final state.
    if (buildDepth_ > 0 && std::find(pendingWake_.begin(), pendingWake_.end(), &c) != pendingWake_.end()) return;
    if (!c.awoken_) { wake(c); return; }
    const bool should = c.enabled_ && c.object_->activeInHierarchy() && !c.object_->destroyPending_ && !c.destroyPending_;
    if (should && !c.live_) {
        c.live_ = true;
        c.onActivated();
    } else if (!should && c.live_) {
        c.live_ = false;
        c.onDeactivated();
    }
}

void Scene::beginBuild() { ++buildDepth_; }

void Scene::endBuild() {
    // An end without a begin is ignored, and an inner end only lowers the depth.
    if (buildDepth_ == 0 || --buildDepth_ > 0) return;
    std::vector<Component*> toWake;
    // Taken out before waking, so a build begun inside onAwake collects into an empty list and
    // does not disturb this loop.
    toWake.swap(pendingWake_);
    for (Component* c : toWake) refresh(*c);
}

void Scene::collectSubtree(Object& obj, std::vector<Object*>& out) const {
    out.push_back(&obj);
    for (Transform* c : obj.transform_.children_) collectSubtree(c->object(), out);
}

void Scene::destroy(Object& obj, float delay) {
    if (delay > 0.0f) {
        // The object may be gone when the delay ends; the handle is then empty and nothing
        // happens.
        Handle<Object> h(&obj);
        scheduler_.after(nullptr, delay, [h] {
            if (Object* o = h.get()) o->scene().destroy(*o);
        });
        return;
    }
    if (obj.destroyPending_) return;
    std::vector<Object*> sub;
    collectSubtree(obj, sub);
    // The whole subtree is marked so that the rest of the frame skips it, but only its top is
    // queued, as removeNow collects the children again. A child destroyed earlier in the frame has
    // its own entry and leaves first.
    for (Object* o : sub) o->destroyPending_ = true;
    leaving_.push_back({Handle<Object>(&obj), {}});
}

void Scene::reuse(Object& obj) {
    // Parents before children, as a build makes them.
    if (auto it = std::find(order_.begin(), order_.end(), &obj); it != order_.end()) std::rotate(it, it + 1, order_.end());
    // It counts as just made: a new id, and its components at the end of their class lists,
    // so a search by type meets it where scene order has it.
    obj.id_ = nextId_++;
    // enlist computes a new sort key from the new id, so the component must leave its old place
    // first or it would be listed twice.
    for (auto& c : obj.components_) {
        delist(*c);
        enlist(*c);
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b) continue;
        if (auto it = std::find(behaviours_.begin(), behaviours_.end(), b); it != behaviours_.end())
            std::rotate(it, it + 1, behaviours_.end());
        // Only start is repeated: awoken_ stays set, so onAwake does not run again.
        b->started_ = false;
    }
    for (Transform* child : obj.transform_.children_) reuse(child->object());
}

void Scene::destroyComponent(Component& c) {
    if (c.destroyPending_) return;
    c.destroyPending_ = true;
    leaving_.push_back({{}, Handle<Component>(&c)});
}

void Scene::flushDestroyed() {
    // Callbacks of what leaves may destroy more: that leaves in the next round.
    while (!leaving_.empty()) {
        std::vector<Leaving> batch;
        // The batch is swapped out because a callback that destroys more appends to leaving_,
        // which could move the entries being walked.
        batch.swap(leaving_);
        for (const Leaving& l : batch) {
            // A component on an object that has left already went with it: its handle is empty.
            if (Object* o = l.object.get())
                removeNow(*o);
            else if (Component* c = l.component.get())
                removeNow(*c);
        }
    }
}

void Scene::removeNow(Component& c) {
    if (c.live_) { c.live_ = false; c.onDeactivated(); }
    if (c.awoken_) c.onRemoved();
    if (auto* b = dynamic_cast<Behaviour*>(&c)) std::erase(behaviours_, b);
    std::erase(pendingWake_, &c);
    delist(c);
    // This frees c, so the other lists must have dropped it by now and nothing may use it
    // afterwards.
    std::erase_if(c.object_->components_, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

// Works in phases over the whole subtree: all deactivations, then all removal callbacks, then the
// lists, then the memory. A removal callback thus still finds the other objects of the subtree
// allocated.
void Scene::removeNow(Object& obj) {
    std::vector<Object*> sub;
    collectSubtree(obj, sub);
    // By index: a callback may add components to an object that is leaving.
    for (Object* o : sub)
        for (size_t i = 0; i < o->components_.size(); ++i)
            if (Component& c = *o->components_[i]; c.live_) { c.live_ = false; c.onDeactivated(); }
    for (Object* o : sub)
        for (size_t i = 0; i < o->components_.size(); ++i)
            if (Component& c = *o->components_[i]; c.awoken_) c.onRemoved();
    obj.transform_.detachFromParent();
    // With the ids at 0, each list below can be swept once by testing the id, instead of being
    // searched for every leaving entry.
    for (Object* o : sub) o->id_ = 0; // marks "leaving now"
    std::erase_if(behaviours_, [](Behaviour* b) { return b->object_->id_ == 0; });
    for (Object* o : sub)
        for (auto& c : o->components_) leavingClasses_.push_back(c->classGroup_);
    // Sorted and made unique so that each affected class list is swept once: groups 4, 2, 4 become
    // 2, 4.
    std::sort(leavingClasses_.begin(), leavingClasses_.end());
    leavingClasses_.erase(std::unique(leavingClasses_.begin(), leavingClasses_.end()), leavingClasses_.end());
    for (unsigned g : leavingClasses_)
        std::erase_if(classes_[g].members, [](const Component* c) { return c->object_->id_ == 0; });
    leavingClasses_.clear();
    std::erase_if(order_, [](Object* o) { return o->id_ == 0; });
    std::erase_if(pendingWake_, [](Component* c) { return c->object_->id_ == 0; });
    // Children first, so no object outlives the parent it points to while freeing.
    std::vector<std::unique_ptr<Object>> leaving;
    // Ownership moves to a local list and owned_ is compacted before anything is freed, so owned_
    // holds no gaps while destructors run.
    for (auto& p : owned_)
        if (p && p->id_ == 0) leaving.push_back(std::move(p));
    std::erase_if(owned_, [](const std::unique_ptr<Object>& p) { return !p; });
    for (auto it = leaving.rbegin(); it != leaving.rend(); ++it) {
        (*it)->transform_.children_.clear();
        (*it)->transform_.parent_ = nullptr;
        it->reset();
    }
}

Object* Scene::find(std::string_view nameOrPath) const {
    const size_t slash = nameOrPath.find('/');
    // A bare name matches at any depth, and the first match in scene order wins.
    if (slash == std::string_view::npos) {
        for (Object* o : order_)
            if (o->name() == nameOrPath && !o->destroyPending_ && o->activeInHierarchy()) return o;
        return nullptr;
    }
    const std::string_view rootName = nameOrPath.substr(0, slash);
    for (Object* o : order_) {
        if (o->transform_.parent_ || o->name() != rootName || o->destroyPending_) continue;
        Transform* t = o->transform_.find(nameOrPath.substr(slash + 1));
        // A miss or an inactive target does not end the search, since another root of the same
        // name may hold the path.
        if (t && t->object().activeInHierarchy()) return &t->object();
    }
    return nullptr;
}

Object* Scene::findWithTag(std::string_view tag) const {
    for (Object* o : order_)
        if (o->tag() == tag && !o->destroyPending_ && o->activeInHierarchy()) return o;
    return nullptr;
}

void Scene::findAllWithTag(std::string_view tag, std::vector<Object*>& out) const {
    for (Object* o : order_)
        if (o->tag() == tag && !o->destroyPending_ && o->activeInHierarchy()) out.push_back(o);
}

// Appends to out, and includes inactive roots and those marked for removal; the destructor needs
// the inactive ones to remove everything.
void Scene::roots(std::vector<Object*>& out) const {
    for (Object* o : order_)
        if (!o->transform_.parent_) out.push_back(o);
}

template <class F>
void Scene::eachBehaviour(F&& f) {
    // The buffer is shared by all passes built on this function, so one must not be run from
    // inside another's callback: it would replace the list being walked.
    snapshot_.assign(behaviours_.begin(), behaviours_.end());
    for (size_t i = 0; i < snapshot_.size(); ++i) {
        Behaviour* b = snapshot_[i];
        // Tested at the moment of the call, so a behaviour disabled or destroyed earlier in the
        // pass is skipped. One added during the pass is not in the snapshot and waits for a later
        // pass.
        if (b->started_ && b->live_ && !b->destroyPending_ && !b->object_->destroyPending_) f(*b);
    }
}

void Scene::runStartPass() {
    // Repeats until nothing new starts: objects made while starting start in the same pass.
    bool startedAny = true;
    while (startedAny) {
        startedAny = false;
        startSnapshot_.assign(behaviours_.begin(), behaviours_.end());
        for (Behaviour* b : startSnapshot_) {
            // An inactive behaviour stays unstarted and is considered again in later passes. If
            // A's start creates an active B, the first round starts A, the second B, and the third
            // finds nothing and ends the loop.
            if (b->started_ || !b->live_ || b->destroyPending_ || b->object_->destroyPending_) continue;
            b->started_ = true;
            startedAny = true;
            b->start();
        }
    }
}

// These passes reach only behaviours that have started, so runStartPass must come before them for
// new ones to take part.
void Scene::runFixedUpdate() { eachBehaviour([](Behaviour& b) { b.fixedUpdate(); }); }
void Scene::runUpdate() { eachBehaviour([](Behaviour& b) { b.update(); }); }
void Scene::runLateUpdate() { eachBehaviour([](Behaviour& b) { b.lateUpdate(); }); }
void Scene::runAnimatorIK() { eachBehaviour([](Behaviour& b) { b.onAnimatorIK(0); }); }
void Scene::runGUI(Gui& gui) { eachBehaviour([&](Behaviour& b) { b.onGUI(gui); }); }
void Scene::sendApplicationPause(bool paused) {
    eachBehaviour([&](Behaviour& b) { b.onApplicationPause(paused); });
}

} // namespace engine
