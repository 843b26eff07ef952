#include "engine/render/StaticBatch.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/Frustum.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

namespace {

bool stillObject(const Object& o) {
    if (!o.tag().empty() && o.tag() != "Untagged") return false;
    for (const auto& c : o.components()) {
        if (c->destroyed()) continue;
        if (auto* r = dynamic_cast<const MeshRenderer*>(c.get())) {
            if (dynamic_cast<const SkinnedMeshRenderer*>(r)) return false;
            continue;
        }
        if (auto* col = dynamic_cast<const Collider*>(c.get()); col && !col->isTrigger) continue;
        return false;
    }
    return true;
}

// Materials the content loaded by path are shared and may change under the game's hand (a
// skin chosen in the garage): batches draw with them as they are. An own material (an
// inline colour) is one of many alike: those merge by what they look like, and plain ones
// (no texture) whatever their colour, which goes to a palette texture.
bool paletted(const Material& m) { return m.path.empty() && !m.mainTexture; }

bool looksAlike(const Material& a, const Material& b) {
    if (paletted(a) && paletted(b)) return a.unlit == b.unlit && a.glossiness == b.glossiness;
    return a.color == b.color && a.mainTexture == b.mainTexture && a.textureScale == b.textureScale && a.unlit == b.unlit &&
           a.glossiness == b.glossiness;
}

constexpr size_t kMaxPalette = 2048;

uint8_t channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// One submesh of one renderer, placed in the world.
struct Piece {
    MeshRenderer* renderer;
    int submesh;
    Mat4 world;
};

// What pieces must share to merge: the tile they lie in, the material (shared by path, or
// the index of a look among the own ones), the shadow switches, and whether they are large.
using BatchKey = std::tuple<int, int, const void*, int, bool, bool, bool>;

struct PieceGroup {
    std::vector<Piece> pieces;
    std::shared_ptr<Material> material; // the first piece's
};

std::map<BatchKey, PieceGroup> groupPieces(const std::vector<MeshRenderer*>& renderers) {
    std::vector<Material*> looks; // one of each look among the own materials
    auto materialKey = [&](const std::shared_ptr<Material>& m) -> std::pair<const void*, int> {
        if (!m->path.empty()) return {m.get(), -1};
        for (size_t i = 0; i < looks.size(); ++i)
            if (looksAlike(*looks[i], *m)) return {nullptr, static_cast<int>(i)};
        looks.push_back(m.get());
        return {nullptr, static_cast<int>(looks.size() - 1)};
    };
    std::map<BatchKey, PieceGroup> groups;
    for (MeshRenderer* r : renderers) {
        if (!isStaticPiece(*r)) continue;
        const Mat4 world = r->transform().localToWorldMatrix();
        const Vec4 sphere = boundingSphere(r->mesh->boundsMin(), r->mesh->boundsMax(), world);
        const int tx = static_cast<int>(std::floor(sphere.x / StaticBatches::kTileSize));
        const int tz = static_cast<int>(std::floor(sphere.z / StaticBatches::kTileSize));
        for (int sub = 0; sub < r->mesh->submeshCount(); ++sub) {
            const std::shared_ptr<Material>& m = r->submeshMaterial(sub);
            const auto [shared, look] = materialKey(m);
            PieceGroup& group = groups[BatchKey{tx, tz, shared, look, r->castShadows, r->receiveShadows, sphere.w > StaticBatches::kLargePiece}];
            group.pieces.push_back({r, sub, world});
            if (!group.material) group.material = m;
        }
    }
    return groups;
}

// The pieces' colours, each once, in the order they first come.
std::vector<Vec4> pieceColours(const std::vector<Piece>& pieces) {
    std::vector<Vec4> colours;
    for (const Piece& p : pieces) {
        const Vec4 c = p.renderer->submeshMaterial(p.submesh)->color;
        if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
    }
    return colours;
}

// A copy of `base` in white that takes its colours from a one-row texture of them.
std::shared_ptr<Material> paletteMaterial(const Material& base, const std::vector<Vec4>& colours) {
    auto palette = std::make_shared<Texture>();
    palette->path = "static batch palette";
    palette->width = static_cast<int>(colours.size());
    palette->height = 1;
    palette->repeat = false;
    palette->smooth = false;
    for (const Vec4& c : colours) palette->pixels.insert(palette->pixels.end(), {channel(c.x), channel(c.y), channel(c.z), 255});
    auto m = std::make_shared<Material>(base);
    m->color = Vec4(1.0f);
    m->mainTexture = palette;
    m->textureScale = Vec2(1.0f);
    return m;
}

// Adds the piece's triangles to `mesh` in world space; with a palette (`colours` not empty)
// every vertex takes the coordinate of its colour's texel.
void appendPiece(Mesh& mesh, const Piece& p, const std::vector<Vec4>& colours) {
    Vec2 paletteUv(0.0f);
    if (!colours.empty()) {
        const Vec4 c = p.renderer->submeshMaterial(p.submesh)->color;
        const auto at = std::find(colours.begin(), colours.end(), c) - colours.begin();
        paletteUv = Vec2((static_cast<float>(at) + 0.5f) / static_cast<float>(colours.size()), 0.5f);
    }
    const Mesh& src = *p.renderer->mesh;
    const SubMesh range = src.submesh(p.submesh);
    const glm::mat3 basis(p.world);
    const glm::mat3 normals = glm::transpose(glm::inverse(basis));
    // A mirroring placement turns the winding over; the merged mesh has none.
    const bool mirrored = glm::determinant(basis) < 0.0f;
    const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    // Only the vertices this submesh uses would do, but pieces are small: all of them.
    for (const Vertex& v : src.vertices) {
        Vertex w = v;
        w.position = Vec3(p.world * Vec4(v.position, 1.0f));
        const Vec3 n = normals * v.normal;
        const float len = glm::length(n);
        w.normal = len > 1e-12f ? n / len : v.normal;
        if (!colours.empty()) w.uv = paletteUv;
        mesh.vertices.push_back(w);
    }
    for (uint32_t i = range.firstIndex; i + 3 <= range.firstIndex + range.indexCount && i + 3 <= src.indices.size(); i += 3) {
        const uint32_t a = src.indices[i], b = src.indices[i + 1], c = src.indices[i + 2];
        if (mirrored)
            mesh.indices.insert(mesh.indices.end(), {base + a, base + c, base + b});
        else
            mesh.indices.insert(mesh.indices.end(), {base + a, base + b, base + c});
    }
}

} // namespace

bool isStaticPiece(const MeshRenderer& r) {
    if (!r.enabled() || !r.mesh || r.mesh->indices.empty() || r.mesh->skinned() || r.mesh->submeshCount() > 32) return false;
    if (!r.object().activeInHierarchy()) return false;
    for (int sub = 0; sub < r.mesh->submeshCount(); ++sub)
        if (r.submeshMaterial(sub)->color.w < 0.999f) return false;
    for (const Transform* t = &r.transform(); t; t = t->parent())
        if (!stillObject(t->object())) return false;
    return true;
}

unsigned long StaticBatches::sceneSerial(const Scene& scene) { return scene.serial(); }

void StaticBatches::releaseGeometry() {
    // Every batch mesh is made by build() as a plain Mesh and only handed round as const.
    for (StaticBatch& b : batches_)
        if (b.mesh) const_cast<Mesh&>(*b.mesh).releaseGeometry();
}

void StaticBatches::clear() {
    batches_.clear();
    covered_.clear();
    built_ = false;
    ++generation_;
}

void StaticBatches::build(const Scene& scene, const std::vector<MeshRenderer*>& renderers) {
    clear();
    built_ = true;
    serial_ = scene.serial();
    std::map<BatchKey, PieceGroup> groups = groupPieces(renderers);
    for (auto& [key, group] : groups) {
        if (group.pieces.size() < 2) continue;
        StaticBatch batch;
        batch.material = group.material;
        // Plain colours: a palette of one texel each, the pieces' coordinates on their own.
        std::vector<Vec4> colours;
        if (paletted(*batch.material)) {
            colours = pieceColours(group.pieces);
            if (colours.size() > kMaxPalette) continue; // past what every GL takes in a texture row
            batch.material = paletteMaterial(*batch.material, colours);
        }
        auto mesh = std::make_shared<Mesh>();
        mesh->name = "static batch";
        // Room for the whole batch at once: grown by doubling, a big tile's mesh would pass
        // through copies of up to twice its size while the course loads.
        size_t vertexCount = 0, indexCount = 0;
        for (const Piece& p : group.pieces) {
            vertexCount += p.renderer->mesh->vertices.size();
            indexCount += p.renderer->mesh->submesh(p.submesh).indexCount;
        }
        mesh->vertices.reserve(vertexCount);
        mesh->indices.reserve(indexCount);
        for (const Piece& p : group.pieces) {
            appendPiece(*mesh, p, colours);
            covered_[p.renderer] |= 1u << p.submesh;
            batch.sources.push_back({Handle<MeshRenderer>(p.renderer), p.renderer, p.submesh});
        }
        mesh->markChanged();
        batch.sphere = boundingSphere(mesh->boundsMin(), mesh->boundsMax(), Mat4(1.0f));
        batch.mesh = std::move(mesh);
        batch.castShadows = std::get<4>(key);
        batch.receiveShadows = std::get<5>(key);
        batch.large = std::get<6>(key);
        batches_.push_back(std::move(batch));
    }
}

void StaticBatches::uncover(const StaticBatch& batch) {
    for (const auto& src : batch.sources) {
        const auto it = covered_.find(src.address);
        if (it == covered_.end()) continue;
        it->second &= ~(1u << src.submesh);
        if (it->second == 0) covered_.erase(it);
    }
}

bool StaticBatches::check() {
    bool broke = false;
    for (size_t i = 0; i < batches_.size();) {
        bool whole = true;
        for (const auto& src : batches_[i].sources) {
            const MeshRenderer* r = src.renderer.get();
            if (!r || !r->enabled() || r->destroyed() || !r->object().activeInHierarchy()) {
                whole = false;
                break;
            }
        }
        if (whole) {
            ++i;
            continue;
        }
        uncover(batches_[i]);
        batches_.erase(batches_.begin() + static_cast<std::ptrdiff_t>(i));
        broke = true;
    }
    if (broke) ++generation_;
    return broke;
}

} // namespace engine
