/*
 * Turns encoded image bytes into rows of four-channel pixels, from memory through decode or from a
 * content path through load, which fetches the bytes and leaves the rest to decode.
 */
#include "engine/render/Texture.h"

#include <stb_image.h>

#include <cstring>

#include "engine/core/ContentStore.h"

namespace engine {

bool Texture::decode(const uint8_t* data, size_t size, Texture& out, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The last argument asks for four channels whatever the file holds, so a row is w * 4 bytes
    // below; channels gets the file's own count and goes unused.
    stbi_uc* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!px) {
        error = std::string("not a readable image (") + stbi_failure_reason() + ")";
        return false;
    }
    out.width = w;
    out.height = h;
    // GL wants the bottom row first. (stb's own flip switch would stay on for every later
    // load in the thread, whoever makes it.)
    const size_t row = static_cast<size_t>(w) * 4;
    out.pixels.resize(row * static_cast<size_t>(h));
    // With h = 3, source row 0 lands in row 2, row 1 stays in place and row 2 lands in row 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(&out.pixels[static_cast<size_t>(h - 1 - y) * row], px + static_cast<size_t>(y) * row, row);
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
