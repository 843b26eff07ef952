/*
 * Gives menu buttons and other code one place to open menu templates, start scene loads and switch
 * objects on or off. The static functions work through the current engine and its running scene,
 * and do nothing when either is absent; the members that show the HUD or wait before opening a
 * menu need a live instance. The delayed opening ends in the same static call as the immediate
 * one.
 */
#include "game/menus/UIManager.h"

#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "game/state/Constants.h"

namespace game {

using engine::Engine;

// Set in awake and null outside an instance's life, so a user has to test it first.
UIManager* UIManager::Instance = nullptr;

namespace {
// Each member below is a menu button's target; the static ones act on the running scene.
engine::Scene* runningScene() {
    Engine* e = Engine::current();
    return e && e->hasScene() ? &e->scene() : nullptr;
}
} // namespace

ENGINE_REGISTER(UIManager, "UIManager") {
    t.field(ENGINE_MEMBER(hudmenu)).field(ENGINE_MEMBER(buttonsound));
    t.op(ENGINE_MEMBER(Enablehudmenu))
        .op(ENGINE_MEMBER(DisableHudmenu))
        .op(ENGINE_MEMBER(btnsound));
}

void UIManager::awake() { Instance = this; }

void UIManager::onDestroy() {
    // Another manager may have woken since and taken the pointer; only the current holder may
    // clear it.
    if (Instance == this) Instance = nullptr;
}

void UIManager::InstantitatePrefab(const std::string& InstantiateObject) {
    if (Engine* e = Engine::current()) e->instantiate("Menus/" + InstantiateObject);
}

void UIManager::SceneToLoad() {
    if (Engine* e = Engine::current()) e->loadSceneAsync(Constants::scenetoload);
}

void UIManager::EnableMenuusingtag(const std::string& tag) {
    if (auto* s = runningScene())
        if (engine::Object* o = s->findWithTag(tag)) o->setActive(true);
}

void UIManager::DisableMenuusingtag(const std::string& tag) {
    if (auto* s = runningScene())
        if (engine::Object* o = s->findWithTag(tag)) o->setActive(false);
}

void UIManager::EnableMenuusingname(const std::string& name) {
    if (auto* s = runningScene())
        if (engine::Object* o = s->find(name))
            if (engine::Transform* c = o->transform().child(0)) c->object().setActive(true);
}

void UIManager::DisableMenuusingname(const std::string& name) {
    if (auto* s = runningScene())
        if (engine::Object* o = s->find(name))
            if (engine::Transform* c = o->transform().child(0)) c->object().setActive(false);
}

void UIManager::Enablehudmenu() {
    if (hudmenu && !hudmenu->activeSelf()) hudmenu->setActive(true);
}

void UIManager::DisableHudmenu() {
    if (hudmenu && hudmenu->activeSelf()) hudmenu->setActive(false);
}

void UIManager::btnsound() {}

void UIManager::InstantitatePrefabWithDelay(float Delay, const std::string& InstantiateObject) {
    engine().scheduler().start(*this, instantiateAfter(Delay, InstantiateObject));
}

// The name is taken by value because the routine outlives the call that started it; a reference
// could dangle by the time the wait is over.
engine::Routine UIManager::instantiateAfter(float delay, std::string name) {
    engine().log().write(name);
    co_await engine::WaitSeconds{delay};
    InstantitatePrefab(name);
}

} // namespace game
