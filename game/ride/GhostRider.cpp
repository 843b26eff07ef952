#include "game/ride/GhostRider.h"

#include <cstdio>

#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/replay/ReplayFolder.h"
#include "game/state/Constants.h"
#include "game/state/GameReadouts.h"
#include "game/state/GameVersion.h"

namespace game {

ENGINE_REGISTER(GhostRider, "GhostRider") {
    t.field(ENGINE_MEMBER(opacity)).field(ENGINE_MEMBER(tint)).field(ENGINE_MEMBER(paleness));
}

[[maybe_unused]] static const bool ghostReadout = addReadout("ghost", [](engine::Engine& e) -> nlohmann::json {
    if (!e.hasScene()) return nullptr;
    const GhostRider* g = e.scene().findObjectOfType<GhostRider>();
    if (!g || !g->showing()) return nullptr;
    const engine::Vec3 p = g->ghostPosition();
    return {{"position", {p.x, p.y, p.z}}};
});

void GhostRider::start() {
    // Ride time 0 is the moment before the ride's first frame, as its recorder counts it.
    startTime_ = engine().time().time - engine().time().deltaTime;
    if (!ghostEnabled(engine())) return;
    const auto folder = replayFolder(engine());
    if (folder.empty()) return;
    const auto file = bestGhostFile(folder, Constants::currentlevel);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    std::string error;
    if (!track_.read(file.string(), gameVersion, error) || track_.empty()) {
        std::fprintf(stderr, "pedalrush: no ghost: %s\n", error.c_str());
        return;
    }
    engine::Object* bike = scene().findWithTag("Player");
    if (!bike) return;
    build(*bike);
    shown_ = true;
    engine::Quat unused;
    track_.at(0.0, lastPosition_, unused);
    lateUpdate();
}

namespace {
// `t` as seen from `frame`: position, rotation and scale relative to it.
void placeRelative(engine::Transform& copy, const engine::Transform& t, const engine::Transform& frame) {
    copy.setLocalPosition(frame.inverseTransformPoint(t.position()));
    copy.setLocalRotation(glm::inverse(frame.rotation()) * t.rotation());
    copy.setLocalScale(t.lossyScale() / frame.lossyScale());
}
} // namespace

// Where a copy of `part` goes: under the ghost's root, or under the pivot of the wheel it
// belongs to (the child of a wheel collider's object that it hangs from). `frame` is the
// object of the bike that the place corresponds to.
engine::Transform& GhostRider::placeFor(const engine::Transform& part, engine::Object& bike, const engine::Transform*& frame) {
    frame = &bike.transform();
    const engine::Transform* wheelRoot = nullptr;
    const engine::WheelCollider* collider = nullptr;
    for (const engine::Transform* t = &part; t && t != &bike.transform() && !wheelRoot; t = t->parent())
        if (const engine::Transform* up = t->parent(); up && (collider = up->object().getComponent<engine::WheelCollider>()))
            wheelRoot = t;
    if (!wheelRoot) return root_->transform();
    frame = wheelRoot;
    for (size_t i = 0; i < wheelSources_.size(); ++i)
        if (wheelSources_[i] == wheelRoot) return wheels_[i].pivot->transform();
    engine::Object& pivot = scene().createObject(wheelRoot->object().name(), &root_->transform());
    placeRelative(pivot.transform(), *wheelRoot, bike.transform());
    pivot.transform().setLocalScale(wheelRoot->lossyScale() / bike.transform().lossyScale());
    wheels_.push_back({&pivot, pivot.transform().localRotation(), std::max(0.05f, collider->radius)});
    wheelSources_.push_back(wheelRoot);
    return pivot.transform();
}

namespace {
// The mesh as its bones hold it now, in its own object's frame, with no skin of its own.
std::shared_ptr<const engine::Mesh> posedCopy(const engine::Mesh& skinned, const std::vector<engine::Mat4>& palette,
                                              const engine::Mat4& worldToLocal) {
    auto posed = std::make_shared<engine::Mesh>();
    posed->name = skinned.name + " (posed)";
    posed->indices = skinned.indices;
    posed->submeshes = skinned.submeshes;
    posed->vertices.reserve(skinned.vertices.size());
    for (size_t i = 0; i < skinned.vertices.size(); ++i) {
        const engine::SkinWeights& w = skinned.skin[i];
        engine::Mat4 blend(0.0f);
        for (int k = 0; k < 4; ++k)
            if (w.weights[static_cast<size_t>(k)] > 0.0f && w.bones[static_cast<size_t>(k)] < palette.size())
                blend += palette[w.bones[static_cast<size_t>(k)]] * w.weights[static_cast<size_t>(k)];
        const engine::Mat4 m = worldToLocal * blend;
        engine::Vertex v = skinned.vertices[i];
        v.position = engine::Vec3(m * engine::Vec4(v.position, 1.0f));
        v.normal = glm::normalize(engine::Vec3(m * engine::Vec4(v.normal, 0.0f)));
        posed->vertices.push_back(v);
    }
    posed->markChanged();
    return posed;
}
} // namespace

// Every part the bike draws (the rider's too), copied as it stands at the start, placed
// relative to the bike's root so the copy moves as one; the wheels turn as it goes.
void GhostRider::build(engine::Object& bike) {
    engine::Object& root = scene().createObject("Ghost", &transform());
    root_ = &root;
    std::vector<engine::MeshRenderer*> parts;
    bike.getComponentsInChildren(parts);
    for (engine::MeshRenderer* part : parts) {
        if (!part->mesh || !part->sharedMaterial()) continue;
        const engine::Transform& from = part->object().transform();
        const engine::Transform* frame = nullptr;
        engine::Transform& parent = placeFor(from, bike, frame);
        engine::Object& copy = scene().createObject(part->object().name(), &parent);
        placeRelative(copy.transform(), from, *frame);
        auto& r = copy.addComponent<engine::MeshRenderer>();
        r.mesh = part->mesh;
        // A skinned figure is drawn by its bones; the copy has none, so it takes the pose the
        // figure stands in now, baked into a plain mesh (else it would ride in its bind pose).
        if (engine::SkinnedMeshRenderer* skinned = part->asSkinned(); skinned && part->mesh->skinned() && skinned->updatePalette())
            r.mesh = posedCopy(*part->mesh, skinned->palette(), from.worldToLocalMatrix());
        r.castShadows = false;
        r.receiveShadows = false;
        auto look = std::make_shared<engine::Material>(*part->sharedMaterial());
        look->path.clear();
        look->color = engine::Vec4(glm::mix(engine::Vec3(look->color), tint, paleness), opacity);
        r.setSharedMaterial(look);
    }
}

void GhostRider::lateUpdate() {
    if (!shown_ || !root_) return;
    engine::Vec3 p;
    engine::Quat q;
    track_.at(engine().time().time - startTime_, p, q);
    root_->transform().setPositionAndRotation(p, q);
    // Rolling: the distance come, turned into each wheel's angle about its axle.
    travelled_ += glm::dot(p - lastPosition_, q * engine::Vec3(0, 0, 1));
    lastPosition_ = p;
    for (Wheel& w : wheels_)
        if (w.pivot) w.pivot->transform().setLocalRotation(w.rest * engine::angleAxis(travelled_ / w.radius * engine::kRadToDeg, {1, 0, 0}));
}

engine::Vec3 GhostRider::ghostPosition() const { return root_ ? root_->transform().position() : engine::Vec3(0.0f); }

} // namespace game
