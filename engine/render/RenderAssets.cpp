/*
 * Turns content names into shared drawing objects, each kind with its own cache keyed by the name
 * as asked for. A request checks its cache first, then loads or builds the object and stores it
 * only on success. Loading a material also loads its texture through the same cache, so materials
 * naming one image share it. Only texture failures are remembered; a failed mesh or material is
 * tried again on the next request.
 */
#include "engine/render/RenderAssets.h"

#include "engine/core/ContentError.h"
#include "engine/core/ContentStore.h"
#include "engine/core/JsonNumbers.h"
#include "engine/render/MeshFile.h"
#include "engine/render/Primitives.h"

namespace engine {

namespace {

std::string materialFile(std::string_view path) {
    std::string file(path);
    // The length test comes first because size() - 5 would wrap round on a shorter name.
    // "Materials/bike1" gains the suffix; a name already ending in it is kept.
    if (file.size() < 5 || file.compare(file.size() - 5, 5, ".json") != 0) file += ".json";
    return file;
}

bool readColor(const nlohmann::json& j, Vec4& out) {
    // Everything is checked before out is written, so a bad colour leaves it unchanged. Three
    // numbers mean an alpha of 1.
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    for (const auto& c : j)
        if (!isFloatNumber(c)) return false;
    out = Vec4(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f);
    return true;
}

} // namespace

const std::shared_ptr<Material>& RenderAssets::defaultMaterial() {
    // Made on first use and then shared, so a change to it shows on every renderer that falls back
    // to it.
    if (!default_) default_ = std::make_shared<Material>();
    return default_;
}

std::shared_ptr<Texture> RenderAssets::texture(std::string_view path, std::string& error) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second;
    // A missing image is looked for once, not every frame an interface element asks again.
    if (auto it = failedTextures_.find(path); it != failedTextures_.end()) {
        // Repeats the first failure's message, so later callers learn the same reason.
        error = it->second;
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    if (!Texture::load(content_, std::string(path), *t, error)) {
        failedTextures_.emplace(std::string(path), error);
        return nullptr;
    }
    textures_.emplace(std::string(path), t);
    return t;
}

std::shared_ptr<const Mesh> RenderAssets::mesh(std::string_view name, std::string& error) {
    if (auto it = meshes_.find(name); it != meshes_.end()) return it->second;
    auto m = std::make_shared<Mesh>();
    // A path names a mesh file of the content; a plain word a built-in shape.
    if (name.find('/') != std::string_view::npos) {
        if (!loadMeshFile(content_, name, *m, error)) return nullptr;
        meshes_.emplace(std::string(name), m);
        return m;
    }
    if (!buildPrimitive(name, *m)) {
        // Lists the valid names, so a misspelt word in content can be corrected from the message
        // alone.
        error = "no mesh \"" + std::string(name) + "\"; the built-in meshes are";
        for (std::string_view n : primitiveNames()) error += " " + std::string(n);
        return nullptr;
    }
    meshes_.emplace(std::string(name), m);
    return m;
}

std::shared_ptr<Material> RenderAssets::material(std::string_view path, std::string& error) {
    if (auto it = materials_.find(path); it != materials_.end()) return it->second;
    const std::string file = materialFile(path);
    const auto doc = content_.json(file, error, "no material file \"" + file + "\" in the content");
    if (!doc) return nullptr;
    // Puts file and key before the reason, as in "Materials/bike1.json: /color: expected ...", and
    // returns null so callers can report and leave in one statement.
    auto fail = [&](const std::string& key, const std::string& what) {
        error = file + ": /" + key + ": " + what;
        return nullptr;
    };
    if (!doc->is_object()) return fail("", "expected an object {\"color\": [r, g, b], \"mainTexture\": ...}");
    auto m = std::make_shared<Material>();
    m->path = std::string(path);
    for (auto it = doc->begin(); it != doc->end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        if (key == "color") {
            if (!readColor(v, m->color)) return fail(key, "expected a colour [r, g, b] or [r, g, b, a]");
        } else if (key == "mainTexture") {
            // An explicit null counts as leaving the key out.
            if (v.is_null()) continue;
            if (!v.is_string()) return fail(key, "expected the path of an image, such as \"Textures/bike1.png\"");
            std::string texError;
            m->mainTexture = texture(v.get<std::string>(), texError);
            if (!m->mainTexture) return fail(key, texError);
        } else if (key == "textureScale") {
            if (!v.is_array() || v.size() != 2 || !isFloatNumber(v[0]) || !isFloatNumber(v[1]))
                return fail(key, "expected two numbers [u, v]");
            m->textureScale = Vec2(v[0].get<float>(), v[1].get<float>());
        } else if (key == "unlit") {
            if (!v.is_boolean()) return fail(key, "expected true or false");
            m->unlit = v.get<bool>();
        } else if (key == "glossiness") {
            if (!isFloatNumber(v)) return fail(key, "expected a number from 0 to 1");
            m->glossiness = v.get<float>();
        } else {
            // An unknown key fails the whole material, so a typing mistake is reported instead of
            // quietly ignored.
            return fail(key, "unknown key; expected one of color, mainTexture, textureScale, unlit, glossiness");
        }
    }
    // Stored only after every key has passed, so no half-read material is ever shared.
    materials_.emplace(std::string(path), m);
    return m;
}

} // namespace engine
