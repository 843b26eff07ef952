#pragma once
// The menu's icons: white shapes on clear ground, tinted by the image that shows them.
#include "Image.h"

namespace paint {

constexpr Rgba white{1, 1, 1, 1};

inline Shape musicNote() {
    Shape heads = unite(circle(0.33f, 0.27f, 0.11f), circle(0.70f, 0.35f, 0.11f));
    Shape stems = unite(rect(0.40f, 0.27f, 0.46f, 0.8f), rect(0.77f, 0.35f, 0.83f, 0.88f));
    Shape beam = polygon({{0.40f, 0.72f}, {0.83f, 0.80f}, {0.83f, 0.90f}, {0.40f, 0.82f}});
    return unite(heads, unite(stems, beam));
}

inline Shape speaker() {
    return unite(rect(0.14f, 0.38f, 0.30f, 0.62f), polygon({{0.28f, 0.38f}, {0.52f, 0.2f}, {0.52f, 0.8f}, {0.28f, 0.62f}}));
}

inline Image musicIcon(bool on) {
    Image img(128, 128);
    img.draw(musicNote(), white);
    if (!on) {
        img.draw(line(0.15f, 0.15f, 0.85f, 0.85f, 0.08f), {0.9f, 0.2f, 0.2f, 1});
    }
    return img;
}

inline Image soundIcon(bool on) {
    Image img(128, 128);
    img.draw(speaker(), white);
    if (on) {
        img.draw(arc(0.52f, 0.5f, 0.22f, 0.06f, -45, 45), white);
        img.draw(arc(0.52f, 0.5f, 0.36f, 0.06f, -45, 45), white);
    } else {
        img.draw(line(0.62f, 0.36f, 0.86f, 0.64f, 0.07f), {0.9f, 0.2f, 0.2f, 1});
        img.draw(line(0.62f, 0.64f, 0.86f, 0.36f, 0.07f), {0.9f, 0.2f, 0.2f, 1});
    }
    return img;
}

inline Image lockIcon() {
    Image img(128, 128);
    img.draw(arc(0.5f, 0.55f, 0.22f, 0.08f, 0, 180), white);
    img.draw(rect(0.28f, 0.42f, 0.36f, 0.56f), white);
    img.draw(rect(0.64f, 0.42f, 0.72f, 0.56f), white);
    img.draw(cut(roundedRect(0.2f, 0.1f, 0.8f, 0.5f, 0.06f), unite(circle(0.5f, 0.33f, 0.06f), rect(0.48f, 0.18f, 0.52f, 0.32f))), white);
    return img;
}

inline Shape star(float cx, float cy, float outer, float inner) {
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = 1.5707963f + i * 0.6283185f;
        const float r = i % 2 ? inner : outer;
        pts.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
    }
    return polygon(pts);
}

inline Image coinIcon() {
    Image img(128, 128);
    const Rgba dark{0.8f, 0.55f, 0.06f, 1};
    img.draw(circle(0.5f, 0.5f, 0.46f), dark);
    img.draw(circle(0.5f, 0.5f, 0.39f), {1.0f, 0.8f, 0.2f, 1});
    img.draw(ring(0.5f, 0.5f, 0.34f, 0.03f), dark);
    img.draw(star(0.5f, 0.49f, 0.24f, 0.1f), dark);
    return img;
}

// A rounded plate for buttons and panels, white so the image's colour tints it.
inline Image plate() {
    Image img(128, 128);
    img.draw(roundedRect(0.02f, 0.02f, 0.98f, 0.98f, 0.22f), {1, 1, 1, 0.35f});
    img.draw(roundedRect(0.05f, 0.05f, 0.95f, 0.95f, 0.2f), white);
    img.draw(roundedRect(0.08f, 0.5f, 0.92f, 0.92f, 0.17f), {1, 1, 1, 0.25f});
    return img;
}

inline Image arrowIcon(bool right) {
    Image img(128, 128);
    const float s = right ? 1.0f : -1.0f;
    auto px = [s](float x) { return 0.5f + s * (x - 0.5f); };
    img.draw(polygon({{px(0.3f), 0.15f}, {px(0.78f), 0.5f}, {px(0.3f), 0.85f}, {px(0.3f), 0.65f}, {px(0.5f), 0.5f}, {px(0.3f), 0.35f}}), white);
    return img;
}

// The HUD's pointer to the next gate: an arrow pointing up, white with a dark rim so it
// reads over snow as well as over dark ground; the image's colour tints the white.
inline Image pointerIcon() {
    Image img(128, 128);
    const std::vector<std::pair<float, float>> arrow = {{0.5f, 0.94f}, {0.88f, 0.5f}, {0.64f, 0.5f}, {0.64f, 0.08f},
                                                        {0.36f, 0.08f}, {0.36f, 0.5f}, {0.12f, 0.5f}};
    std::vector<std::pair<float, float>> inner;
    for (auto [x, y] : arrow) inner.emplace_back(0.5f + (x - 0.5f) * 0.8f, 0.52f + (y - 0.52f) * 0.8f);
    img.draw(polygon(arrow), {0.05f, 0.06f, 0.1f, 0.9f});
    img.draw(polygon(inner), white);
    return img;
}

// The mark of a cleared level: a tick in a round badge.
inline Image checkIcon() {
    Image img(128, 128);
    img.draw(circle(0.5f, 0.5f, 0.46f), {0.12f, 0.62f, 0.3f, 1});
    img.draw(unite(line(0.27f, 0.52f, 0.44f, 0.33f, 0.11f), line(0.44f, 0.33f, 0.75f, 0.7f, 0.11f)), white);
    return img;
}

// The passenger errand's fill circle: a thick ring that the image fills part-way round, and
// the disc behind it.
inline Image fillRing() {
    Image img(128, 128);
    img.draw(ring(0.5f, 0.5f, 0.4f, 0.16f), white);
    return img;
}

inline Image disc() {
    Image img(128, 128);
    img.draw(circle(0.5f, 0.5f, 0.49f), white);
    return img;
}

} // namespace paint
