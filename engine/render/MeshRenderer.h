#pragma once
// Draws a mesh with a material at its object's placement.
//   {"type": "MeshRenderer", "mesh": "cylinder", "material": "Materials/bike1"}
//   {"type": "MeshRenderer", "mesh": "box", "color": [0.8, 0.1, 0.1]}   (an own material)
// sharedMaterial() is the material as loaded, shared by every renderer naming the same path;
// material() gives this renderer its own copy on first use, so changing it (a wheel turning
// green under power) leaves the others alone.
#include <memory>
#include <optional>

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

private:
    void onAwake() override;
    std::shared_ptr<Material> shared_;
    std::shared_ptr<Material> own_;
    std::optional<Vec4> inlineColor_;
};

// The rider figure's parts sit rigidly under its bones for now, so a skinned renderer draws
// as a plain one; the name lets content and the game say what the part is.
class SkinnedMeshRenderer : public MeshRenderer {};

template <>
struct FieldCodec<std::shared_ptr<const Mesh>> {
    static void read(const Json& j, std::shared_ptr<const Mesh>& v, BuildContext& ctx, const std::string& p);
};

} // namespace engine
