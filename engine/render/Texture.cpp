#include "engine/render/Texture.h"

#include <stb_image.h>

#include <cstring>

#include "engine/core/ContentStore.h"

namespace engine {

bool Texture::decode(const uint8_t* data, size_t size, Texture& out, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // GL wants the bottom row first.
    stbi_set_flip_vertically_on_load_thread(1);
    stbi_uc* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!px) {
        error = std::string("not a readable image (") + stbi_failure_reason() + ")";
        return false;
    }
    out.width = w;
    out.height = h;
    out.pixels.assign(px, px + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(px);
    out.markChanged();
    return true;
}

bool Texture::load(const ContentStore& content, const std::string& relPath, Texture& out, std::string& error) {
    auto bytes = content.bytes(relPath);
    if (!bytes) {
        error = "no image file \"" + relPath + "\" in the content";
        return false;
    }
    out.path = relPath;
    if (!decode(bytes->data(), bytes->size(), out, error)) {
        error = relPath + ": " + error;
        return false;
    }
    return true;
}

} // namespace engine
