/*
 * Collects coloured, textured triangles in a CPU array and sends them to GL in as few draws as
 * their order allows. init() must succeed once before any frame; each frame is then begin(), any
 * number of shapes, and end(). Shapes pass through use(), which flushes the pending batch when the
 * texture or coverage mode changes, so later shapes still blend over earlier ones.
 */
#include "engine/render/Painter2D.h"

#include "engine/render/Shaders.h"

namespace engine {

namespace {
constexpr int kFloats = 8; // x, y, u, v, r, g, b, a
}

Painter2D::~Painter2D() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
}

bool Painter2D::init(bool gles, std::string& error) {
    if (!shader_.build(shaders::screenVertex, shaders::screenFragment, gles, error)) return false;
    uCoverage_ = shader_.uniform("uCoverage");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    // A vertex is 8 floats, 32 bytes: position at byte 0, uv at 8, colour at 16. This must match
    // the order vertex() writes.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, kFloats * sizeof(float), nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kFloats * sizeof(float), reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, kFloats * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
    vertices_.reserve(4096);
    return true;
}

void Painter2D::begin(int width, int height) {
    drawCalls_ = 0;
    vertices_.clear();
    texture_ = 0;
    // The program has to be current before its uniforms are set.
    shader_.use();
    GlShader::set(shader_.uniform("uScreen"), Vec2(static_cast<float>(width), static_cast<float>(height)));
    GlShader::set(shader_.uniform("uTex"), 0);
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha gets its own factors so an opaque target stays opaque: at source alpha 0.5 it becomes
    // 0.5 + 1 x 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
}

void Painter2D::use(GLuint texture, bool coverage) {
    if (texture == texture_ && coverage == coverage_) return;
    // Flush first: the queued vertices belong to the old texture and mode, which flush() reads
    // from the fields.
    flush();
    texture_ = texture;
    coverage_ = coverage;
}

void Painter2D::vertex(Vec2 p, Vec2 uv, const Vec4& c) {
    vertices_.insert(vertices_.end(), {p.x, p.y, uv.x, uv.y, c.x, c.y, c.z, c.w});
}

void Painter2D::rect(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Vec4& color, GLuint texture, bool coverage) {
    // Invisible or empty rectangles leave before use(), so they never split a batch.
    if (color.w <= 0.0f || max.x <= min.x || max.y <= min.y) return;
    use(texture, coverage);
    vertex(min, uvMin, color);
    vertex({max.x, min.y}, {uvMax.x, uvMin.y}, color);
    vertex(max, uvMax, color);
    vertex(min, uvMin, color);
    vertex(max, uvMax, color);
    vertex({min.x, max.y}, {uvMin.x, uvMax.y}, color);
}

void Painter2D::fan(const Vec2* points, const Vec2* uvs, int count, const Vec4& color, GLuint texture) {
    if (color.w <= 0.0f || count < 3) return;
    use(texture, false);
    // Makes count - 2 triangles: four points give 0-1-2 and 0-2-3. Separate triangles let fans
    // share a batch with rectangles.
    for (int i = 1; i + 1 < count; ++i) {
        vertex(points[0], uvs[0], color);
        vertex(points[i], uvs[i], color);
        vertex(points[i + 1], uvs[i + 1], color);
    }
}

void Painter2D::flush() {
    if (vertices_.empty()) return;
    glBindTexture(GL_TEXTURE_2D, texture_);
    GlShader::set(uCoverage_, coverage_ ? 1.0f : 0.0f);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size() / kFloats));
    ++drawCalls_;
    // Clearing keeps the capacity, so later batches reuse the memory.
    vertices_.clear();
}

int Painter2D::end() {
    flush();
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    return drawCalls_;
}

} // namespace engine
