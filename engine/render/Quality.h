#pragma once
// What the engine's quality levels mean for drawing. The menu offers 0 (low), 2 (medium,
// the default) and 5 (high); each level keeps what the one below draws and adds to it.
namespace engine {

struct QualitySettings {
    bool shadows = true;
    int shadowMapSize = 1024;
    int msaaSamples = 0;         // 0: no multisampling
    float resolutionScale = 1.0f; // of the window's pixels, for the 3D view (the interface stays sharp)
    float shadowDistance = 40.0f; // metres in front of the camera that receive shadows
    bool softShadows = false;     // several filtered taps instead of one
    bool widePenumbra = false;    // soft shadows: eight taps over a wider edge instead of four
};

QualitySettings qualitySettingsFor(int level);

} // namespace engine
