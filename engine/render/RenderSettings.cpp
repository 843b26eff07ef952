#include "engine/render/RenderSettings.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER(RenderSettings, "RenderSettings") {
    t.field("skyColor", &RenderSettings::skyColor)
        .field("horizonColor", &RenderSettings::horizonColor)
        .field("groundColor", &RenderSettings::groundColor)
        .field("ambientSkyColor", &RenderSettings::ambientSkyColor)
        .field("ambientGroundColor", &RenderSettings::ambientGroundColor)
        .field("fog", &RenderSettings::fog)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogStart", &RenderSettings::fogStart)
        .field("fogEnd", &RenderSettings::fogEnd);
}

const RenderSettings& RenderSettings::of(const Scene& scene) {
    if (const RenderSettings* s = scene.findObjectOfType<RenderSettings>()) return *s;
    static const RenderSettings defaults;
    return defaults;
}

} // namespace engine
