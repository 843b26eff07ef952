#pragma once
// An RGBA8 image, from a PNG in the content or made by code. The renderer uploads it on
// first use and again whenever its version changes.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class ContentStore;

class Texture {
public:
    std::string path; // content path, or a name for textures made by code
    int width = 0, height = 0;
    std::vector<uint8_t> pixels; // rows bottom to top, 4 bytes a pixel
    bool repeat = true;
    bool smooth = true;

    void markChanged() { ++version_; }
    unsigned version() const { return version_; }

    // Decodes a PNG (or JPEG/TGA/BMP) from the content; empty with `error` set on failure.
    static bool load(const ContentStore& content, const std::string& relPath, Texture& out, std::string& error);
    static bool decode(const uint8_t* data, size_t size, Texture& out, std::string& error);

private:
    unsigned version_ = 1;
};

} // namespace engine
