#pragma once
// Internal to engine/render: only its own files include this.
// The still pieces of a scene (road, markings, kerbs, ground, scenery) merged at load into
// one world-space mesh per material per tile of the ground, so a course of a thousand
// pieces costs a few dozen draw calls. Each tile is still culled on its own.
//
// A piece is still when nothing can move, hide or change it: on itself and on every parent
// there is no tag, no rigid body, no trigger and no component other than a mesh renderer
// or a solid collider (so no behaviour, path mover, animator or sound). Whatever the course
// logic looks for is tagged, so it always stays a renderer of its own.
//
// The pieces stay in the scene as they were, and the batches only stand in for their
// drawing: should one of them still be switched off, deactivated or destroyed, its batch
// breaks up and its pieces draw one by one again.
#include <memory>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer;
class Scene;

struct StaticBatch {
    std::shared_ptr<const Mesh> mesh; // in world space
    std::shared_ptr<Material> material;
    bool castShadows = true, receiveShadows = true;
    // Of pieces over kLargePiece metres of bounding radius (ground, road, houses): the ones
    // worth laying their depth first. Small pieces batch apart from them.
    bool large = false;
    Vec4 sphere{0.0f}; // world centre and radius
    struct Source {
        Handle<MeshRenderer> renderer;
        const MeshRenderer* address; // still known once the renderer is gone
        int submesh;
    };
    std::vector<Source> sources;
};

// Whether a renderer is one of the still pieces described above.
bool isStaticPiece(const MeshRenderer& r);

class StaticBatches {
public:
    static constexpr float kTileSize = 100.0f; // metres
    static constexpr float kLargePiece = 3.0f;  // metres of bounding radius

    // Merges the still pieces among `renderers`; a tile's material with a single piece stays
    // as it is. A renderer may have some submeshes merged and draw the others itself.
    void build(const Scene& scene, const std::vector<MeshRenderer*>& renderers);
    void clear();
    // Once the batches' meshes are on the GPU: lets their vertices and indices go (the
    // pieces keep their own meshes, from which the next build merges again).
    void releaseGeometry();
    // Breaks up the batches one of whose pieces is gone, off or inactive. True when any broke.
    bool check();
    // Whether a batch draws the renderer's submesh, or any of its submeshes.
    bool covers(const MeshRenderer* r, int submesh) const {
        const auto it = covered_.find(r);
        return it != covered_.end() && (it->second >> submesh & 1u) != 0;
    }
    bool covers(const MeshRenderer* r) const { return covered_.count(r) != 0; }
    bool coversAll(const MeshRenderer* r, int submeshes) const {
        const auto it = covered_.find(r);
        return it != covered_.end() && it->second == (submeshes >= 32 ? ~0u : (1u << submeshes) - 1u);
    }
    bool builtFor(const Scene& scene) const { return built_ && serial_ == sceneSerial(scene); }
    const std::vector<StaticBatch>& batches() const { return batches_; }
    // Rises whenever the batches change (built, cleared or broken up).
    unsigned generation() const { return generation_; }

private:
    static unsigned long sceneSerial(const Scene& scene);
    void uncover(const StaticBatch& batch);
    std::vector<StaticBatch> batches_;
    std::unordered_map<const MeshRenderer*, uint32_t> covered_; // a bit per submesh
    unsigned long serial_ = 0;
    bool built_ = false;
    unsigned generation_ = 0;
};

} // namespace engine
