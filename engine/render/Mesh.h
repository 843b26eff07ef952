#pragma once
// A triangle mesh in the world's left-handed frame: positions, normals, texture coordinates
// and triangle indices. A front face winds counter-clockwise as seen on screen from outside,
// which in left-handed coordinates means cross(b - a, c - a) points into the surface.
//
// A mesh may be split into submeshes (ranges of the indices, one material each) and may be
// skinned: up to four bone weights per vertex and, per bone, the inverse of its placement in
// the bind pose (mesh space to bone space).
#include <array>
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

// Up to four bones per vertex; the weights add up to 1 (unused slots weigh 0).
struct SkinWeights {
    std::array<uint8_t, 4> bones{0, 0, 0, 0};
    std::array<float, 4> weights{1.0f, 0.0f, 0.0f, 0.0f};
};

struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class Mesh {
public:
    // The most bones a skinned mesh may have: the vertex shader's bone palette.
    static constexpr int kMaxBones = 32;

    std::string name;
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    // Empty: one submesh of all the indices.
    std::vector<SubMesh> submeshes;
    // Skinned meshes: one entry per vertex, and one inverse bind matrix per bone.
    std::vector<SkinWeights> skin;
    std::vector<Mat4> inverseBindPoses;

    // Call after editing vertices or indices so the GPU copy is refreshed.
    void markChanged();
    // For a mesh drawn only from its GPU copy once uploaded (a static batch): lets its
    // vertices and indices go; the submeshes' ranges and the bounds stay, so it is drawn,
    // culled and counted as before. Nothing may upload it again.
    void releaseGeometry();
    unsigned version() const { return version_; }
    const Vec3& boundsMin() const { return boundsMin_; }
    const Vec3& boundsMax() const { return boundsMax_; }
    bool skinned() const { return !skin.empty() && skin.size() == vertices.size(); }
    int submeshCount() const { return submeshes.empty() ? 1 : static_cast<int>(submeshes.size()); }
    SubMesh submesh(int i) const {
        if (submeshes.empty()) return {0, static_cast<uint32_t>(indices.size())};
        return submeshes[static_cast<size_t>(i)];
    }

private:
    unsigned version_ = 1;
    Vec3 boundsMin_{0.0f}, boundsMax_{0.0f};
};

} // namespace engine
