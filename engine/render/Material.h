#pragma once
// How a surface looks: a colour times a main texture, lit by the sun and the ambient light
// (or unlit). Materials loaded from the content are shared by path: every renderer naming
// "Materials/bike1" draws the same Material, so changing its texture in the garage shows on
// the ride's bike too.
#include <memory>
#include <string>

#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

class Material {
public:
    std::string path; // content path of a shared material; empty for an own copy
    Vec4 color{1.0f};
    std::shared_ptr<Texture> mainTexture;
    Vec2 textureScale{1.0f};
    bool unlit = false;
    // 0 matte, 1 shiny: the strength of the sun's highlight. Matte unless a material file
    // says otherwise: the highlight is worked out per vertex, which suits small shiny parts
    // but would streak across a 100 m road.
    float glossiness = 0.0f;

    const std::shared_ptr<Texture>& texture() const { return mainTexture; }
    void setMainTexture(std::shared_ptr<Texture> t) { mainTexture = std::move(t); }
};

// Reads an asset field: null empties it, a path goes to `load(path, error)`, and anything
// else or a failed load is refused with `expected` or the loader's message.
template <class T, class Load>
void readAssetField(const Json& j, std::shared_ptr<T>& v, BuildContext& ctx, const std::string& p, const char* expected, Load&& load) {
    if (j.is_null()) { v.reset(); return; }
    if (!j.is_string()) ctx.fail(p, expected);
    std::string error;
    v = load(j.template get<std::string>(), error);
    if (!v) ctx.fail(p, error);
}

// Material files: {"color": [r, g, b(, a)], "mainTexture": "Textures/x.png",
// "textureScale": [u, v], "unlit": false, "glossiness": 0}.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static void read(const Json& j, std::shared_ptr<Material>& v, BuildContext& ctx, const std::string& p);
};

template <>
struct FieldCodec<std::shared_ptr<Texture>> {
    static void read(const Json& j, std::shared_ptr<Texture>& v, BuildContext& ctx, const std::string& p);
};

} // namespace engine
