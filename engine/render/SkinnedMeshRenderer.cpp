/*
 * Poses a skinned mesh from its bones: updatePalette refreshes the matrices and the bounding
 * sphere together, and skinPoint blends such matrices for one vertex.
 */
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

bool SkinnedMeshRenderer::updatePalette() {
    if (!mesh || !mesh->skinned()) return false;
    const size_t n = mesh->inverseBindPoses.size();
    if (bones.size() < n) return false;
    palette_.resize(n);
    Vec3 lo(1e30f), hi(-1e30f);
    for (size_t i = 0; i < n; ++i) {
        const Transform* bone = bones[i].get();
        // On this exit the palette may be partly rewritten while the sphere is still the previous
        // one.
        if (!bone) return false;
        const Mat4 world = bone->localToWorldMatrix();
        palette_[i] = world * mesh->inverseBindPoses[i];
        const Vec3 at(world[3]);
        lo = glm::min(lo, at);
        hi = glm::max(hi, at);
    }
    sphere_ = Vec4((lo + hi) * 0.5f, glm::length(hi - lo) * 0.5f + boundsPadding);
    return true;
}

Vec3 SkinnedMeshRenderer::skinPoint(const std::vector<Mat4>& palette, const SkinWeights& w, const Vec3& p) {
    Mat4 m(0.0f);
    // The weights must sum to 1: w is dropped undivided below, so a sum of 0.5 would halve the
    // position.
    for (int k = 0; k < 4; ++k) m += palette[w.bones[static_cast<size_t>(k)]] * w.weights[static_cast<size_t>(k)];
    return Vec3(m * Vec4(p, 1.0f));
}

} // namespace engine
