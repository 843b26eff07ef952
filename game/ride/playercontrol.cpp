#include "game/ride/playercontrol.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/TypeRegistry.h"
#include "engine/kits/PathMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/bike/controlHub.h"
#include "game/menus/UIManager.h"
#include "game/state/Constants.h"
#include "game/state/GameReadouts.h"

namespace game {

using engine::Collider;
using engine::Object;

// The course as the runner's state dump shows it: checkpoints still to pass and where each
// traffic object stands.
[[maybe_unused]] static const bool courseReadout = addReadout("course", [](engine::Engine& e) -> nlohmann::json {
    if (!e.hasScene()) return nullptr;
    nlohmann::json out = nlohmann::json::object();
    auto* course = e.scene().findObjectOfType<playercontrol>();
    out["totalcheckpoint"] = course ? nlohmann::json(course->totalcheckpoint) : nlohmann::json(nullptr);
    nlohmann::json traffic = nlohmann::json::array();
    std::vector<Object*> cars;
    e.scene().findAllWithTag("trffic", cars);
    for (Object* car : cars) {
        const engine::Vec3 p = car->transform().position();
        auto* mover = car->getComponent<engine::PathMover>();
        traffic.push_back({{"name", car->name()}, {"position", {p.x, p.y, p.z}},
                           {"paused", mover && mover->isPaused()}, {"moving", mover && mover->isMoving()}});
    }
    out["traffic"] = traffic;
    return out;
});

ENGINE_REGISTER(playercontrol, "playercontrol") {
    t.field("totalcheckpoint", &playercontrol::totalcheckpoint)
        .field("fl", &playercontrol::fl)
        .field("once", &playercontrol::once)
        .field("audio", &playercontrol::audio)
        .field("birdssounds", &playercontrol::birdssounds)
        .field("something", &playercontrol::something);
    t.op("inst", &playercontrol::inst)
        .op("OnceTrue", &playercontrol::OnceTrue)
        .op("LevelClearMenu", &playercontrol::LevelClearMenu)
        .op("LevelFailMenu", &playercontrol::LevelFailMenu)
        .op("flipover", &playercontrol::flipover);
}

namespace {
engine::AudioSource* sourceTagged(engine::Scene& s, const char* tag) {
    Object* o = s.findWithTag(tag);
    return o ? o->getComponent<engine::AudioSource>() : nullptr;
}

// The flip button waits hidden in the HUD until a flip trigger offers it, so it is looked for
// among the hidden objects too.
Object* flipButtonIn(engine::Scene& s) {
    if (Object* shown = s.findWithTag("flip")) return shown;
    for (Object* o : s.objects())
        if (o->compareTag("flip") && !o->destroyed()) return o;
    return nullptr;
}
} // namespace

float playercontrol::rideSeconds() {
    const int index = Constants::currentlevel - 1;
    if (index < 0 || index >= static_cast<int>(Constants::leveltime.size()) ||
        index >= static_cast<int>(Constants::levelTimeTable.size()))
        return 0.0f;
    const size_t i = static_cast<size_t>(index);
    return Constants::levelTimeTable[i] - Constants::leveltime[i];
}

engine::Rigidbody* playercontrol::body() const { return object().getComponent<engine::Rigidbody>(); }

void playercontrol::start() {
    auto& log = engine().log();
    Object* parent = scene().findWithTag("checkpoint");
    checkpoint = parent;
    const int count = parent ? parent->transform().childCount() : 0;
    allchkpoints.assign(static_cast<size_t>(count), nullptr);
    for (int i = 0; i < count; ++i) {
        log.write("checkpoint");
        Object& child = parent->transform().child(i)->object();
        allchkpoints[static_cast<size_t>(i)] = &child;
        if (i > 0) child.setActive(false);
        log.write("checkpoint");
    }
    totalcheckpoint = count;
    log.write("totalchk" + std::to_string(totalcheckpoint));
    checkpointTimes.clear();
    checkpointTimes.reserve(static_cast<size_t>(count));
    finishTime = -1.0f;

    cycletyre = sourceTagged(scene(), "cycletyre");
    cycleneutral = sourceTagged(scene(), "cycleneutral");
    flipbutton = flipButtonIn(scene());
    path1 = scene().findWithTag("path1");
    path2 = scene().findWithTag("path2");
    pickup1 = scene().findWithTag("pickup1");
    pickup2 = scene().findWithTag("pickup2");
    once = true;
    oncecircle = false;
    if (Object* scenario = scene().find("gameScenario")) hub_ = scenario->getComponent<controlHub>();

    // The bike starts standing on the road; how high its origin sits there is what a respawn
    // restores. Without ground under it, the road is taken to be at height 0.
    const engine::Vec3 at = transform().position();
    engine::RaycastHit ground;
    rideHeight_ = engine().physics().raycast(at + engine::Vec3(0, 1, 0), {0, -1, 0}, 6.0f, ground, body())
                      ? at.y - ground.point.y
                      : at.y;
}

void playercontrol::update() {
    if (restartSteps_ > 0) restartFrameSeen_ = true;
    if (fl && fl->getGroundHit(hit) && hit.collider && hit.collider->object().compareTag("hurdle"))
        Constants::hurdle = true;
    ridingSounds();
}

void playercontrol::ridingSounds() {
    auto startIfIdle = [](engine::AudioSource* s) {
        if (s && !s->isPlaying()) s->play();
    };
    auto stopIfPlaying = [](engine::AudioSource* s) {
        if (s && s->isPlaying()) s->stop();
    };
    if (Constants::bikespeed >= 2.0f && Constants::accel) {
        startIfIdle(cycletyre.get());
        stopIfPlaying(cycleneutral.get());
    } else if (Constants::bikespeed >= 2.0f) {
        startIfIdle(cycleneutral.get());
        stopIfPlaying(cycletyre.get());
    } else {
        stopIfPlaying(cycletyre.get());
        stopIfPlaying(cycleneutral.get());
    }
}

void playercontrol::onCollisionEnter(const engine::Collision& c) {
    if (!c.collider || !c.object || !c.object->compareTag("hurdle")) return;
    Constants::hurdle = true;
    // From now on the bike passes through this hurdle, so a respawned ride is not stopped by it.
    c.collider->setEnabled(false);
    hurdleHit();
}

void playercontrol::hurdleHit() {
    engine().time().timeScale = 0.3f;
    if (result_ != Result::None) return;
    result_ = Result::Failing;
    engine().scheduler().invoke(*this, "LevelFailMenu", 0.5f);
}

void playercontrol::scheduleClear() {
    if (result_ != Result::None) return;
    result_ = Result::Clearing;
    finishTime = rideSeconds();
    engine().scheduler().invoke(*this, "LevelClearMenu", 1.0f);
}

void playercontrol::onTriggerEnter(Collider& other) {
    Object& volume = other.object();
    if (volume.compareTag("parking") && Constants::checkpointcounter >= totalcheckpoint) scheduleClear();
    if (volume.compareTag("hurdle")) {
        Constants::hurdle = true;
        hurdleHit();
    }
    if (volume.compareTag("pickup2") && once) checkpointPassed(volume);
    if (volume.compareTag("treefall")) Constants::treefall = true;
    if (volume.compareTag("bird") && audio) {
        const int choices = std::min<int>(3, static_cast<int>(birdssounds.size()));
        if (choices > 0) {
            std::uniform_int_distribution<int> pick(0, choices - 1);
            audio->playOneShot(birdssounds[static_cast<size_t>(pick(birdPick_))]);
        }
        audio->setVolume(0.2f);
    }
    if (volume.compareTag("fliptrigger")) {
        if (flipbutton) flipbutton->setActive(true);
        engine().scheduler().invoke(*this, "flipover", 2.0f);
    }
}

void playercontrol::checkpointPassed(Object& volume) {
    scene().destroy(volume);
    Constants::checkpointcounter += 1;
    checkpointTimes.push_back(rideSeconds());
    totalcheckpoint -= 1;
    engine().log().write("totalchk" + std::to_string(totalcheckpoint));
    if (totalcheckpoint == 0) scheduleClear();
    const engine::Transform& at = volume.transform();
    engine().instantiate("baloon", at.position(), at.rotation());
    const size_t next = static_cast<size_t>(Constants::checkpointcounter);
    if (next < allchkpoints.size() && allchkpoints[next]) allchkpoints[next]->setActive(true);
    if (engine::AudioSource* clap = sourceTagged(scene(), "clap")) clap->play();
    once = false;
    engine().scheduler().invoke(*this, "OnceTrue", 1.0f);
    recordRespawnPoint(at);
}

void playercontrol::recordRespawnPoint(const engine::Transform& at) {
    // Set down upright on the road under the checkpoint, facing the way the checkpoint faces.
    engine::Vec3 pos = at.position();
    engine::RaycastHit ground;
    if (engine().physics().raycast(pos + engine::Vec3(0, 2, 0), {0, -1, 0}, 10.0f, ground, body()))
        pos.y = ground.point.y;
    pos.y += rideHeight_;
    Constants::respawnpos = pos;
    Constants::respawnrot = engine::Vec3(0.0f, at.eulerAngles().y, 0.0f);
    Constants::respawntriggered = true;
}

void playercontrol::onTriggerStay(Collider& other) {
    Object& volume = other.object();
    if (volume.compareTag("trffic")) {
        if (auto* mover = volume.getComponent<engine::PathMover>()) mover->pause();
    }
    if (volume.compareTag("pickuppoint")) pickuppointStay(other);
    if (volume.compareTag("droppoint")) droppointStay(other);
}

void playercontrol::onTriggerExit(Collider& other) {
    Object& volume = other.object();
    if (volume.compareTag("trffic")) {
        if (auto* mover = volume.getComponent<engine::PathMover>()) mover->resume();
    }
    if (volume.compareTag("pickuppoint") || volume.compareTag("droppoint")) passengerZoneLeft(other);
}

// PASSENGER ERRAND: the pick-up point and the drop zone reach the course logic through these
// three; the errand itself (the fill circle, the figures walking up, the drop-off) plugs in
// here. Until it does, the two points ask nothing of the rider.
void playercontrol::pickuppointStay(Collider&) {}
void playercontrol::droppointStay(Collider&) {}
void playercontrol::passengerZoneLeft(Collider&) {}

void playercontrol::fixedUpdate() {
    if (restartSteps_ == 0) return;
    // The rider climbs back on in a frame update: the flag also waits for one to have passed.
    if (restartSteps_ > 1 || restartFrameSeen_) --restartSteps_;
    if (restartSteps_ == 0 && hub_) hub_->restartBike = false;
}

void playercontrol::respawned() {
    Constants::hurdle = false;
    result_ = Result::None;
    if (engine::Rigidbody* rb = body()) {
        rb->setVelocity(engine::Vec3(0.0f));
        rb->setAngularVelocity(engine::Vec3(0.0f));
    }
    // The restart ends the crash: the bike stands up and drives again, the rider climbs back on.
    if (hub_) {
        hub_->restartBike = true;
        restartSteps_ = 2;
        restartFrameSeen_ = false;
    }
}

void playercontrol::inst() {
    if (!something) return;
    const engine::Transform& at = something->transform();
    engine().instantiate("Cube (2)", at.position(), at.rotation());
}

void playercontrol::OnceTrue() { once = true; }

void playercontrol::LevelClearMenu() {
    UIManager::InstantitatePrefab("LevelClearMenu");
    engine().time().timeScale = 0.0f;
}

void playercontrol::LevelFailMenu() {
    UIManager::InstantitatePrefab("LevelFailMenu");
    engine().time().timeScale = 0.0f;
}

void playercontrol::flipover() {
    if (flipbutton) flipbutton->setActive(false);
    Constants::wheeling = false;
}

} // namespace game
