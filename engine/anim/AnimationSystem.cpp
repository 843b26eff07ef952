#include "engine/anim/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"

namespace engine {

void AnimationSystem::evaluate(Scene& scene, float dt) {
    animators_.clear();
    scene.findObjectsOfType(animators_);
    for (Animator* a : animators_)
        if (a->enabled()) a->evaluate(dt);
}

void AnimationSystem::solveIK(Scene&) {
    // The animators of this frame's evaluation: objects and components leave the scene only at
    // the frame's end, so none of them is gone yet; one marked for destruction is passed over.
    for (Animator* a : animators_)
        if (a->enabled() && !a->destroyed() && !a->object().destroyed()) a->solveIK();
    animators_.clear();
}

std::shared_ptr<const AnimationClip> AnimationSystem::clip(std::string_view path, std::string& error) {
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    auto c = std::make_shared<AnimationClip>();
    if (!loadClip(content_, path, *c, error)) return nullptr;
    clips_.emplace(std::string(path), c);
    return c;
}

std::shared_ptr<const AnimatorController> AnimationSystem::controller(std::string_view path, std::string& error) {
    if (auto it = controllers_.find(path); it != controllers_.end()) return it->second;
    auto c = std::make_shared<AnimatorController>();
    if (!loadController(*this, path, *c, error)) return nullptr;
    controllers_.emplace(std::string(path), c);
    return c;
}

} // namespace engine
