#pragma once
// The sun: a directional light shining along its object's +z, optionally casting shadows.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Light : public Component {
public:
    Vec4 color{1.0f, 0.96f, 0.88f, 1.0f};
    float intensity = 1.0f;
    bool shadows = true;
    float shadowStrength = 0.75f; // 1: shadowed ground gets the ambient light only

    Vec3 direction() const; // where the light travels, world space
    // The first enabled light of the scene.
    static Light* sun(const Scene& scene);
};

} // namespace engine
