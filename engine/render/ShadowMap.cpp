#include "engine/render/ShadowMap.h"

#include <algorithm>
#include <cmath>

namespace engine {

ShadowMap::~ShadowMap() {
    drop(live_);
    drop(still_);
}

Mat4 ShadowMap::fit(const Vec3& lightDir, const Vec3& center, float radius, int size) {
    const Vec3 dir = glm::normalize(lightDir);
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Quat rot = lookRotation(dir, up);
    // The same z mirror as the cameras: GL looks down its -z.
    const Mat4 turn = glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::mat4_cast(glm::inverse(rot));
    Vec3 c = Vec3(turn * Vec4(center, 1.0f));
    const float texel = 2.0f * radius / static_cast<float>(size > 0 ? size : 1024);
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const float back = radius * 2.0f;
    const Mat4 view = glm::translate(Mat4(1.0f), Vec3(-c.x, -c.y, -c.z - back)) * turn;
    const Mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.0f, back * 2.0f);
    return proj * view;
}

void TexelRect::add(const TexelRect& r) {
    if (r.empty()) return;
    if (empty()) {
        *this = r;
        return;
    }
    x0 = std::min(x0, r.x0);
    y0 = std::min(y0, r.y0);
    x1 = std::max(x1, r.x1);
    y1 = std::max(y1, r.y1);
}

TexelRect ShadowMap::texelsUnder(const Mat4& lightViewProj, const Vec4& sphere) const {
    // The box is orthographic: x and y of its clip space are linear in the world, so the
    // sphere's extent along each is its centre's plus or minus its radius. Two texels more
    // each side hold the rasteriser's rounding.
    int lo[2], hi[2];
    for (int row = 0; row < 2; ++row) {
        const Vec3 axis(lightViewProj[0][row], lightViewProj[1][row], lightViewProj[2][row]);
        const float at = glm::dot(axis, Vec3(sphere)) + lightViewProj[3][row];
        const float reach = sphere.w * glm::length(axis);
        const float half = static_cast<float>(size_) * 0.5f;
        lo[row] = std::clamp(static_cast<int>(std::floor((at - reach + 1.0f) * half)) - 2, 0, size_);
        hi[row] = std::clamp(static_cast<int>(std::ceil((at + reach + 1.0f) * half)) + 2, 0, size_);
    }
    return {lo[0], lo[1], hi[0], hi[1]};
}

void ShadowMap::drop(Target& t) {
    glDeleteFramebuffers(1, &t.fbo);
    glDeleteTextures(1, &t.texture);
    t = {};
}

void ShadowMap::make(Target& t) {
    glGenTextures(1, &t.texture);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    // 16 bits a texel: half of what 24 take in the driver (Mesa pads them to 32), and finer
    // than the depth bias the lit shader compares with, over the light box's depth.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size_, size_, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.texture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
}

void ShadowMap::beginStill(int size) {
    if (size != size_ || !live_.fbo) {
        drop(live_);
        drop(still_);
        size_ = size;
        make(live_);
        make(still_);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, still_.fbo);
    glViewport(0, 0, size_, size_);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::begin(int size) {
    beginStill(size);
    glBindFramebuffer(GL_FRAMEBUFFER, live_.fbo);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::beginFromStill() { beginFromStill(TexelRect{0, 0, size_, size_}); }

void ShadowMap::beginFromStill(const TexelRect& moved) {
    if (!moved.empty()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, still_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, live_.fbo);
        glBlitFramebuffer(moved.x0, moved.y0, moved.x1, moved.y1, moved.x0, moved.y0, moved.x1, moved.y1,
                          GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, live_.fbo);
    glViewport(0, 0, size_, size_);
}

} // namespace engine
