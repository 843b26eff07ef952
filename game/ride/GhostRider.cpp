#include "game/ride/GhostRider.h"

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "game/replay/ReplayFolder.h"
#include "game/state/Constants.h"
#include "game/state/GameReadouts.h"
#include "game/state/GameVersion.h"

namespace game {

ENGINE_REGISTER(GhostRider, "GhostRider") {
    t.field("opacity", &GhostRider::opacity).field("tint", &GhostRider::tint).field("paleness", &GhostRider::paleness);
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
    lateUpdate();
}

// Every part the bike draws (the rider's too), copied as it stands at the start, placed
// relative to the bike's root so the copy moves as one.
void GhostRider::build(engine::Object& bike) {
    engine::Object& root = scene().createObject("Ghost", &transform());
    root_ = &root;
    const engine::Mat4 toBike = bike.transform().worldToLocalMatrix();
    std::vector<engine::MeshRenderer*> parts;
    bike.getComponentsInChildren(parts);
    for (engine::MeshRenderer* part : parts) {
        if (!part->mesh || !part->sharedMaterial()) continue;
        engine::Transform& from = part->object().transform();
        engine::Object& copy = scene().createObject(part->object().name(), &root.transform());
        const engine::Mat4 local = toBike * from.localToWorldMatrix();
        copy.transform().setLocalPosition(engine::Vec3(local[3]));
        copy.transform().setLocalRotation(glm::inverse(bike.transform().rotation()) * from.rotation());
        copy.transform().setLocalScale(from.lossyScale());
        auto& r = copy.addComponent<engine::MeshRenderer>();
        r.mesh = part->mesh;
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
}

engine::Vec3 GhostRider::ghostPosition() const { return root_ ? root_->transform().position() : engine::Vec3(0.0f); }

} // namespace game
