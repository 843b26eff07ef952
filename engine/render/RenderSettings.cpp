/*
 * Registers a scene's sky, ambient light and fog values as content fields and finds the settings
 * that apply to a scene.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER(RenderSettings, "RenderSettings") {
    t.field(ENGINE_MEMBER(skyColor))
        .field(ENGINE_MEMBER(horizonColor))
        .field(ENGINE_MEMBER(groundColor))
        .field(ENGINE_MEMBER(ambientSkyColor))
        .field(ENGINE_MEMBER(ambientGroundColor))
        .field(ENGINE_MEMBER(fog))
        .field(ENGINE_MEMBER(fogColor))
        .field(ENGINE_MEMBER(fogStart))
        .field(ENGINE_MEMBER(fogEnd));
}

const RenderSettings& RenderSettings::of(const Scene& scene) {
    if (const RenderSettings* s = scene.findObjectOfType<RenderSettings>()) return *s;
    // Static because a reference is returned: every scene without settings shares this one object,
    // built on first need.
    static const RenderSettings defaults;
    return defaults;
}

} // namespace engine
