#pragma once
// Internal to engine/render: only its own files include this.
// Batched 2D drawing in screen pixels (origin bottom left): rectangles and fans of one
// texture at a time, sent to GL when the texture changes or the frame ends.
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Gl.h"
#include "engine/render/GlShader.h"

namespace engine {

class Painter2D {
public:
    Painter2D() = default;
    ~Painter2D();
    Painter2D(const Painter2D&) = delete;
    Painter2D& operator=(const Painter2D&) = delete;

    bool init(bool gles, std::string& error);
    void begin(int width, int height);
    // `coverage`: the texture's red channel is the alpha (glyphs).
    void rect(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Vec4& color, GLuint texture, bool coverage = false);
    // A fan round points[0].
    void fan(const Vec2* points, const Vec2* uvs, int count, const Vec4& color, GLuint texture);
    // Returns the number of draw calls made.
    int end();

private:
    void use(GLuint texture, bool coverage);
    void vertex(Vec2 p, Vec2 uv, const Vec4& c);
    void flush();

    GlShader shader_;
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<float> vertices_;
    GLuint texture_ = 0;
    bool coverage_ = false;
    int drawCalls_ = 0;
    GLint uCoverage_ = -1;
};

} // namespace engine
