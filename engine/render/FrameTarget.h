#pragma once
// Internal to engine/render: only its own files include this.
// Where the 3D view is drawn: straight into the window when it is drawn at full size without
// multisampling, otherwise into a framebuffer of its own (scaled, multisampled) that is then
// resolved and stretched onto the window before the interface goes on top.
#include "engine/render/Gl.h"

namespace engine {

class FrameTarget {
public:
    FrameTarget() = default;
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    // Binds the framebuffer to draw the 3D view into and sets the viewport.
    void begin(int windowWidth, int windowHeight, float scale, int samples);
    // Brings the 3D view onto the window's framebuffer (bound afterwards, full viewport).
    void finish();
    int width() const { return width_; }
    int height() const { return height_; }

private:
    void release();
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    GLuint resolveFbo_ = 0, resolveColor_ = 0;
    int width_ = 0, height_ = 0, samples_ = 0;
    int windowWidth_ = 0, windowHeight_ = 0;
    bool own_ = false;
};

} // namespace engine
