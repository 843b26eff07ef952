#pragma once
// The drawing assets, loaded once by content path and shared for the life of the engine:
// materials ("Materials/bike1" -> Materials/bike1.json), textures ("Textures/sky.png") and
// meshes (built-in names, or mesh files: "Meshes/remy" -> Meshes/remy.json). They outlive
// scenes on purpose: a material changed in the menu scene is the one the ride draws.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {

class ContentStore;

class RenderAssets {
public:
    explicit RenderAssets(ContentStore& content) : content_(content) {}

    // nullptr with `error` set (naming the file and field) when the asset cannot be had.
    std::shared_ptr<Material> material(std::string_view path, std::string& error);
    std::shared_ptr<Texture> texture(std::string_view path, std::string& error);
    std::shared_ptr<const Mesh> mesh(std::string_view name, std::string& error);

    // The plain white material of renderers that name none.
    const std::shared_ptr<Material>& defaultMaterial();

private:
    ContentStore& content_;
    std::map<std::string, std::shared_ptr<Material>, std::less<>> materials_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    std::map<std::string, std::string, std::less<>> failedTextures_;
    std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> meshes_;
    std::shared_ptr<Material> default_;
};

} // namespace engine
