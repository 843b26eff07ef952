#include "engine/render/Primitives.h"

#include <cmath>

#include "engine/render/MeshBuilder.h"

namespace engine {

namespace {

const Mat4 kOntoSide = glm::rotate(Mat4(1.0f), 90.0f * kDegToRad, Vec3(0, 0, 1));

void spokes(MeshBuilder& b) {
    constexpr int kSpokes = 16;
    constexpr float kRim = 0.46f;
    b.setPlacement(kOntoSide);
    b.torus(kRim, 0.025f, 32, 4);
    b.cylinder(0.05f, 0.12f, 8);
    for (int i = 0; i < kSpokes; ++i) {
        const float deg = 360.0f * static_cast<float>(i) / kSpokes;
        // Alternate spokes lean to either side of the hub, as laced spokes do.
        const float side = (i % 2 == 0) ? 0.03f : -0.03f;
        const Mat4 m = glm::rotate(Mat4(1.0f), deg * kDegToRad, Vec3(0, 1, 0)) *
                       glm::translate(Mat4(1.0f), Vec3(kRim * 0.5f + 0.02f, side, 0)) *
                       glm::rotate(Mat4(1.0f), 90.0f * kDegToRad, Vec3(0, 0, 1));
        b.setPlacement(kOntoSide * m);
        b.cylinder(0.006f, kRim - 0.04f, 4, false);
    }
    b.setPlacement(Mat4(1.0f));
}

} // namespace

const std::vector<std::string_view>& primitiveNames() {
    static const std::vector<std::string_view> names = {"box", "plane", "cylinder", "sphere", "lowsphere", "capsule", "torus", "tyre", "cone", "spokes"};
    return names;
}

bool buildPrimitive(std::string_view name, Mesh& out) {
    out.vertices.clear();
    out.indices.clear();
    out.name = std::string(name);
    MeshBuilder b(out);
    if (name == "box") b.box(Vec3(1.0f));
    else if (name == "plane") b.plane(10.0f, 10.0f, Vec2(10.0f));
    else if (name == "cylinder") b.cylinder(0.5f, 2.0f, 16);
    else if (name == "sphere") b.sphere(0.5f, 16, 10);
    // A third of the triangles, for small or flattened pieces (fronds, lamps) that are many in a
    // course and never seen up close enough to show their facets.
    else if (name == "lowsphere") b.sphere(0.5f, 10, 7);
    else if (name == "capsule") b.capsule(0.5f, 2.0f, 12, 8);
    else if (name == "torus") b.torus(0.5f, 0.1f, 32, 8);
    else if (name == "tyre") {
        // Wheels turn about their own x, so the tyre's shape carries the sideways turn: a
        // placement of its own would be overwritten by the code that spins the wheel.
        b.setPlacement(kOntoSide);
        b.torus(0.5f, 0.1f, 32, 8);
    } else if (name == "cone") b.cone(0.5f, 1.0f, 16);
    else if (name == "spokes") spokes(b);
    else return false;
    b.finish();
    return true;
}

} // namespace engine
