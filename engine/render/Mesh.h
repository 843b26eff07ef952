#pragma once
// A triangle mesh in the world's left-handed frame: positions, normals, texture coordinates
// and triangle indices. A front face winds counter-clockwise as seen on screen from outside,
// which in left-handed coordinates means cross(b - a, c - a) points into the surface.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

class Mesh {
public:
    std::string name;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    // Call after editing vertices or indices so the GPU copy is refreshed.
    void markChanged();
    unsigned version() const { return version_; }
    const Vec3& boundsMin() const { return boundsMin_; }
    const Vec3& boundsMax() const { return boundsMax_; }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }

private:
    unsigned version_ = 1;
    Vec3 boundsMin_{0.0f}, boundsMax_{0.0f};
};

} // namespace engine
