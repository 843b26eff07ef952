#include "engine/render/Material.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderAssets.h"

namespace engine {

void FieldCodec<std::shared_ptr<Material>>::read(const Json& j, std::shared_ptr<Material>& v, BuildContext& ctx,
                                                  const std::string& p) {
    if (j.is_null()) { v.reset(); return; }
    if (!j.is_string()) ctx.fail(p, "expected the path of a material, such as \"Materials/bike1\"");
    std::string error;
    v = ctx.engine().renderAssets().material(j.get<std::string>(), error);
    if (!v) ctx.fail(p, error);
}

void FieldCodec<std::shared_ptr<Texture>>::read(const Json& j, std::shared_ptr<Texture>& v, BuildContext& ctx,
                                                 const std::string& p) {
    if (j.is_null()) { v.reset(); return; }
    if (!j.is_string()) ctx.fail(p, "expected the path of an image, such as \"Textures/skin1.png\"");
    std::string error;
    v = ctx.engine().renderAssets().texture(j.get<std::string>(), error);
    if (!v) ctx.fail(p, error);
}

} // namespace engine
