#pragma once
// An RGBA picture drawn by arithmetic: shapes are tests "is this point inside", averaged
// over a 4x4 grid inside every pixel so that edges come out smooth.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <stb_image_write.h>

namespace paint {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 1;
};

inline Rgba mix(Rgba x, Rgba y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
inline Rgba shade(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Coordinates are in 0..1 across the picture, y up.
using Shape = std::function<bool(float x, float y)>;
using Fill = std::function<Rgba(float x, float y)>;

class Image {
public:
    Image(int w, int h, Rgba background = {0, 0, 0, 0}) : w_(w), h_(h), px_(static_cast<size_t>(w * h), background) {}

    // Every pixel from a function of its centre.
    void fill(const Fill& f) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) at(x, y) = f((x + 0.5f) / w_, (y + 0.5f) / h_);
    }
    // Paints `colour` over the shape, by how much of each pixel it covers.
    void draw(const Shape& s, Rgba colour) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                int in = 0;
                for (int j = 0; j < 4; ++j)
                    for (int i = 0; i < 4; ++i) in += s((x + (i + 0.5f) / 4) / w_, (y + (j + 0.5f) / 4) / h_);
                if (in) over(at(x, y), colour, in / 16.0f);
            }
    }
    // Writes the picture, top row first as PNG wants it.
    bool save(const std::string& file) const {
        std::vector<uint8_t> bytes(static_cast<size_t>(w_ * h_ * 4));
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const Rgba& c = px_[static_cast<size_t>((h_ - 1 - y) * w_ + x)];
                uint8_t* o = &bytes[static_cast<size_t>((y * w_ + x) * 4)];
                const float v[4] = {c.r, c.g, c.b, c.a};
                for (int k = 0; k < 4; ++k) o[k] = static_cast<uint8_t>(std::lround(std::clamp(v[k], 0.0f, 1.0f) * 255));
            }
        return stbi_write_png(file.c_str(), w_, h_, 4, bytes.data(), w_ * 4) != 0;
    }

private:
    Rgba& at(int x, int y) { return px_[static_cast<size_t>(y * w_ + x)]; }
    static void over(Rgba& dst, Rgba src, float cover) {
        const float a = src.a * cover;
        const float outA = a + dst.a * (1 - a);
        if (outA <= 0) return;
        auto ch = [&](float s, float d) { return (s * a + d * dst.a * (1 - a)) / outA; };
        dst = {ch(src.r, dst.r), ch(src.g, dst.g), ch(src.b, dst.b), outA};
    }
    int w_, h_;
    std::vector<Rgba> px_;
};

// Shapes.
inline Shape circle(float cx, float cy, float r) {
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}
inline Shape ring(float cx, float cy, float r, float width) {
    return [=](float x, float y) {
        const float d = std::hypot(x - cx, y - cy);
        return d <= r && d >= r - width;
    };
}
inline Shape rect(float x0, float y0, float x1, float y1) {
    return [=](float x, float y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
}
inline Shape roundedRect(float x0, float y0, float x1, float y1, float r) {
    return [=](float x, float y) {
        const float qx = std::max({x0 + r - x, x - (x1 - r), 0.0f});
        const float qy = std::max({y0 + r - y, y - (y1 - r), 0.0f});
        return x >= x0 && x <= x1 && y >= y0 && y <= y1 && qx * qx + qy * qy <= r * r;
    };
}
// A thick line with round ends.
inline Shape line(float ax, float ay, float bx, float by, float width) {
    return [=](float x, float y) {
        const float dx = bx - ax, dy = by - ay;
        const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        const float px = ax + t * dx - x, py = ay + t * dy - y;
        return px * px + py * py <= width * width / 4;
    };
}
// Part of a ring between two angles (degrees, counter-clockwise from +x).
inline Shape arc(float cx, float cy, float r, float width, float fromDeg, float toDeg) {
    return [=](float x, float y) {
        const float d = std::hypot(x - cx, y - cy);
        if (d > r || d < r - width) return false;
        const float a = std::atan2(y - cy, x - cx) * 57.29578f;
        return a >= fromDeg && a <= toDeg;
    };
}
inline Shape polygon(std::vector<std::pair<float, float>> pts) {
    return [pts](float x, float y) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const auto [xi, yi] = pts[i];
            const auto [xj, yj] = pts[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    };
}
inline Shape unite(Shape a, Shape b) {
    return [a, b](float x, float y) { return a(x, y) || b(x, y); };
}
inline Shape cut(Shape a, Shape b) {
    return [a, b](float x, float y) { return a(x, y) && !b(x, y); };
}

// Smooth value noise in 0..1, the same for the same arguments on every machine.
inline float hash(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / 16777215.0f;
}
// Tiles with the given period (cells across the picture), so textures wrap seamlessly.
inline float noise(float x, float y, int cells, int seed) {
    const float fx = x * cells, fy = y * cells;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const float tx = fx - ix, ty = fy - iy;
    auto s = [](float t) { return t * t * (3 - 2 * t); };
    auto h = [&](int i, int j) { return hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed); };
    const float a = h(ix, iy) + (h(ix + 1, iy) - h(ix, iy)) * s(tx);
    const float b = h(ix, iy + 1) + (h(ix + 1, iy + 1) - h(ix, iy + 1)) * s(tx);
    return a + (b - a) * s(ty);
}

} // namespace paint
