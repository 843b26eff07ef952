#pragma once
namespace engine {

class Engine;
class Scene;

// The interface's event system: pointer input to the elements under it and their bindings.
class UiSystem {
public:
    explicit UiSystem(Engine& engine) : engine_(engine) {}
    void processEvents(Scene& scene) {}

private:
    [[maybe_unused]] Engine& engine_;
};

} // namespace engine
