#pragma once
// A mesh bent by a skeleton: each vertex follows up to four bones by weight. The bones are
// transforms of the scene (the figure's hierarchy, moved by its animator); the mesh carries
// the inverse of each bone's placement in the bind pose. Once a frame the renderer asks for
// the bone palette, one matrix per bone taking a bind-pose vertex to its place in the world,
// and the vertex shader blends them. Nothing is allocated once the palette has its size.
//   {"type": "SkinnedMeshRenderer", "mesh": "Meshes/remy",
//    "materials": ["Materials/rider", "Materials/rider_skin"],
//    "bones": [{"ref": "root/mixamorig:Hips"}, ...], "boundsPadding": 0.35}
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

class SkinnedMeshRenderer : public MeshRenderer {
public:
    // In the order of the mesh's inverse bind poses.
    std::vector<Handle<Transform>> bones;
    // Metres added around the bones' box for the bounding sphere (the flesh around them).
    float boundsPadding = 0.35f;

    SkinnedMeshRenderer* asSkinned() override { return this; }

    // Works out the palette and the world bounding sphere from the bones' placements now.
    // False when the mesh is not skinned or a bone is missing: then it draws as a plain mesh.
    bool updatePalette();
    const std::vector<Mat4>& palette() const { return palette_; }
    const Vec4& worldSphere() const { return sphere_; }

    // The shader's sum, done on the CPU: where a vertex of the mesh lands with the palette.
    static Vec3 skinPoint(const std::vector<Mat4>& palette, const SkinWeights& w, const Vec3& p);

private:
    std::vector<Mat4> palette_;
    Vec4 sphere_{0.0f};
};

} // namespace engine
