#pragma once
// The OpenGL renderer: the sun's shadow map, the lit scene seen by the main camera, the sky,
// line renderers, then the canvas and the immediate-mode labels on top. Needs a current GL
// 3.3 core or GLES 3.0 context for its whole life (the window's or an offscreen one).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/FrameTarget.h"
#include "engine/render/GlResources.h"
#include "engine/render/GlShader.h"
#include "engine/render/Quality.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShadowMap.h"
#include "engine/render/StaticBatch.h"

namespace engine {

class Engine;
class Camera;
class MeshRenderer;
class SkinnedMeshRenderer;
class Material;
class LineRenderer;
class ParticleBurst;
class Light;
class RenderSettings;
struct Frustum;
class CanvasPainter;

class GlRenderer : public Renderer {
public:
    // nullptr with `error` set when the context lacks what we need or a shader fails.
    static std::unique_ptr<GlRenderer> create(Engine& engine, bool gles, std::string& error);
    ~GlRenderer() override;

    void render(Scene& scene, Gui& gui) override;
    void applyQuality(int level) override;
    bool writeScreenshot(Scene& scene, Gui& gui, const std::string& file, std::string& error) override;
    FrameStats lastFrameStats() const override { return stats_; }

    // Headless runs draw only when a picture is wanted: the frame's own draw is skipped.
    void setDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
    const QualitySettings& quality() const { return quality_; }
    // The still pieces of a scene drawn as merged batches (on by default); off draws every
    // renderer on its own, as a reference to compare with.
    void setStaticBatching(bool on);
    const StaticBatches& staticBatches() const { return batches_; }
    // The still casters' shadow kept between frames (on by default), or every caster drawn
    // into the shadow map each frame.
    void setStillShadowCache(bool on) { stillShadowCache_ = on; }
    // Reads the window's framebuffer (bottom row first, RGBA).
    void readPixels(std::vector<unsigned char>& rgba, int& width, int& height) const;

private:
    explicit GlRenderer(Engine& engine, bool gles);
    bool init(std::string& error);
    void draw(Scene& scene, Gui& gui);
    void collect(Scene& scene);
    void refreshBatches(Scene& scene);
    void queueDrawItems(const Frustum& view, const Vec3& eye);
    void drawShadows(const Light& sun, const Camera& camera);
    // The camera's view-projection with its far plane drawn in to the fog's end, past which
    // everything is the fog's colour.
    Mat4 viewProjection(const Camera& camera, const RenderSettings& env) const;
    void drawScene(const Camera& camera, const Light* sun, const RenderSettings& env);
    void drawSky(const Camera& camera, const Light* sun, const RenderSettings& env, const Mat4& viewProj);
    void drawLines(const Camera& camera, const Mat4& viewProj);
    void drawParticles(const Camera& camera, const Mat4& viewProj);

    // The lit shader's variants, each with its uniforms looked up once; the skinned ones
    // follow the plain ones (variant + VariantCount).
    enum Variant { Unlit, Lit, LitShadowed, LitSoftShadowed, LitWideSoftShadowed, VariantCount };
    struct LitProgram {
        GlShader shader;
        bool tried = false, built = false;
        GLint model = -1, normalMatrix = -1, color = -1, texScale = -1, gloss = -1, bones = -1;
    };
    struct DepthProgram {
        GlShader shader;
        GLint model = -1, viewProj = -1, bones = -1;
    };
    // One submesh of a renderer or a static batch: what a draw call draws.
    struct DrawItem {
        const std::shared_ptr<const Mesh>* mesh;
        bool castShadows, receiveShadows;
        bool still;   // a static batch: its shadow is kept between frames
        bool prepass; // lays its depth before the lit pass
        const Material* material;
        const SkinnedMeshRenderer* skin; // with its palette worked out this frame, or nullptr
        int submesh;
        // Depth passes draw a mesh whose submeshes are all opaque in one go, from its first.
        bool depthWhole, depthSkip;
        Mat4 world;
        Vec4 sphere; // world centre and radius
        float sortDepth;
        int variant;
        bool inView;
        int order; // scene order, so sorting is repeatable without a stable sort's buffer
    };
    void setFrameUniforms(LitProgram& p, const Mat4& viewProj, const Vec3& eye, const Light* sun, const RenderSettings& env);
    void drawLit(const DrawItem& item, const LitProgram& p);
    void drawDepth(const DrawItem& item, const DepthProgram& p);
    // Depth of the items that pass `wanted`, the plain ones then the skinned ones.
    template <class Wanted>
    int drawDepthPass(const Mat4& viewProj, Wanted&& wanted);
    void drawRange(const GlMesh& m, int submesh, const Mesh& mesh);

    Engine& engine_;
    bool gles_;
    bool drawEveryFrame_ = true;
    QualitySettings quality_;
    GlResources resources_;
    LitProgram lit_[2 * VariantCount];
    bool buildLit(int variant, std::string& error);
    int litProgramFor(int variant); // built on first use; the variant drawn with
    DepthProgram depth_, depthSkinned_;
    GlShader sky_, color_, particle_;
    FrameTarget target_;
    ShadowMap shadowMap_;
    std::unique_ptr<CanvasPainter> canvas_;
    GLuint emptyVao_ = 0, lineVao_ = 0, lineVbo_ = 0, particleVao_ = 0, particleVbo_ = 0;
    std::vector<MeshRenderer*> found_;
    StaticBatches batches_;
    bool batching_ = true;
    size_t batchedFrom_ = 0;
    // What the still casters' shadow map was drawn for; redrawn when any of it changes.
    struct StillShadowKey {
        Vec3 center{0.0f}, sunDir{0.0f};
        float radius = 0.0f;
        int size = 0;
        unsigned batches = 0;
        bool operator==(const StillShadowKey&) const = default;
    };
    StillShadowKey stillShadow_;
    bool stillShadowValid_ = false;
    bool stillShadowCache_ = true;
    // The shadow map holds the still casters' map but where the moving ones were drawn.
    bool liveHoldsStill_ = false;
    TexelRect movedTexels_;
    std::vector<LineRenderer*> lines_;
    std::vector<ParticleBurst*> bursts_;
    std::vector<float> particleInstances_; // x, y, z, size, r, g, b, a per droplet
    std::vector<DrawItem> opaque_, transparent_;
    std::vector<float> lineVertices_;
    Mat4 lightViewProj_{1.0f};
    bool shadowsDrawn_ = false;
    FrameStats stats_;
    int frames_ = 0;
};

} // namespace engine
