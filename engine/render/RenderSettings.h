#pragma once
// A scene's sky, ambient light and fog, on any one object of the scene:
//   {"type": "RenderSettings", "skyColor": [...], "horizonColor": [...], "fogEnd": 250}
// The sky is a gradient from the horizon colour up to the sky colour (and down to the
// ground colour below the horizon); fog is linear with distance and takes the horizon's
// colour unless given its own, so far hills melt into the sky.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RenderSettings : public Component {
public:
    Vec4 skyColor{0.30f, 0.52f, 0.85f, 1.0f};
    Vec4 horizonColor{0.78f, 0.86f, 0.93f, 1.0f};
    Vec4 groundColor{0.42f, 0.45f, 0.40f, 1.0f};
    Vec4 ambientSkyColor{0.50f, 0.56f, 0.66f, 1.0f};
    Vec4 ambientGroundColor{0.30f, 0.28f, 0.24f, 1.0f};
    bool fog = true;
    Vec4 fogColor{-1.0f}; // negative: the horizon colour
    float fogStart = 60.0f;
    float fogEnd = 300.0f;

    Vec4 effectiveFogColor() const { return fogColor.x < 0.0f ? horizonColor : fogColor; }

    // The first one in the scene, or the built-in defaults when the scene has none.
    static const RenderSettings& of(const Scene& scene);
};

} // namespace engine
