/*
 * Turns GLSL bodies into a linked program. build() compiles the vertex stage, then the fragment
 * stage, each behind a shared preamble, fixes the attribute slots and links. Any failure releases
 * what was made so far, puts the GL log in the caller's error string and returns false.
 */
#include "engine/render/GlShader.h"

#include <vector>

namespace engine {

namespace {

// The compiler's or linker's log of a shader or program.
template <class GetIv, class GetLog>
std::string infoLog(GLuint id, GetIv getIv, GetLog getLog) {
    GLint len = 0;
    getIv(id, GL_INFO_LOG_LENGTH, &len);
    // The extra zeroed byte keeps the text terminated, and gives an empty string when the log
    // length is 0.
    std::vector<char> log(static_cast<size_t>(len) + 1);
    getLog(id, len, nullptr, log.data());
    return log.data();
}

GLuint compile(GLenum kind, std::string_view body, bool gles, std::string_view defines, std::string& error) {
    // The version line must come first, so the defines go after it and before the body. GLSL ES
    // has no default precision for fragment floats or shadow samplers, hence the precision lines.
    const std::string source = std::string(gles ? "#version 300 es\n" : "#version 330 core\n") +
                               "precision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n" +
                               std::string(defines) + std::string(body);
    const char* text = source.c_str();
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " +
                infoLog(s, glGetShaderiv, glGetShaderInfoLog);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

GlShader::~GlShader() {
    if (program_) glDeleteProgram(program_);
}

bool GlShader::build(std::string_view vertex, std::string_view fragment, bool gles, std::string& error,
                     std::string_view defines) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, gles, defines, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, gles, defines, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // Attribute slots fixed for every program: position, normal, uv (2D: position, uv, colour),
    // and a skinned mesh's bones and weights.
    glBindAttribLocation(program_, 0, "aPosition");
    // Bindings take effect only at link time, so they must precede glLinkProgram. Names a shader
    // doesn't use are harmless, which lets one list serve every program.
    glBindAttribLocation(program_, 1, "aNormal");
    glBindAttribLocation(program_, 2, "aUv");
    glBindAttribLocation(program_, 3, "aColor");
    glBindAttribLocation(program_, 4, "aBones");
    glBindAttribLocation(program_, 5, "aWeights");
    glLinkProgram(program_);
    // Attached shaders are only flagged here; GL frees them when the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "shader link: " + infoLog(program_, glGetProgramiv, glGetProgramInfoLog);
        glDeleteProgram(program_);
        // Zeroed so the destructor doesn't delete the program again.
        program_ = 0;
        return false;
    }
    return true;
}

} // namespace engine
