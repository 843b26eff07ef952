#pragma once
// The clocks of a frame. Game time runs at the time scale, real time does not; inside a
// fixed update the frame time reads as the fixed step.
namespace engine {

struct Time {
    static constexpr float fixedDeltaTime = 0.02f;
    static constexpr float maximumDeltaTime = 1.0f / 3.0f;

    float timeScale = 1.0f;
    float deltaTime = 0.0f;         // scaled; the fixed step inside fixed updates
    float unscaledDeltaTime = 0.0f; // real, capped
    double time = 0.0;              // game clock, seconds since launch
    double unscaledTime = 0.0;      // real clock
    double fixedTime = 0.0;
    long frameCount = 0;
    bool inFixedStep = false;
};

} // namespace engine
