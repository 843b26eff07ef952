/*
 * Keeps a mesh's version and bounds in step with its vertices, and frees its CPU-side geometry.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine {

void Mesh::markChanged() {
    ++version_;
    if (vertices.empty()) {
        boundsMin_ = boundsMax_ = Vec3(0.0f);
        return;
    }
    boundsMin_ = boundsMax_ = vertices.front().position;
    for (const Vertex& v : vertices) {
        boundsMin_ = glm::min(boundsMin_, v.position);
        boundsMax_ = glm::max(boundsMax_, v.position);
    }
}

void Mesh::releaseGeometry() {
    // The implicit submesh takes its count from indices, so it must be recorded before they go.
    if (submeshes.empty()) submeshes.push_back({0, static_cast<uint32_t>(indices.size())});
    std::vector<Vertex>().swap(vertices);
    std::vector<uint32_t>().swap(indices);
}

} // namespace engine
