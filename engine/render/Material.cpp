/*
 * Reads material and texture fields by giving readAssetField a loader backed by the engine's
 * render assets, so null, wrong types and failed loads are handled alike for both.
 */
#include "engine/render/Material.h"

#include "engine/runtime/Engine.h"
#include "engine/render/RenderAssets.h"

namespace engine {

void FieldCodec<std::shared_ptr<Material>>::read(const Json& j, std::shared_ptr<Material>& v, BuildContext& ctx,
                                                  const std::string& p) {
    // The lambda borrows ctx by reference, which works because readAssetField calls it before
    // returning and keeps no copy.
    readAssetField(j, v, ctx, p, "expected the path of a material, such as \"Materials/bike1\"",
                   [&](const std::string& path, std::string& error) { return ctx.engine().renderAssets().material(path, error); });
}

void FieldCodec<std::shared_ptr<Texture>>::read(const Json& j, std::shared_ptr<Texture>& v, BuildContext& ctx,
                                                 const std::string& p) {
    readAssetField(j, v, ctx, p, "expected the path of an image, such as \"Textures/skin1.png\"",
                   [&](const std::string& path, std::string& error) { return ctx.engine().renderAssets().texture(path, error); });
}

} // namespace engine
