#pragma once
// Bike paints and rider jerseys. They wrap at their edges, because the renderer repeats
// them along the frame tubes and round the rider's body.
#include "Image.h"

namespace paint {

// A plain factory paint with a soft lighter band: the look a bike has before any skin.
inline Image plainPaint(Rgba base) {
    Image img(128, 128);
    img.fill([=](float x, float y) {
        const float band = 0.5f + 0.5f * std::cos((y - 0.35f) * 6.2831853f);
        return mix(base, mix(base, Rgba{1, 1, 1, 1}, 0.35f), band * band * band);
    });
    return img;
}

// Orange to magenta with white pinstripes.
inline Image sunsetSkin() {
    Image img(256, 256);
    const Rgba low{1.0f, 0.55f, 0.1f, 1}, high{0.85f, 0.1f, 0.55f, 1};
    img.fill([=](float x, float y) {
        const float t = 0.5f - 0.5f * std::cos(y * 6.2831853f);
        Rgba c = mix(low, high, t);
        if (std::fmod(x * 8.0f, 1.0f) < 0.06f) c = mix(c, Rgba{1, 1, 1, 1}, 0.8f);
        return c;
    });
    return img;
}

// Deep blue with two white racing stripes.
inline Image stripesSkin() {
    Image img(256, 256, {0.08f, 0.2f, 0.62f, 1});
    img.draw(rect(0.30f, 0, 0.42f, 1), {0.96f, 0.96f, 0.98f, 1});
    img.draw(rect(0.58f, 0, 0.70f, 1), {0.96f, 0.96f, 0.98f, 1});
    img.draw(rect(0.47f, 0, 0.53f, 1), {0.9f, 0.1f, 0.12f, 1});
    return img;
}

// Woodland camouflage from layered noise.
inline Image camoSkin() {
    Image img(256, 256);
    const Rgba tones[] = {{0.33f, 0.38f, 0.2f, 1}, {0.45f, 0.36f, 0.22f, 1}, {0.16f, 0.2f, 0.12f, 1}, {0.6f, 0.58f, 0.42f, 1}};
    img.fill([&](float x, float y) {
        const float n = 0.65f * noise(x, y, 6, 11) + 0.35f * noise(x, y, 16, 12);
        const int k = n < 0.38f ? 0 : n < 0.5f ? 1 : n < 0.62f ? 2 : 3;
        return tones[k];
    });
    return img;
}

// Black and yellow chequers.
inline Image checkerSkin() {
    Image img(256, 256);
    img.fill([](float x, float y) {
        const bool odd = (static_cast<int>(x * 8) + static_cast<int>(y * 8)) % 2;
        return odd ? Rgba{0.08f, 0.08f, 0.08f, 1} : Rgba{1.0f, 0.82f, 0.1f, 1};
    });
    return img;
}

// A dark woven look with a green glint.
inline Image carbonSkin() {
    Image img(256, 256);
    img.fill([](float x, float y) {
        const int cx = static_cast<int>(x * 32), cy = static_cast<int>(y * 32);
        const bool along = (cx / 2 + cy / 2) % 2;
        const float f = along ? std::fmod(x * 32, 2.0f) / 2 : std::fmod(y * 32, 2.0f) / 2;
        const float v = 0.1f + 0.12f * std::sin(f * 3.14159f);
        return Rgba{v, v + 0.03f, v, 1};
    });
    img.draw(rect(0, 0.46f, 1, 0.54f), {0.2f, 0.85f, 0.35f, 0.9f});
    return img;
}

// Jerseys: a body colour, a chest band and a trim.
inline Image jersey(Rgba body, Rgba band, Rgba trim, int pattern) {
    Image img(256, 256, body);
    switch (pattern) {
    case 0: // chest band
        img.draw(rect(0, 0.55f, 1, 0.7f), band);
        img.draw(rect(0, 0.53f, 1, 0.55f), trim);
        img.draw(rect(0, 0.7f, 1, 0.72f), trim);
        break;
    case 1: // hoops
        for (int i = 0; i < 6; ++i) img.draw(rect(0, i / 6.0f, 1, i / 6.0f + 1 / 12.0f), band);
        break;
    default: // side panels and dots
        img.draw(rect(0, 0, 0.12f, 1), band);
        img.draw(rect(0.88f, 0, 1, 1), band);
        for (int j = 0; j < 6; ++j)
            for (int i = 0; i < 5; ++i) img.draw(circle(0.22f + i * 0.14f, 0.08f + j * 0.17f, 0.035f), trim);
        break;
    }
    return img;
}

} // namespace paint
