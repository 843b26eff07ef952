/*
 * Keeps one GPU copy per CPU mesh or texture, in two maps keyed by the source object's address. A
 * lookup uploads when the entry is new, its source has expired or the version differs, and
 * otherwise returns the stored GL names. Entries hold weak pointers, so a source can die while its
 * GL objects live on until collect() or the destructor frees them. Construction, uploads and
 * clean-up all issue GL calls, so the context must be current for them.
 */
#include "engine/render/GlResources.h"

#include <cstddef>

namespace engine {

namespace {

void destroy(GlMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    if (m.skinVbo) glDeleteBuffers(1, &m.skinVbo);
    m = {};
}

// A power of two has a single bit set, so clearing the lowest bit leaves 0: 256 & 255 is 0, while
// 6 & 5 is 4. The v > 0 test is needed because 0 would pass the bit test.
bool isPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

} // namespace

GlResources::GlResources() {
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    const unsigned char px[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlResources::~GlResources() {
    for (auto& [key, e] : meshes_) destroy(e.gl);
    for (auto& [key, e] : textures_) glDeleteTextures(1, &e.id);
    glDeleteTextures(1, &white_);
}

void GlResources::upload(const Mesh& m, GlMesh& gl) {
    if (!gl.vao) {
        glGenVertexArrays(1, &gl.vao);
        glGenBuffers(1, &gl.vbo);
        glGenBuffers(1, &gl.ibo);
    }
    // The vertex array records the index buffer binding and the attribute pointers set below, so
    // it must be bound first.
    glBindVertexArray(gl.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    if (m.skinned()) {
        // Tested apart from the vao, since a mesh may first turn out skinned on a later upload.
        if (!gl.skinVbo) glGenBuffers(1, &gl.skinVbo);
        glBindBuffer(GL_ARRAY_BUFFER, gl.skinVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.skin.size() * sizeof(SkinWeights)), m.skin.data(), GL_STATIC_DRAW);
        // Bone numbers reach the shader as floats (0..255): no integer attributes needed.
        glEnableVertexAttribArray(4);
        // GL_FALSE leaves the bytes unscaled: bone 7 arrives as 7.0, not 7/255.
        glVertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(SkinWeights), reinterpret_cast<void*>(offsetof(SkinWeights, bones)));
        glEnableVertexAttribArray(5);
        glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, sizeof(SkinWeights), reinterpret_cast<void*>(offsetof(SkinWeights, weights)));
    }
    // Unbound so that a later index buffer binding can't replace the one recorded in this mesh.
    glBindVertexArray(0);
    gl.indexCount = static_cast<GLsizei>(m.indices.size());
}

// The mesh must not be null. The returned reference survives later insertions into the map, but
// not a collect() that erases its entry.
const GlMesh& GlResources::mesh(const std::shared_ptr<const Mesh>& m) {
    MeshEntry& e = meshes_[m.get()];
    // An expired source under the same address is a new mesh that reuses the memory.
    if (e.source.expired() || e.version != m->version()) {
        e.source = m;
        e.version = m->version();
        upload(*m, e.gl);
    }
    return e.gl;
}

void GlResources::upload(const Texture& t, GLuint id) {
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Widening before multiplying keeps the size from overflowing int. A 64x64 texture needs 16384
    // bytes; with fewer, or an empty size, one white texel is uploaded, so GL can't read past the
    // pixels.
    if (t.width > 0 && t.height > 0 && t.pixels.size() >= static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.data());
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, "\xff\xff\xff\xff");
    // ES 3.0 repeats textures of any size; mipmaps keep tiled ground from shimmering.
    const bool mips = t.smooth && isPowerOfTwo(t.width) && isPowerOfTwo(t.height);
    if (mips) glGenerateMipmap(GL_TEXTURE_2D);
    // A mipmap filter is chosen only when the levels were generated; a larger texture lacking them
    // would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t.smooth ? (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR) : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t.smooth ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

GLuint GlResources::texture(const std::shared_ptr<Texture>& t) {
    // No texture means plain white, so callers always get a name they can bind.
    if (!t) return white_;
    TextureEntry& e = textures_[t.get()];
    if (!e.id) glGenTextures(1, &e.id);
    if (e.source.expired() || e.version != t->version()) {
        e.source = t;
        e.version = t->version();
        upload(*t, e.id);
    }
    return e.id;
}

void GlResources::collect() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            destroy(it->second.gl);
            // erase() returns the next entry, so only the other branch advances the iterator.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
