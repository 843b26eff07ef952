#pragma once
// Internal to engine/render: only its own files include this.
// A linked GL program from vertex and fragment sources written in the common subset of
// GLSL 3.30 core and GLSL ES 3.00; the version line is added for the running context.
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/Gl.h"

namespace engine {

class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // False with `error` holding the compiler's log. `defines` are "#define X" lines that
    // pick a variant of the sources.
    bool build(std::string_view vertex, std::string_view fragment, bool gles, std::string& error,
               std::string_view defines = {});
    void use() const { glUseProgram(program_); }
    GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }
    GLuint id() const { return program_; }

    static void set(GLint loc, float v) { glUniform1f(loc, v); }
    static void set(GLint loc, int v) { glUniform1i(loc, v); }
    static void set(GLint loc, const Vec2& v) { glUniform2f(loc, v.x, v.y); }
    static void set(GLint loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }
    static void set(GLint loc, const Vec4& v) { glUniform4f(loc, v.x, v.y, v.z, v.w); }
    static void set(GLint loc, const Mat4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]); }
    static void set(GLint loc, const glm::mat3& m) { glUniformMatrix3fv(loc, 1, GL_FALSE, &m[0][0]); }
    static void set(GLint loc, const Mat4* m, int count) { glUniformMatrix4fv(loc, count, GL_FALSE, &m[0][0][0]); }

private:
    GLuint program_ = 0;
};

} // namespace engine
