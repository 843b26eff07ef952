#pragma once
// The root of an interface tree drawn over the 3D view. It fills the screen and scales its
// elements from a reference resolution, so a layout made for 1280x720 follows any window.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Object;

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component {
public:
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1280.0f, 720.0f};
    // 0 follows the width, 1 the height, between blends them (on a log scale, so that
    // doubling one side and halving the other keeps the scale).
    float matchWidthOrHeight = 0.5f;
    // Instead, the smaller of the two sides' scales: the whole reference area stays on screen
    // (a wide panel on a 4:3 screen), with room to spare along the other side.
    bool expand = false;
    float scaleFactor = 1.0f; // for ConstantPixelSize
    // Higher sort orders draw over lower ones and take the pointer first.
    int sortOrder = 0;
    // Keys and the gamepad may move the menus' focus over this canvas's buttons. A ride's
    // HUD says no: there the arrows and Space steer and jump.
    bool navigation = true;
    // The camera the canvas is drawn for; empty draws over the whole screen.
    Handle<Object> renderCamera;

    // Pixels per canvas unit on the current screen.
    float scale() const;
    // Pixels per canvas unit on a screen of that size.
    float scaleFor(int screenWidth, int screenHeight) const;
    // A canvas under another canvas's element lays out like an element; only a root canvas
    // fills the screen.
    bool isRootCanvas() const;
};

// The outermost canvas above (or on) an object; nullptr outside any canvas.
Canvas* rootCanvasOf(const Object& object);

} // namespace engine
