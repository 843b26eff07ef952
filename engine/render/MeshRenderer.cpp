/*
 * Chooses the material a renderer draws with and binds its content fields. Content loading calls
 * the setters before waking; onAwake then turns a pending inline colour into a private material.
 * Lookups prefer that private copy, then the shared material, then the engine's default. Submesh
 * lookups fall back to the same chain, so a submesh without an entry of its own follows whatever
 * the first one uses.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

namespace {
// A template because the builder wants member pointers of T itself: the casts turn MeshRenderer's
// setters into pointers the skinned type can register too.
template <class T>
void meshRendererFields(TypeBuilder<T>& t) {
    t.field(ENGINE_MEMBER(mesh))
        .property("material", static_cast<void (T::*)(std::shared_ptr<Material>)>(&MeshRenderer::setSharedMaterial))
        .property("color", static_cast<void (T::*)(Vec4)>(&MeshRenderer::setColor))
        .property("materials", static_cast<void (T::*)(std::vector<std::shared_ptr<Material>>)>(&MeshRenderer::setMaterials))
        .field(ENGINE_MEMBER(castShadows))
        .field(ENGINE_MEMBER(receiveShadows));
}
} // namespace

ENGINE_REGISTER(MeshRenderer, "MeshRenderer") { meshRendererFields(t); }

ENGINE_REGISTER(SkinnedMeshRenderer, "SkinnedMeshRenderer") {
    meshRendererFields(t);
    t.field(ENGINE_MEMBER(bones)).field(ENGINE_MEMBER(boundsPadding));
    t.base<MeshRenderer>();
}

void FieldCodec<std::shared_ptr<const Mesh>>::read(const Json& j, std::shared_ptr<const Mesh>& v, BuildContext& ctx,
                                                    const std::string& p) {
    readAssetField(j, v, ctx, p, "expected a mesh name, such as \"cylinder\"",
                   [&](const std::string& name, std::string& error) { return ctx.engine().renderAssets().mesh(name, error); });
}

// After material() has made a copy, this returns the copy.
const std::shared_ptr<Material>& MeshRenderer::sharedMaterial() const {
    if (own_) return own_;
    if (shared_) return shared_;
    return engine().renderAssets().defaultMaterial();
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> m) {
    shared_ = std::move(m);
    // Dropping the private copy lets the new material show; otherwise own_ would keep winning in
    // sharedMaterial().
    own_.reset();
    // Set from code after waking, the new material wins over the content's inline colour.
    if (awoken()) inlineColor_.reset();
}

Material& MeshRenderer::material() {
    if (!own_) {
        own_ = std::make_shared<Material>(*sharedMaterial());
        // The copy may now differ from the content file, so it no longer carries that path.
        own_->path.clear();
    }
    return *own_;
}

void MeshRenderer::setColor(Vec4 c) {
    inlineColor_ = c;
    // Content fields arrive in any order: the colour is applied once the material is known.
    if (awoken()) material().color = c;
}

void MeshRenderer::onAwake() {
    if (inlineColor_) material().color = *inlineColor_;
}

} // namespace engine

namespace engine {

void MeshRenderer::setMaterials(std::vector<std::shared_ptr<Material>> materials) {
    // An empty list drops the extra materials but leaves the first as it was.
    submeshMaterials_.clear();
    if (materials.empty()) return;
    setSharedMaterial(materials.front());
    submeshMaterials_.assign(materials.begin() + 1, materials.end());
}

const std::shared_ptr<Material>& MeshRenderer::submeshMaterial(int submesh) const {
    // With materials [a, b] the list holds only b: submesh 1 reads index 0, while 0, 2 and null
    // entries fall back.
    if (submesh <= 0 || submesh > static_cast<int>(submeshMaterials_.size()) || !submeshMaterials_[static_cast<size_t>(submesh - 1)])
        return sharedMaterial();
    return submeshMaterials_[static_cast<size_t>(submesh - 1)];
}

} // namespace engine
