#pragma once
// Builds meshes from code: shapes appended one after another, each under its own placement,
// so a spoked wheel or a whole prop can be one mesh (one draw call).
#include "engine/render/Mesh.h"

namespace engine {

class MeshBuilder {
public:
    explicit MeshBuilder(Mesh& target) : mesh_(target) {}

    // Every shape that follows is placed by this matrix (its normals follow too).
    void setPlacement(const Mat4& m);

    // A box centred on the origin with the given full size.
    void box(const Vec3& size);
    // A quad in the xz plane facing +y, centred, with texture coordinates repeated `tiles` times.
    void plane(float width, float depth, Vec2 tiles = Vec2(1.0f));
    // A cylinder along y, centred, radius and full height; closed with caps.
    void cylinder(float radius, float height, int segments, bool caps = true);
    // A cone along y from its base at y = 0 to the apex at y = height.
    void cone(float radius, float height, int segments);
    void sphere(float radius, int segments, int rings);
    // A capsule along y: full height including the two half-sphere ends.
    void capsule(float radius, float height, int segments, int rings);
    // A capsule that tapers from `bottomRadius` to `topRadius`, with `middleRings` rings along
    // its straight part so a skinned limb bends smoothly: an arm, a leg, a torso.
    void limb(float bottomRadius, float topRadius, float height, int segments, int rings, int middleRings);
    // A ring around the y axis: the tube's centre at `major` from the axis.
    void torus(float major, float minor, int segments, int sides);

    // Raw access for anything else. A triangle turns its front toward its vertices' normals,
    // so callers need not care about winding.
    uint32_t vertex(const Vec3& position, const Vec3& normal, const Vec2& uv);
    void triangle(uint32_t a, uint32_t b, uint32_t c);
    // A quad a-b-c-d wound the same way as triangle().
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d);

    // Ends the build: bounds and version are updated.
    void finish() { mesh_.markChanged(); }

private:
    // A surface of revolution about y through profile points (radius, y, normal in the rz plane).
    struct ProfilePoint { float radius, y; Vec2 normal; float v; };
    void lathe(const ProfilePoint* profile, int count, int segments);

    Mesh& mesh_;
    Mat4 placement_{1.0f};
    glm::mat3 normalMatrix_{1.0f};
    bool mirrored_ = false;
};

} // namespace engine
