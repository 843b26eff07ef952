#pragma once
// Draws a mesh with a material at its object's placement.
//   {"type": "MeshRenderer", "mesh": "cylinder", "material": "Materials/bike1"}
//   {"type": "MeshRenderer", "mesh": "box", "color": [0.8, 0.1, 0.1]}   (an own material)
//   {"type": "MeshRenderer", "mesh": "Meshes/x", "materials": ["Materials/a", "Materials/b"]}
//   (one material per submesh; the first is the renderer's material)
// sharedMaterial() is the material as loaded, shared by every renderer naming the same path;
// material() gives this renderer its own copy on first use, so changing it (a wheel turning
// green under power) leaves the others alone.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
public:
    std::shared_ptr<const Mesh> mesh;
    bool castShadows = true;
    bool receiveShadows = true;

    const std::shared_ptr<Material>& sharedMaterial() const;
    void setSharedMaterial(std::shared_ptr<Material> m);
    Material& material();
    // An inline colour: this renderer gets its own material of that colour.
    void setColor(Vec4 c);
    // One material per submesh, the first being sharedMaterial(); submeshes beyond the list
    // are drawn with the first.
    void setMaterials(std::vector<std::shared_ptr<Material>> materials);
    const std::shared_ptr<Material>& submeshMaterial(int submesh) const;

    // Skinned renderers answer themselves; a plain one nothing.
    virtual class SkinnedMeshRenderer* asSkinned() { return nullptr; }

private:
    void onAwake() override;
    std::shared_ptr<Material> shared_;
    std::shared_ptr<Material> own_;
    std::optional<Vec4> inlineColor_;
    std::vector<std::shared_ptr<Material>> submeshMaterials_; // from the second submesh on
};

template <>
struct FieldCodec<std::shared_ptr<const Mesh>> {
    static void read(const Json& j, std::shared_ptr<const Mesh>& v, BuildContext& ctx, const std::string& p);
};

} // namespace engine
