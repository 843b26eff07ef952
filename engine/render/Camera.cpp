/*
 * Turns a camera's placement, field of view and clip planes into matrices and into conversions
 * between screen pixels and world points. The screen size is asked of the engine on each call, so
 * a resize needs no notice here. Away from the camera's own plane the two point conversions undo
 * each other, and a ray is built from two calls of one of them.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER(Camera, "Camera") {
    t.field(ENGINE_MEMBER(fieldOfView))
        .field(ENGINE_MEMBER(nearClipPlane))
        .field(ENGINE_MEMBER(farClipPlane))
        .field(ENGINE_MEMBER(depth));
}

Camera* Camera::main(const Scene& scene) {
    for (Object* o : scene.objects()) {
        if (o->destroyed() || !o->compareTag("MainCamera") || !o->activeInHierarchy()) continue;
        if (Camera* c = o->getComponent<Camera>(); c && c->enabled()) return c;
    }
    return nullptr;
}

Vec2 Camera::screenSize() const {
    const Engine& e = engine();
    return Vec2(static_cast<float>(e.screenWidth()), static_cast<float>(e.screenHeight()));
}

float Camera::aspect() const {
    const Vec2 s = screenSize();
    return s.y > 0.0f ? s.x / s.y : 1.0f;
}

Vec3 Camera::screenToWorldPoint(const Vec3& screen) const {
    const Vec2 size = screenSize();
    const float tanHalf = std::tan(fieldOfView * 0.5f * kDegToRad);
    const Vec2 ndc(2.0f * screen.x / size.x - 1.0f, 2.0f * screen.y / size.y - 1.0f);
    // Half the view's height at depth z is tan(fov / 2) * z: with 60 degrees and z = 10 the top
    // edge is about 5.77 up. The aspect widens that sideways.
    const Vec3 local(ndc.x * tanHalf * aspect() * screen.z, ndc.y * tanHalf * screen.z, screen.z);
    return transform().position() + transform().rotation() * local;
}

Vec3 Camera::worldToScreenPoint(const Vec3& world) const {
    const Vec2 size = screenSize();
    const float tanHalf = std::tan(fieldOfView * 0.5f * kDegToRad);
    const Vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    // A point level with the camera would divide by zero, so it reports the screen's centre.
    // Behind the camera z comes back negative with x and y mirrored, so callers must look at z
    // first.
    if (std::abs(local.z) < 1e-6f) return Vec3(size * 0.5f, local.z);
    const Vec2 ndc(local.x / (local.z * tanHalf * aspect()), local.y / (local.z * tanHalf));
    return Vec3((ndc.x + 1.0f) * 0.5f * size.x, (ndc.y + 1.0f) * 0.5f * size.y, local.z);
}

Ray Camera::screenPointToRay(const Vec2& screen) const {
    const Vec3 nearPoint = screenToWorldPoint(Vec3(screen, nearClipPlane));
    const Vec3 farPoint = screenToWorldPoint(Vec3(screen, nearClipPlane + 1.0f));
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

Mat4 Camera::viewMatrix() const {
    const Mat4 world = glm::translate(Mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    // The mirror takes a point 5 ahead from z = 5 to z = -5. Only position and rotation enter, so
    // the object's scale does not change the view.
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 Camera::projectionMatrix(float a) const {
    return glm::perspective(fieldOfView * kDegToRad, a, nearClipPlane, farClipPlane);
}

Mat4 Camera::projectionMatrix() const { return projectionMatrix(aspect()); }

} // namespace engine
