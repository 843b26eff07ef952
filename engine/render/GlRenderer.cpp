/*
 * Turns a scene into a finished frame. draw() collects the renderers, queues them as opaque and
 * transparent items, draws the shadow map, then the 3D view into target_, and last the interface
 * over the window. The item lists are rebuilt for each frame and hold plain pointers into the
 * batches and the scene, so they must not be used after either changes. The passes share GL state:
 * each expects depth testing, depth writing and back-face culling on and blending off, and puts
 * back what it alters.
 */
#include "engine/render/GlRenderer.h"

#include <cstdio>

#include <algorithm>
#include <cmath>

#include <stb_image_write.h>

#include "engine/runtime/Engine.h"
#include "engine/core/Notice.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/CanvasPainter.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shaders.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

namespace {

Vec3 rgb(const Vec4& c) { return Vec3(c); }

// Metres of bounding radius from which a mesh lays its depth before the lit pass.
constexpr float kPrepassRadius = StaticBatches::kLargePiece;
// The shadow box moves in steps of this share of its radius, so the still casters' depth can
// be kept from one frame to the next.
constexpr float kShadowGridStep = 0.25f;
// So many more renderers than the batches were made from: a course has arrived since.
constexpr size_t kRebatchGrowth = 64;

} // namespace

GlRenderer::GlRenderer(Engine& engine, bool gles) : engine_(engine), gles_(gles) {}

GlRenderer::~GlRenderer() {
    // The painter goes first, while resources_, to which it holds a reference, still exists.
    canvas_.reset();
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &lineVao_);
    glDeleteBuffers(1, &lineVbo_);
    glDeleteVertexArrays(1, &particleVao_);
    glDeleteBuffers(1, &particleVbo_);
}

// The only way to a usable renderer: the shaders and buffers are made before the quality level is
// applied. On failure it returns nullptr, with the reason in `error`.
std::unique_ptr<GlRenderer> GlRenderer::create(Engine& engine, bool gles, std::string& error) {
    std::unique_ptr<GlRenderer> r(new GlRenderer(engine, gles));
    if (!r->init(error)) return nullptr;
    r->applyQuality(engine.qualityLevel());
    return r;
}

// Builds one lit program. Numbers below VariantCount are for rigid meshes; adding VariantCount
// gives the skinned program with the same lighting defines.
bool GlRenderer::buildLit(int v, std::string& error) {
    static const char* const defines[VariantCount] = {"#define UNLIT\n", "", "#define SHADOWS\n",
                                                      "#define SHADOWS\n#define SOFT_SHADOWS\n",
                                                      "#define SHADOWS\n#define SOFT_SHADOWS\n#define WIDE_PENUMBRA\n"};
    LitProgram& p = lit_[v];
    // Set before the build, so a variant that fails is not compiled again in later frames.
    p.tried = true;
    const std::string d = std::string(v >= VariantCount ? "#define SKINNED\n" : "") + defines[v % VariantCount];
    if (!p.shader.build(shaders::litVertex, shaders::litFragment, gles_, error, d)) return false;
    p.bones = p.shader.uniform("uBones");
    p.model = p.shader.uniform("uModel");
    p.normalMatrix = p.shader.uniform("uNormalMatrix");
    p.color = p.shader.uniform("uColor");
    p.texScale = p.shader.uniform("uTexScale");
    p.gloss = p.shader.uniform("uGloss");
    p.shader.use();
    // Texture units are fixed here once, as a program keeps its uniforms: 0 for the material's
    // texture, 1 for the shadow map. drawScene binds them to match.
    GlShader::set(p.shader.uniform("uMainTex"), 0);
    GlShader::set(p.shader.uniform("uShadowMap"), 1);
    p.built = true;
    return true;
}

// Returns the program to use for a variant, building it at its first use. As `tried` stays set, a
// failure prints its notice once. A skinned variant falls back to VariantCount + Lit, not to Lit,
// because its vertices still need the bones.
int GlRenderer::litProgramFor(int v) {
    if (!lit_[v].tried) {
        std::string error;
        if (!buildLit(v, error)) printNotice("a lit shader variant does not build, drawn unshadowed: " + error);
    }
    // A variant that failed falls back to the plain lit one, built at the start.
    return lit_[v].built ? v : (v >= VariantCount ? VariantCount : 0) + Lit;
}

bool GlRenderer::init(std::string& error) {
    // The unlit and lit variants now; the shadowed ones when a frame first needs them, so a
    // quality level's shaders are all the driver compiles and keeps (on Mesa's software
    // rasteriser a program holds over a megabyte of compiled code).
    for (int v : {int(Unlit), int(Lit), VariantCount + Unlit, VariantCount + Lit})
        if (!buildLit(v, error)) return false;
    // The rigid and skinned depth programs come from the same source and differ by one define.
    // drawDepthPass picks between them for each item.
    for (DepthProgram* p : {&depth_, &depthSkinned_}) {
        if (!p->shader.build(shaders::depthVertex, shaders::depthFragment, gles_, error, p == &depthSkinned_ ? "#define SKINNED\n" : ""))
            return false;
        p->model = p->shader.uniform("uModel");
        p->viewProj = p->shader.uniform("uViewProj");
        p->bones = p->shader.uniform("uBones");
    }
    if (!sky_.build(shaders::skyVertex, shaders::skyFragment, gles_, error)) return false;
    if (!color_.build(shaders::colorVertex, shaders::colorFragment, gles_, error)) return false;
    canvas_ = std::make_unique<CanvasPainter>(engine_, resources_);
    if (!canvas_->init(gles_, error)) return false;
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineVbo_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
    glEnableVertexAttribArray(0);
    // A line vertex is 7 floats, 28 bytes: position in the first three, colour from byte 12.
    // drawLines must write them in this order.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    if (!particle_.build(shaders::particleVertex, shaders::particleFragment, gles_, error)) return false;
    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleVbo_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glEnableVertexAttribArray(0);
    // A particle is 8 floats: position and size in the first four, colour with its faded alpha in
    // the rest. drawParticles fills them in this order.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    // A divisor of 1 moves on once per instance, so the four corners of a quad read the same
    // particle.
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(3, 1);
    glBindVertexArray(0);
    // Room for 4 * kMaxCount particles of 8 floats, so that the vector need not grow in the middle
    // of play until there are more.
    particleInstances_.reserve(8 * ParticleBurst::kMaxCount * 4);
    return true;
}

void GlRenderer::applyQuality(int level) { quality_ = qualitySettingsFor(level); }

void GlRenderer::setStaticBatching(bool on) {
    batching_ = on;
    // queueDrawItems reads the batches whether batching is on or not; emptied, they leave the
    // pieces to be drawn one by one.
    if (!on) batches_.clear();
}

// The matrix behind both the culling frustum and the drawing, so what is culled agrees with what
// would be clipped. A far plane of 1000 with fog ending at 300 becomes 300. Fog that ends before
// the near plane is ignored here, as it would put the far plane in front of the near one.
Mat4 GlRenderer::viewProjection(const Camera& camera, const RenderSettings& env) const {
    const float aspect = static_cast<float>(engine_.screenWidth()) / static_cast<float>(std::max(1, engine_.screenHeight()));
    float farPlane = camera.farClipPlane;
    if (env.fog && env.fogEnd > camera.nearClipPlane) farPlane = std::min(farPlane, env.fogEnd);
    return glm::perspective(camera.fieldOfView * kDegToRad, aspect, camera.nearClipPlane, farPlane) * camera.viewMatrix();
}

void GlRenderer::render(Scene& scene, Gui& gui) {
    // Only the regular frame can be switched off; writeScreenshot calls draw() itself and still
    // gets a picture.
    if (drawEveryFrame_) draw(scene, gui);
}

// Fills the three lists that the rest of the frame works from. They are members that are cleared,
// not made anew, so their memory is used again.
void GlRenderer::collect(Scene& scene) {
    found_.clear();
    scene.findObjectsOfType(found_);
    lines_.clear();
    scene.findObjectsOfType(lines_);
    bursts_.clear();
    scene.findObjectsOfType(bursts_);
}

// Merges the still pieces again once the scene is new or has grown by more than a few
// pieces; otherwise only checks that the merged pieces are still there and still.
void GlRenderer::refreshBatches(Scene& scene) {
    // With batches made from 500 renderers, 564 leave them as they are and 565 rebuild them.
    // Renderers added in between are not covered by a batch, so queueDrawItems lists them singly.
    if (!batches_.builtFor(scene) || found_.size() > batchedFrom_ + kRebatchGrowth) {
        batches_.build(scene, found_);
        batchedFrom_ = found_.size();
        // Uploaded now, with the course, rather than when each tile first comes into view;
        // from then on only the GPU copy is drawn, so the batches' own copy goes.
        for (const StaticBatch& b : batches_.batches()) {
            resources_.mesh(b.mesh);
            if (b.material->mainTexture) resources_.texture(b.material->mainTexture);
        }
        batches_.releaseGeometry();
    } else {
        batches_.check();
    }
}

// The frame's opaque and transparent lists: the merged batches, then every renderer's
// submeshes that no batch covers, each with its distance from the eye and whether it is in view.
void GlRenderer::queueDrawItems(const Frustum& view, const Vec3& eye) {
    // Merged pieces have their placement baked into their vertices, so they go in with an identity
    // matrix. They are marked still, which puts them in the kept shadow map; the renderers queued
    // below are not.
    for (const StaticBatch& b : batches_.batches()) {
        const bool inView = view.intersectsSphere(Vec3(b.sphere), b.sphere.w);
        const float d = glm::length(Vec3(b.sphere) - eye);
        opaque_.push_back({&b.mesh, b.castShadows, b.receiveShadows, true, b.large, b.material.get(), nullptr, 0, false, false, Mat4(1.0f),
                           b.sphere, d, Lit, inView, static_cast<int>(opaque_.size())});
    }
    for (MeshRenderer* r : found_) {
        if (!r->enabled() || !r->mesh || r->mesh->indices.empty()) continue;
        const int subs = r->mesh->submeshCount();
        // A mesh may be merged in part: then only the submeshes outside the batches are queued, or
        // the others would be drawn twice.
        const bool merged = batches_.covers(r);
        if (merged && batches_.coversAll(r, subs)) continue;
        // A skinned mesh's palette already takes it to the world.
        SkinnedMeshRenderer* skin = r->asSkinned();
        // Without a palette the mesh is drawn as a rigid one, under its own transform.
        if (skin && !skin->updatePalette()) skin = nullptr;
        const Mat4 world = skin ? Mat4(1.0f) : r->transform().localToWorldMatrix();
        const Vec4 sphere = skin ? skin->worldSphere() : boundingSphere(r->mesh->boundsMin(), r->mesh->boundsMax(), world);
        // What lies outside the view may still throw a shadow into it: kept for that pass.
        const bool inView = view.intersectsSphere(Vec3(sphere), sphere.w);
        const float d = glm::length(Vec3(sphere) - eye);
        bool allOpaque = true;
        // An alpha of 0.999 or more counts as opaque. One transparent submesh is enough to rule
        // out the single depth draw below.
        for (int sub = 0; sub < subs; ++sub) allOpaque = allOpaque && r->submeshMaterial(sub)->color.w >= 0.999f;
        for (int sub = 0; sub < subs; ++sub) {
            if (merged && batches_.covers(r, sub)) continue;
            const Material* mat = r->submeshMaterial(sub).get();
            auto& list = mat->color.w < 0.999f ? transparent_ : opaque_;
            // Depth needs no material, so a mesh whose submeshes are all opaque and unmerged can
            // lay it in one draw. With three submeshes the first item draws the whole index range
            // and the other two are skipped in depth passes; the lit pass still makes three draws.
            const bool whole = allOpaque && subs > 1 && !merged;
            list.push_back({&r->mesh, r->castShadows, r->receiveShadows, false, sphere.w > kPrepassRadius, mat, skin, sub, whole && sub == 0, whole && sub > 0, world,
                            sphere, d, Lit, inView, static_cast<int>(list.size())});
        }
    }
}

// Draws one frame from start to end. The order matters: batches before the items that point into
// them, shadows before the view that reads them, and the interface after finish(), so that it
// keeps the window's full resolution whatever the scale of the 3D view.
void GlRenderer::draw(Scene& scene, Gui& gui) {
    stats_ = {};
    const int w = engine_.screenWidth(), h = engine_.screenHeight();
    collect(scene);
    Camera* camera = Camera::main(scene);
    // Any camera will do when none is the main one. With no camera at all the view is just the
    // clear colour, under the interface.
    if (!camera) camera = scene.findObjectOfType<Camera>();
    const RenderSettings& env = RenderSettings::of(scene);
    Light* sun = Light::sun(scene);

    // State is set afresh, since the last frame ended with the interface. The depth mask matters
    // even to glClear, which leaves the depth as it was while writing is off.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    // World matrices once for both passes; placements that read back as interpolated by the
    // physics would come in here.
    opaque_.clear();
    transparent_.clear();
    const Vec3 eye = camera ? camera->transform().position() : Vec3(0.0f);
    // Nothing wholly beyond the fog's end is drawn: the frustum's far plane is there.
    const Frustum view = Frustum::fromViewProjection(camera ? viewProjection(*camera, env) : Mat4(1.0f));
    if (batching_) refreshBatches(scene);
    queueDrawItems(view, eye);
    // Transparent items can go at once, as the depth passes read only opaque_. Opaque ones out of
    // view must stay until the shadows are drawn; drawScene removes them.
    std::erase_if(transparent_, [](const DrawItem& item) { return !item.inView; });

    // Cleared each frame, so that a frame without a shadow pass picks unshadowed programs and does
    // not read an old map.
    shadowsDrawn_ = false;
    if (camera && sun && sun->shadows && quality_.shadows) drawShadows(*sun, *camera);

    target_.begin(w, h, quality_.resolutionScale, quality_.msaaSamples);
    const Vec4 clear = env.horizonColor;
    glClearColor(clear.x, clear.y, clear.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (camera) drawScene(*camera, sun, env);
    target_.finish();

    canvas_->draw(scene, gui, w, h, stats_);
    glBindVertexArray(0);
    // The counter goes up first, so this runs at frames 600, 1200 and so on, not at the start.
    if (++frames_ % 600 == 0) resources_.collect();
}

// Draws the depth seen from the sun into shadowMap_ and leaves the matrix in lightViewProj_ for
// setFrameUniforms. With a shadow distance of 80, reach is 40, the wanted centre lies 32 ahead of
// the eye, the grid step is 10 and the radius 50.
void GlRenderer::drawShadows(const Light& sun, const Camera& camera) {
    const float reach = quality_.shadowDistance * 0.5f;
    const Vec3 wanted = camera.transform().position() + camera.transform().forward() * (reach * 0.8f);
    // The box holds still while the camera moves within a grid cell, and is a step wider
    // than the shadowed sphere so that sphere stays inside it.
    const float step = reach * kShadowGridStep;
    // Rounds each axis to the nearest step: 37 with a step of 10 gives 40. The centre shifts by at
    // most half a step per axis, 8.7 in all for that step, which is less than the 10 added to the
    // radius.
    const Vec3 center = glm::floor(wanted / step + 0.5f) * step;
    const float radius = reach + step;
    // Casters are taken from twice the radius, plus their own size, because something outside the
    // box can throw its shadow into it.
    auto caster = [&](const DrawItem& item) {
        return item.castShadows && glm::length(Vec3(item.sphere) - center) <= radius * 2.0f + item.sphere.w;
    };
    // Depths are pushed a little away from the light, steep faces more, so that lit surfaces do
    // not shadow themselves. It must be off again before the view is drawn.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    // The still casters (the static batches) are drawn into a map of their own only when the
    // box has moved; each frame starts from a copy of it and adds what moves.
    const StillShadowKey key{center, sun.direction(), radius, quality_.shadowMapSize, batches_.generation()};
    // Made from values that are in the key as well, so an unchanged key means that the kept map
    // matches this matrix.
    lightViewProj_ = shadowMap_.fit(sun.direction(), center, radius, quality_.shadowMapSize);
    bool stillRedrawn = false;
    // Without the cache still and moving casters go into one map. The kept map is marked invalid,
    // so that turning the cache back on starts with a redraw.
    if (!stillShadowCache_) {
        stillShadowValid_ = false;
        shadowMap_.begin(quality_.shadowMapSize);
        stats_.shadowDrawCalls += drawDepthPass(lightViewProj_, caster);
    } else if (!stillShadowValid_ || !(key == stillShadow_)) {
        shadowMap_.beginStill(quality_.shadowMapSize);
        // `still` is tested first, so the distance is worked out only for the batches.
        stats_.shadowDrawCalls += drawDepthPass(lightViewProj_, [&](const DrawItem& item) { return item.still && caster(item); });
        stillShadow_ = key;
        stillShadowValid_ = true;
        stillRedrawn = true;
        ++stats_.stillShadowRedraws;
    }
    if (stillShadowCache_) {
        // Outside what the moving casters covered last frame the map still is the still
        // casters' copy: only that part is copied back (the whole after a redraw).
        if (stillRedrawn || !liveHoldsStill_)
            shadowMap_.beginFromStill();
        else
            shadowMap_.beginFromStill(movedTexels_);
        // Emptied only after the copy above has used last frame's area; the pass below gathers
        // this frame's.
        movedTexels_ = {};
        // This test also records the area it is about to cover. That works because drawDepthPass
        // asks it last, once per item it could draw; the submeshes it skips share their sphere
        // with the first one.
        stats_.shadowDrawCalls += drawDepthPass(lightViewProj_, [&](const DrawItem& item) {
            if (item.still || !caster(item)) return false;
            movedTexels_.add(shadowMap_.texelsUnder(lightViewProj_, item.sphere));
            return true;
        });
    }
    liveHoldsStill_ = stillShadowCache_;
    glDisable(GL_POLYGON_OFFSET_FILL);
    // drawDepth leaves the winding of its last item behind, which may be a mirrored one.
    glFrontFace(GL_CCW);
    shadowsDrawn_ = true;
}

// Sets what is the same for a whole frame; drawScene calls it once per program and frame. Without
// a sun the direction points straight down and the colour is black, so only the ambient light is
// left.
void GlRenderer::setFrameUniforms(LitProgram& p, const Mat4& viewProj, const Vec3& eye, const Light* sun,
                                  const RenderSettings& env) {
    GlShader& s = p.shader;
    s.use();
    // The size of one shadow texel in texture coordinates; at least 1 in the divisor, for a map
    // that has no size yet.
    const float texel = 1.0f / static_cast<float>(std::max(1, shadowMap_.size()));
    GlShader::set(s.uniform("uViewProj"), viewProj);
    GlShader::set(s.uniform("uLightViewProj"), lightViewProj_);
    GlShader::set(s.uniform("uSunDir"), sun ? glm::normalize(sun->direction()) : Vec3(0, -1, 0));
    GlShader::set(s.uniform("uSunColor"), sun ? rgb(sun->color) * sun->intensity : Vec3(0.0f));
    GlShader::set(s.uniform("uAmbientSky"), rgb(env.ambientSkyColor));
    GlShader::set(s.uniform("uAmbientGround"), rgb(env.ambientGroundColor));
    GlShader::set(s.uniform("uCameraPos"), eye);
    GlShader::set(s.uniform("uFogColor"), rgb(env.effectiveFogColor()));
    // Start, reciprocal of the range, and a switch. Fog from 50 to 250 gives 1 / 200 = 0.005. The
    // lower bound of 0.001 keeps an equal start and end from dividing by zero.
    GlShader::set(s.uniform("uFog"), Vec3(env.fogStart, 1.0f / std::max(env.fogEnd - env.fogStart, 0.001f), env.fog ? 1.0f : 0.0f));
    GlShader::set(s.uniform("uShadowStrength"), sun ? sun->shadowStrength : 0.0f);
    GlShader::set(s.uniform("uShadowTexel"), texel);
    // One and a half times the shadow distance over the map's size: 80 with a map of 2048 gives
    // about 0.06 world units. A coarser map gets a larger offset.
    GlShader::set(s.uniform("uNormalOffset"), quality_.shadowDistance * texel * 1.5f);
}

// Draws one submesh from the mesh's shared index buffer, which the vertex array brings along. GL
// takes the start in bytes: first index 300 is offset 1200.
void GlRenderer::drawRange(const GlMesh& m, int submesh, const Mesh& mesh) {
    const SubMesh range = mesh.submesh(submesh);
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(range.firstIndex) * sizeof(uint32_t)));
    ++stats_.drawCalls;
}

void GlRenderer::drawDepth(const DrawItem& item, const DepthProgram& p) {
    const GlMesh& m = resources_.mesh(*item.mesh);
    // A mirrored placement has a negative determinant and turns triangles round; without the
    // switch, culling would drop the faces towards the viewer. Skinned items have an identity
    // matrix and keep the usual winding.
    glFrontFace(glm::determinant(glm::mat3(item.world)) < 0.0f ? GL_CW : GL_CCW);
    if (item.skin)
        GlShader::set(p.bones, item.skin->palette().data(), static_cast<int>(item.skin->palette().size()));
    else
        GlShader::set(p.model, item.world);
    if (item.depthWhole) {
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats_.drawCalls;
        return;
    }
    drawRange(m, item.submesh, **item.mesh);
}

// Lays depth for the wanted opaque items, first the rigid ones and then the skinned, so the
// program changes at most once. A program is bound only when an item needs it. The count returned
// is already part of stats_.drawCalls, through drawDepth; the shadow pass adds it to its own
// figure as well.
template <class Wanted>
int GlRenderer::drawDepthPass(const Mat4& viewProj, Wanted&& wanted) {
    int draws = 0;
    for (const DepthProgram* p : {&depth_, &depthSkinned_}) {
        bool ready = false;
        for (const DrawItem& item : opaque_) {
            // `wanted` comes last on purpose: the moving casters' test has a side effect and must
            // see only items that this round will draw.
            if (item.depthSkip || (item.skin != nullptr) != (p == &depthSkinned_) || !wanted(item)) continue;
            if (!ready) {
                p->shader.use();
                GlShader::set(p->viewProj, viewProj);
                ready = true;
            }
            drawDepth(item, *p);
            ++draws;
        }
    }
    return draws;
}

// Draws one item with a program that is already bound and has its frame uniforms set.
void GlRenderer::drawLit(const DrawItem& item, const LitProgram& p) {
    const Material& mat = *item.material;
    const GlMesh& m = resources_.mesh(*item.mesh);
    const glm::mat3 basis(item.world);
    glFrontFace(glm::determinant(basis) < 0.0f ? GL_CW : GL_CCW);
    if (item.skin) {
        GlShader::set(p.bones, item.skin->palette().data(), static_cast<int>(item.skin->palette().size()));
    } else {
        GlShader::set(p.model, item.world);
        // The inverse transpose keeps normals at right angles to their surface under uneven scale:
        // stretching x by 2 halves the normal's x. Skinned items get neither matrix, only their
        // palette.
        GlShader::set(p.normalMatrix, glm::transpose(glm::inverse(basis)));
    }
    GlShader::set(p.color, mat.color);
    GlShader::set(p.texScale, mat.textureScale);
    GlShader::set(p.gloss, mat.glossiness);
    // Goes to the active texture unit, which drawScene has left at 0.
    glBindTexture(GL_TEXTURE_2D, resources_.texture(mat.mainTexture));
    drawRange(m, item.submesh, **item.mesh);
    // Counted here and not in the depth passes, so the figure is the triangles shaded, not those
    // submitted.
    stats_.triangles += static_cast<int>((*item.mesh)->submesh(item.submesh).indexCount / 3);
}

// Draws the 3D view into the bound framebuffer: depth of the large pieces, lit opaque items, sky,
// transparent items, particles, lines. What blends comes after what it must show through.
void GlRenderer::drawScene(const Camera& camera, const Light* sun, const RenderSettings& env) {
    const Mat4 viewProj = viewProjection(camera, env);
    const Vec3 eye = camera.transform().position();
    // The penumbra setting counts only when soft shadows are on.
    const int shadowed = !quality_.softShadows ? LitShadowed : quality_.widePenumbra ? LitWideSoftShadowed : LitSoftShadowed;
    auto variantOf = [&](const DrawItem& item) {
        const int skinned = item.skin ? VariantCount : 0;
        if (item.material->unlit) return Unlit + skinned;
        // The shadowed programs are used only if a map was drawn in this frame and the item takes
        // shadows.
        return (shadowsDrawn_ && item.receiveShadows ? shadowed : static_cast<int>(Lit)) + skinned;
    };
    // The shadow pass is over, so casters outside the view can go before the depth pass and the
    // sort.
    std::erase_if(opaque_, [](const DrawItem& item) { return !item.inView; });
    for (DrawItem& item : opaque_) item.variant = variantOf(item);
    for (DrawItem& item : transparent_) item.variant = variantOf(item);
    // One program at a time; the depth pre-pass makes the order free of overdraw.
    std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
        // std::sort may swap equals; the order number keeps items of one variant in queue order,
        // the same from frame to frame.
        return a.variant != b.variant ? a.variant < b.variant : a.order < b.order;
    });

    // The big pieces (ground, road, houses) lay their depth first, so that the lit pass shades
    // the pixels they cover once: a software rasteriser pays for every shaded pixel, and the
    // ground lies under the road. Small things are not worth a second draw call.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // The lit pass then meets its own depth in the buffer and still draws, because draw() set
    // GL_LEQUAL; a strict test would reject those pixels.
    drawDepthPass(viewProj, [](const DrawItem& item) { return item.prepass; });
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowsDrawn_ ? shadowMap_.texture() : 0);
    // Unit 0 is active from here on, as drawLit relies on it.
    glActiveTexture(GL_TEXTURE0);
    bool ready[2 * VariantCount] = {};
    auto program = [&](int v) -> const LitProgram& {
        // The fallback is settled first, so several failed variants share one entry in `ready` and
        // set the frame uniforms once.
        v = litProgramFor(v);
        if (!ready[v]) {
            setFrameUniforms(lit_[v], viewProj, eye, sun, env);
            ready[v] = true;
        }
        // Bound each time, even when the uniforms are in place: another program, such as the
        // sky's, may have been used since.
        lit_[v].shader.use();
        return lit_[v];
    };
    int current = -1;
    const LitProgram* drawing = nullptr;
    for (const DrawItem& item : opaque_) {
        // Thanks to the sort a variant comes up in one run, so this changes program once per
        // variant.
        if (item.variant != current) {
            drawing = &program(item.variant);
            current = item.variant;
        }
        drawLit(item, *drawing);
    }
    glFrontFace(GL_CCW);

    // After the opaque items and before the transparent ones, which blend over it.
    drawSky(camera, sun, env, viewProj);

    if (!transparent_.empty()) {
        std::sort(transparent_.begin(), transparent_.end(), [](const DrawItem& a, const DrawItem& b) {
            // Farthest first, by the distance to the centre of the sphere, so nearer surfaces
            // blend over those behind. Equal distances, as of one mesh's submeshes, keep their
            // queue order.
            return a.sortDepth != b.sortDepth ? a.sortDepth > b.sortDepth : a.order < b.order;
        });
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent items are still hidden by opaque ones but write no depth, so they cannot cut
        // holes in each other.
        glDepthMask(GL_FALSE);
        for (const DrawItem& item : transparent_) drawLit(item, program(item.variant));
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glFrontFace(GL_CCW);
    }
    drawParticles(camera, viewProj);
    drawLines(camera, viewProj);
}

// Gathers the live particles of the enabled bursts and draws them as camera-facing quads in one
// instanced call. They are not sorted by distance.
void GlRenderer::drawParticles(const Camera& camera, const Mat4& viewProj) {
    particleInstances_.clear();
    for (const ParticleBurst* burst : bursts_) {
        if (!burst->enabled()) continue;
        for (const ParticleBurst::Particle& p : burst->particles()) {
            if (p.age >= p.life) continue;
            // Alpha falls in a straight line over the life: at age 0.5 of 2 it is 0.75 of the
            // burst's own.
            const float fade = 1.0f - p.age / std::max(p.life, 1e-4f);
            const Vec4& c = burst->color;
            particleInstances_.insert(particleInstances_.end(), {p.position.x, p.position.y, p.position.z, burst->size, c.x, c.y, c.z, c.w * fade});
        }
    }
    if (particleInstances_.empty()) return;
    particle_.use();
    GlShader::set(particle_.uniform("uViewProj"), viewProj);
    GlShader::set(particle_.uniform("uRight"), camera.transform().right());
    GlShader::set(particle_.uniform("uUp"), camera.transform().up());
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    // The buffer gets new storage with each upload, so the driver need not wait for a draw that
    // still reads the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleInstances_.size() * sizeof(float)), particleInstances_.data(), GL_STREAM_DRAW);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Four strip corners for each instance, and 8 floats to a particle.
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(particleInstances_.size() / 8));
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void GlRenderer::drawSky(const Camera& camera, const Light* sun, const RenderSettings& env, const Mat4& viewProj) {
    sky_.use();
    GlShader::set(sky_.uniform("uInvViewProj"), glm::inverse(viewProj));
    GlShader::set(sky_.uniform("uCameraPos"), camera.transform().position());
    GlShader::set(sky_.uniform("uSky"), rgb(env.skyColor));
    GlShader::set(sky_.uniform("uHorizon"), rgb(env.horizonColor));
    GlShader::set(sky_.uniform("uGround"), rgb(env.groundColor));
    GlShader::set(sky_.uniform("uSunDir"), sun ? glm::normalize(sun->direction()) : Vec3(0, -1, 0));
    GlShader::set(sky_.uniform("uSunColor"), sun ? rgb(sun->color) * sun->intensity : Vec3(0.0f));
    // The sky covers the whole view, so it must not write depth, or it would take part in the
    // tests of what is drawn after it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    // A core context draws only with a vertex array bound. This one has no attributes: the shader
    // makes the three corners of the triangle itself.
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

// Builds each segment as a flat strip turned to the eye and draws the strips in up to two calls,
// one per depth setting.
void GlRenderer::drawLines(const Camera& camera, const Mat4& viewProj) {
    // Lines in the world first, then those drawn over it.
    for (const bool onTop : {false, true}) {
        lineVertices_.clear();
        const Vec3 eye = camera.transform().position();
        for (LineRenderer* line : lines_) {
            if (!line->enabled() || line->positionCount() < 2 || line->drawOnTop != onTop) continue;
            const float half = line->width * 0.5f;
            for (int i = 0; i + 1 < line->positionCount(); ++i) {
                const Vec3 a = line->worldPoint(i), b = line->worldPoint(i + 1);
                const Vec3 along = b - a;
                // At right angles to both the segment and the direction to the eye. From (0,0,0)
                // to (4,0,0), seen from (2,0,10), it is (0,-40,0); a width of 0.2 scales that to
                // (0,-0.1,0).
                Vec3 side = glm::cross(along, eye - (a + b) * 0.5f);
                const float len = glm::length(side);
                // A segment of no length, or one that points straight at the eye, has no side to
                // widen to; dividing by its length would give no usable corners.
                if (len < 1e-6f) continue;
                side *= half / len;
                // Two triangles per segment, with nothing added to fill the joint between
                // neighbours.
                const Vec3 quad[6] = {a - side, a + side, b + side, a - side, b + side, b - side};
                for (const Vec3& p : quad)
                    lineVertices_.insert(lineVertices_.end(), {p.x, p.y, p.z, line->color.x, line->color.y, line->color.z, line->color.w});
            }
        }
        if (lineVertices_.empty()) continue;
        color_.use();
        GlShader::set(color_.uniform("uViewProj"), viewProj);
        glBindVertexArray(lineVao_);
        glBindBuffer(GL_ARRAY_BUFFER, lineVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineVertices_.size() * sizeof(float)), lineVertices_.data(), GL_STREAM_DRAW);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // With the depth test off these lines show through everything drawn so far, and GL writes
        // no depth for them either.
        if (onTop) glDisable(GL_DEPTH_TEST);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(lineVertices_.size() / 7));
        ++stats_.drawCalls;
        if (onTop) glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
    }
}

// Reads the window's framebuffer, four bytes a pixel, bottom row first. The caller must have drawn
// a frame and not yet presented it.
void GlRenderer::readPixels(std::vector<unsigned char>& rgba, int& width, int& height) const {
    width = engine_.screenWidth();
    height = engine_.screenHeight();
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

// Draws a frame of its own, so it also works while regular drawing is off. It returns false, with
// the reason in `error`, when the file cannot be written.
bool GlRenderer::writeScreenshot(Scene& scene, Gui& gui, const std::string& file, std::string& error) {
    draw(scene, gui);
    glFinish();
    std::vector<unsigned char> rgba;
    int w = 0, h = 0;
    readPixels(rgba, w, h);
    // The framebuffer is bottom row first, a PNG top row first; and a screenshot is opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    const size_t row = static_cast<size_t>(w) * 4;
    // Swaps rows from both ends towards the middle: with 5 rows, 0 with 4 and 1 with 3, while row
    // 2 stays.
    for (int y = 0; y < h / 2; ++y)
        std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * row),
                         rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y + 1) * row),
                         rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(h - 1 - y) * row));
    if (!stbi_write_png(file.c_str(), w, h, 4, rgba.data(), static_cast<int>(row))) {
        error = "cannot write the screenshot " + file;
        return false;
    }
    return true;
}

} // namespace engine
