#pragma once
namespace engine {

class Scene;

// Evaluates the animators of a scene once a frame.
class AnimationSystem {
public:
    void evaluate(Scene& scene, float dt) {}
};

} // namespace engine
