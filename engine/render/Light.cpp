/*
 * Registers the light's fields and finds the scene's sun by a linear scan, so the order of the
 * scene's objects decides between several lights.
 */
#include "engine/render/Light.h"

#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER(Light, "Light") {
    t.field(ENGINE_MEMBER(color))
        .field(ENGINE_MEMBER(intensity))
        .field(ENGINE_MEMBER(shadows))
        .field(ENGINE_MEMBER(shadowStrength));
}

Vec3 Light::direction() const { return transform().forward(); }

Light* Light::sun(const Scene& scene) {
    for (Object* o : scene.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        // A disabled light does not end the search; later objects are still tried.
        if (Light* l = o->getComponent<Light>(); l && l->enabled()) return l;
    }
    return nullptr;
}

} // namespace engine
