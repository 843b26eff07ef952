#pragma once
// Internal to engine/render: only its own files include this.
// The GPU copies of meshes and textures, made on first use, refreshed when the CPU side's
// version changes, and freed once nothing holds the CPU side any more.
#include <memory>
#include <unordered_map>

#include "engine/render/Gl.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {

struct GlMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLuint skinVbo = 0; // bones and weights of a skinned mesh (attributes 4 and 5)
    GLsizei indexCount = 0;
};

class GlResources {
public:
    GlResources();
    ~GlResources();
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;

    const GlMesh& mesh(const std::shared_ptr<const Mesh>& m);
    GLuint texture(const std::shared_ptr<Texture>& t);
    GLuint whiteTexture() const { return white_; }
    // Frees what belongs to meshes and textures that are gone.
    void collect();

private:
    struct MeshEntry { std::weak_ptr<const Mesh> source; unsigned version = 0; GlMesh gl; };
    struct TextureEntry { std::weak_ptr<Texture> source; unsigned version = 0; GLuint id = 0; };
    void upload(const Mesh& m, GlMesh& gl);
    void upload(const Texture& t, GLuint id);

    std::unordered_map<const Mesh*, MeshEntry> meshes_;
    std::unordered_map<const Texture*, TextureEntry> textures_;
    GLuint white_ = 0;
};

} // namespace engine
