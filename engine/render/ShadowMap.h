#pragma once
// Internal to engine/render: only its own files include this.
// The sun's shadow map: a depth texture seen from the sun through an orthographic box that
// follows the camera, its position snapped to whole texels so shadow edges hold still as
// the camera moves.
//
// Beside it a second depth map holds only the still casters (the static batches): drawn
// when the box moves, and copied into the shadow map at the start of every frame, on top of
// which the moving casters are drawn.
#include "engine/core/Math.h"
#include "engine/render/Gl.h"

namespace engine {

// A rectangle of a map's texels, [x0, x1) x [y0, y1); empty when x1 <= x0.
struct TexelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    void add(const TexelRect& r);
};

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // The light's view-projection for a sun shining along `lightDir` over a sphere, on a
    // map of `size` texels a side.
    static Mat4 fit(const Vec3& lightDir, const Vec3& center, float radius, int size);
    // Binds the still casters' map (made or resized as needed), cleared, for drawing depth.
    void beginStill(int size);
    // Binds the shadow map for drawing depth, starting from a copy of the still casters' map.
    void beginFromStill();
    // The same when the shadow map already holds the still casters' map but for `moved`
    // (what the moving casters covered when last drawn): only that part is copied back.
    void beginFromStill(const TexelRect& moved);
    // The texels a world sphere may cover on the map of `lightViewProj`, clipped to the map.
    TexelRect texelsUnder(const Mat4& lightViewProj, const Vec4& sphere) const;
    // Binds the shadow map (made or resized as needed), cleared, for drawing every caster.
    void begin(int size);
    GLuint texture() const { return live_.texture; }
    int size() const { return size_; }

private:
    struct Target {
        GLuint fbo = 0, texture = 0;
    };
    void make(Target& t);
    void drop(Target& t);
    Target live_, still_;
    int size_ = 0;
};

} // namespace engine
