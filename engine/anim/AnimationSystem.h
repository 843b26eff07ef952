#pragma once
// Plays the animators of a scene once a frame (after the updates), and solves their inverse
// kinematics after the behaviours' IK pass has set the goals. It also keeps the clips and
// controllers, loaded once by content path and shared for the engine's life.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

namespace engine {

class Animator;
class ContentStore;
class Scene;

class AnimationSystem {
public:
    explicit AnimationSystem(ContentStore& content) : content_(content) {}

    void evaluate(Scene& scene, float dt);
    void solveIK(Scene& scene);

    // nullptr with `error` set (naming the file and field) when it cannot be had.
    std::shared_ptr<const AnimationClip> clip(std::string_view path, std::string& error);
    std::shared_ptr<const AnimatorController> controller(std::string_view path, std::string& error);
    ContentStore& content() { return content_; }

private:
    ContentStore& content_;
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
    std::vector<Animator*> animators_;
};

} // namespace engine
