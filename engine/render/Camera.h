#pragma once
// A perspective camera at its object's placement, looking along its +z. The main camera is
// the one on the object tagged "MainCamera". Screen points are in pixels, origin bottom
// left, over the engine's screen; their z is the distance in front of the camera.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct Ray {
    Vec3 origin;
    Vec3 direction; // unit length
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // Cameras draw in rising depth; the main camera draws first when depths tie.
    float depth = 0.0f;

    static Camera* main(const Scene& scene);

    Vec3 screenToWorldPoint(const Vec3& screen) const;
    Vec3 worldToScreenPoint(const Vec3& world) const;
    Ray screenPointToRay(const Vec2& screen) const;

    float aspect() const;
    // The matrices GL wants: the view mirrors z, as GL looks down its -z.
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 projectionMatrix(float aspect) const;

private:
    Vec2 screenSize() const;
};

} // namespace engine
