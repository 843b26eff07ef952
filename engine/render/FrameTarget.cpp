/*
 * Chooses where the 3D view is drawn and brings it to the window. A frame calls begin(), draws,
 * then calls finish(): begin() picks the window or an own framebuffer and notes the choice in
 * own_, and finish() resolves and stretches the picture only when own_ is set. The own buffers are
 * kept between frames and made again when their size or sample count changes. A GL context must be
 * current for these calls and for the destructor.
 */
#include "engine/render/FrameTarget.h"

#include <algorithm>
#include <cmath>

namespace engine {

FrameTarget::~FrameTarget() { release(); }

void FrameTarget::release() {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteFramebuffers(1, &resolveFbo_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
    glDeleteRenderbuffers(1, &resolveColor_);
    // Zeroed names make begin() build the buffers anew, and GL ignores the deletion of name 0, so
    // release() may run twice.
    fbo_ = resolveFbo_ = color_ = depth_ = resolveColor_ = 0;
}

void FrameTarget::begin(int windowWidth, int windowHeight, float scale, int samples) {
    windowWidth_ = windowWidth;
    windowHeight_ = windowHeight;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = std::clamp(samples, 0, static_cast<int>(maxSamples));
    const int w = std::max(1, static_cast<int>(std::lround(windowWidth * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(windowHeight * scale)));
    // A window of 1280 x 720 at scale 0.75 gives 960 x 540 and so needs a framebuffer of its own;
    // at scale 1 without samples the window itself serves.
    own_ = samples > 0 || w != windowWidth || h != windowHeight;
    if (!own_) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        width_ = w;
        height_ = h;
        glViewport(0, 0, w, h);
        return;
    }
    if (!fbo_ || w != width_ || h != height_ || samples != samples_) {
        release();
        width_ = w;
        height_ = h;
        samples_ = samples;
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &color_);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        // With 0 samples this makes plain storage, so a view that is only scaled takes the same
        // path.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        if (samples > 0) {
            // Multisampled pixels resolve into a plain buffer first: a resolve may not scale.
            glGenFramebuffers(1, &resolveFbo_);
            glGenRenderbuffers(1, &resolveColor_);
            glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

void FrameTarget::finish() {
    if (own_) {
        GLuint source = fbo_;
        if (samples_ > 0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
            glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            source = resolveFbo_;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Only colour is copied: the depth of the 3D view does not reach the window. Equal sizes
        // copy pixel for pixel; different ones are filtered.
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth_, windowHeight_, GL_COLOR_BUFFER_BIT,
                          width_ == windowWidth_ && height_ == windowHeight_ ? GL_NEAREST : GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth_, windowHeight_);
}

} // namespace engine
