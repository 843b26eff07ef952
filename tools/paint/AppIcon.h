#pragma once
// The game's application icon: a red bicycle riding past a low sun on an evening sky, with
// speed lines behind it, on a rounded square. Small sizes get thicker strokes so that the
// bike still reads at 16 pixels.
#include "Image.h"

namespace paint {

inline Image appIcon(int size) {
    Image img(size, size);
    const float k = size <= 24 ? 1.6f : size <= 48 ? 1.25f : 1.0f; // stroke weight
    const Shape tile = roundedRect(0.03f, 0.03f, 0.97f, 0.97f, 0.2f);
    // The sky, top warm to bottom deep, in bands.
    const Rgba top{1.0f, 0.62f, 0.22f, 1}, bottom{0.24f, 0.16f, 0.5f, 1};
    constexpr int bands = 48;
    for (int i = 0; i < bands; ++i) {
        const float y0 = static_cast<float>(i) / bands, y1 = static_cast<float>(i + 1) / bands + 0.002f;
        img.draw([=](float x, float y) { return tile(x, y) && y >= y0 && y < y1; }, mix(bottom, top, (i + 0.5f) / bands));
    }
    img.draw([=](float x, float y) { return tile(x, y) && circle(0.56f, 0.5f, 0.25f)(x, y); }, {1.0f, 0.9f, 0.55f, 0.85f});
    // The road.
    img.draw([=](float x, float y) { return tile(x, y) && y < 0.2f; }, {0.12f, 0.12f, 0.18f, 1});
    img.draw(rect(0.1f, 0.105f, 0.9f, 0.105f + 0.018f * k), {1, 0.85f, 0.3f, 0.9f});
    // The bike.
    const Rgba tyre{0.08f, 0.09f, 0.16f, 1}, frame{0.88f, 0.12f, 0.16f, 1}, chrome{0.95f, 0.95f, 0.98f, 1};
    const float wr = 0.16f, wy = 0.2f + wr;
    const float rx = 0.3f, fx = 0.75f;
    for (float cx : {rx, fx}) {
        img.draw(ring(cx, wy, wr, 0.05f * k), tyre);
        img.draw(ring(cx, wy, wr - 0.05f * k, 0.012f * k), chrome);
        img.draw(circle(cx, wy, 0.025f * k), chrome);
    }
    const float bbx = 0.5f, bby = wy + 0.01f;
    const float seatx = 0.44f, seaty = 0.62f, headx = 0.7f, heady = 0.62f;
    const float w = 0.05f * k;
    img.draw(line(rx, wy, bbx, bby, w), frame);
    img.draw(line(rx, wy, seatx, seaty, w), frame);
    img.draw(line(bbx, bby, seatx - 0.01f, seaty + 0.02f, w), frame);
    img.draw(line(seatx, seaty, headx, heady, w), frame);
    img.draw(line(bbx, bby, headx, heady - 0.02f, w), frame);
    img.draw(line(headx, heady + 0.03f, fx, wy, w * 0.9f), chrome);
    img.draw(line(headx - 0.01f, heady + 0.04f, headx + 0.06f, heady + 0.08f, w * 0.9f), tyre);
    img.draw(line(seatx - 0.07f, seaty + 0.05f, seatx + 0.03f, seaty + 0.05f, w * 1.1f), tyre);
    img.draw(circle(bbx, bby, 0.035f * k), chrome);
    // Speed lines.
    const Rgba streak{1, 1, 1, 0.85f};
    img.draw(line(0.07f, 0.62f, 0.2f, 0.62f, 0.035f * k), streak);
    img.draw(line(0.05f, 0.5f, 0.14f, 0.5f, 0.035f * k), streak);
    img.draw(line(0.08f, 0.38f, 0.12f, 0.38f, 0.035f * k), streak);
    return img;
}

} // namespace paint
