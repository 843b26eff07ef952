#pragma once
// The sun's shadow map: a depth texture seen from the sun through an orthographic box that
// follows the camera, its position snapped to whole texels so shadow edges hold still as
// the camera moves.
#include "engine/core/Math.h"
#include "engine/render/Gl.h"

namespace engine {

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // The light's view-projection for a sun shining along `lightDir` over a sphere.
    Mat4 fit(const Vec3& lightDir, const Vec3& center, float radius) const;
    // Binds the map (made or resized as needed) for drawing depth.
    void begin(int size);
    GLuint texture() const { return texture_; }
    int size() const { return size_; }

private:
    GLuint fbo_ = 0, texture_ = 0;
    int size_ = 0;
};

} // namespace engine
