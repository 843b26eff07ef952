/*
 * Turns the bike's collisions and trigger contacts into the progress of a ride. start() gathers
 * the gates and shows the first; each pass then records a time, reveals the next gate and stores a
 * respawn point. Passenger errands run beside this, with a circle that fills in the stopping zones
 * and routines that play the boarding and the drop-off. result_ ties the endings together: the
 * first fail or clear claims it and later ones are ignored until respawned() resets it. Progress
 * is shared with other classes through Constants.
 */
#include "game/ride/playercontrol.h"

#include <algorithm>

#include "engine/runtime/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/core/TypeRegistry.h"
#include "engine/kits/MiniMap.h"
#include "engine/kits/PathMover.h"
#include "engine/render/MeshRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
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
    // Null here means the scene has no course, as distinct from 0 for no checkpoints left.
    out["totalcheckpoint"] = course ? nlohmann::json(course->totalcheckpoint) : nlohmann::json(nullptr);
    nlohmann::json traffic = nlohmann::json::array();
    std::vector<Object*> cars;
    e.scene().findAllWithTag("trffic", cars);
    for (Object* car : cars) {
        const engine::Vec3 p = car->transform().position();
        // A traffic object without a mover is still listed, with both flags false.
        auto* mover = car->getComponent<engine::PathMover>();
        traffic.push_back({{"name", car->name()}, {"position", {p.x, p.y, p.z}},
                           {"paused", mover && mover->isPaused()}, {"moving", mover && mover->isMoving()}});
    }
    out["traffic"] = traffic;
    return out;
});

ENGINE_REGISTER(playercontrol, "playercontrol") {
    t.field(ENGINE_MEMBER(totalcheckpoint))
        .field(ENGINE_MEMBER(fl))
        .field(ENGINE_MEMBER(once))
        .field(ENGINE_MEMBER(audio))
        .field(ENGINE_MEMBER(birdssounds))
        .field(ENGINE_MEMBER(something))
        .field(ENGINE_MEMBER(circle))
        .field(ENGINE_MEMBER(image))
        .field(ENGINE_MEMBER(droppoint))
        .field(ENGINE_MEMBER(person1))
        .field(ENGINE_MEMBER(person2));
    // The scheduler calls these methods by name, so the strings passed to invoke() in this class
    // must match the names registered here.
    t.op(ENGINE_MEMBER(inst))
        .op(ENGINE_MEMBER(OnceTrue))
        .op(ENGINE_MEMBER(LevelClearMenu))
        .op(ENGINE_MEMBER(LevelFailMenu))
        .op(ENGINE_MEMBER(flipover));
}

namespace {
// Gives null both when no object has the tag and when the object has no audio source, so callers
// test one result.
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

// An object of the scene by its own name, shown or hidden.
Object* namedObject(engine::Scene& s, std::string_view name) {
    for (Object* o : s.objects())
        if (o->name() == name && !o->destroyed()) return o;
    return nullptr;
}

// The figure's looks: the first material of the renderer on its first child.
engine::MeshRenderer* figureRenderer(Object* figure) {
    // The child count is checked first, because a figure without children has no renderer to
    // offer.
    if (!figure || figure->transform().childCount() == 0) return nullptr;
    return figure->transform().child(0)->object().getComponent<engine::MeshRenderer>();
}

// Stop, set the path the path object carries, start: how a figure is sent on its way.
void walk(Object* figure, Object* pathObject) {
    // A path object that is missing or carries no path passes null to the mover. The animator is
    // switched on even for a figure without a mover.
    if (!figure) return;
    if (auto* mover = figure->getComponent<engine::PathMover>()) {
        mover->stop();
        mover->setPath(pathObject ? pathObject->getComponent<engine::PathManager>() : nullptr);
        mover->startMove();
    }
    if (auto* animator = figure->getComponent<engine::Animator>()) animator->setEnabled(true);
}
} // namespace

// The table holds a level's full time and leveltime what is left of it: 120 s allowed with 78.5 s
// left means 41.5 s ridden. A level outside either list counts as 0.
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
    // Without a checkpoint parent the count is 0, and the parking area then finishes the ride with
    // no gate passed.
    const int count = parent ? parent->transform().childCount() : 0;
    allchkpoints.assign(static_cast<size_t>(count), nullptr);
    for (int i = 0; i < count; ++i) {
        log.write("checkpoint");
        Object& child = parent->transform().child(i)->object();
        allchkpoints[static_cast<size_t>(i)] = &child;
        // Only the first gate stays active; checkpointPassed() shows the others one by one, in
        // child order.
        if (i > 0) child.setActive(false);
        log.write("checkpoint");
    }
    totalcheckpoint = count;
    log.write("totalchk" + std::to_string(totalcheckpoint));
    checkpointTimes.clear();
    // Room for every gate is reserved here, so recording a time during the ride need not allocate.
    checkpointTimes.reserve(static_cast<size_t>(count));
    // -1 marks a ride without a finish time; a real one is set when the ride is cleared.
    finishTime = -1.0f;
    // A checkpoint's balloons stay in the sky for the rest of the ride: one copy per
    // checkpoint, made now, so that passing one builds nothing.
    balloons_.fill(engine(), "baloon", count);

    cycletyre = sourceTagged(scene(), "cycletyre");
    cycleneutral = sourceTagged(scene(), "cycleneutral");
    flipbutton = flipButtonIn(scene());
    path1 = scene().findWithTag("path1");
    path2 = scene().findWithTag("path2");
    pickup1 = scene().findWithTag("pickup1");
    pickup2 = scene().findWithTag("pickup2");
    once = true;
    oncecircle = false;
    // This runs after the scene's own references are in place and fills only those left empty.
    findErrandObjects();
    if (Object* scenario = scene().find("gameScenario")) hub_ = scenario->getComponent<controlHub>();

    // The bike starts standing on the road; how high its origin sits there is what a respawn
    // restores. Without ground under it, the road is taken to be at height 0.
    const engine::Vec3 at = transform().position();
    // The ray starts 1 above the bike's origin and so reaches 5 below it. An origin at 12.5 over
    // ground at 12.0 gives a ride height of 0.5.
    engine::RaycastHit ground;
    rideHeight_ = engine().physics().raycast(at + engine::Vec3(0, 1, 0), {0, -1, 0}, 6.0f, ground, body())
                      ? at.y - ground.point.y
                      : at.y;
}

void playercontrol::update() {
    // Tells fixedUpdate() that a frame has passed since the respawn.
    if (restartSteps_ > 0) restartFrameSeen_ = true;
    // Wheel contact only raises the flag; the slow motion and the fail menu come from the
    // collision and trigger handlers.
    if (fl && fl->getGroundHit(hit) && hit.collider && hit.collider->object().compareTag("hurdle"))
        Constants::hurdle = true;
    ridingSounds();
}

// There are three cases: from speed 2 up the tyre sound plays while accelerating and the neutral
// sound while coasting, and below 2 both are silent. The isPlaying checks keep a running sound
// from starting over each frame.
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
    // Time slows on every hit, even when a result is already decided; only the first hit queues
    // the fail menu.
    engine().time().timeScale = 0.3f;
    if (result_ != Result::None) return;
    result_ = Result::Failing;
    engine().scheduler().invoke(*this, "LevelFailMenu", 0.5f);
}

// The parking area and the last checkpoint can both ask for this; the second request finds the
// result taken and does nothing.
void playercontrol::scheduleClear() {
    if (result_ != Result::None) return;
    result_ = Result::Clearing;
    // The time is taken now, so the wait before the menu is not added to it.
    finishTime = rideSeconds();
    engine().scheduler().invoke(*this, "LevelClearMenu", 1.0f);
}

// The tags are tested independently, and the order matters only in that the parking area is judged
// on the counts before this contact changes them.
void playercontrol::onTriggerEnter(Collider& other) {
    Object& volume = other.object();
    // One count rises as the other falls: of 5 gates, 3 passed leaves 2, and parking is enough.
    if (volume.compareTag("parking") && Constants::checkpointcounter >= totalcheckpoint) scheduleClear();
    if (volume.compareTag("hurdle")) {
        Constants::hurdle = true;
        hurdleHit();
    }
    // `once` stays false for a second after a pass, so several contacts with one gate count as a
    // single pass.
    if (volume.compareTag("pickup2") && once) checkpointPassed(volume);
    if (volume.compareTag("treefall")) Constants::treefall = true;
    if (volume.compareTag("bird") && audio) {
        // At most the first three clips are drawn from. The distribution includes both ends, hence
        // choices - 1, and an empty list must be skipped because its range would be invalid.
        const int choices = std::min<int>(3, static_cast<int>(birdssounds.size()));
        if (choices > 0) {
            std::uniform_int_distribution<int> pick(0, choices - 1);
            audio->playOneShot(birdssounds[static_cast<size_t>(pick(birdPick_))]);
        }
        audio->setVolume(0.2f);
    }
    if (volume.compareTag("fliptrigger")) {
        if (flipbutton) flipbutton->setActive(true);
        // The button is withdrawn by flipover() after this delay, whether or not it was pressed.
        engine().scheduler().invoke(*this, "flipover", 2.0f);
    }
}

// The counter and the list of times grow together, so after n passes the HUD finds the nth time at
// index n - 1.
void playercontrol::checkpointPassed(Object& volume) {
    // The volume's transform is still read below, so this relies on the scene keeping a destroyed
    // object readable for the rest of the call.
    scene().destroy(volume);
    Constants::checkpointcounter += 1;
    checkpointTimes.push_back(rideSeconds());
    totalcheckpoint -= 1;
    engine().log().write("totalchk" + std::to_string(totalcheckpoint));
    // Passing every gate clears the ride without the parking area.
    if (totalcheckpoint == 0) scheduleClear();
    const engine::Transform& at = volume.transform();
    balloons_.take(at.position(), at.rotation());
    // The count of passed gates is also the index of the next one: after the first pass it is 1,
    // the second gate. After the last it lies past the end and nothing is shown.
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
    // The ray starts 2 above the checkpoint and reaches 8 below it; if it finds no ground, the
    // checkpoint's own height is used.
    if (engine().physics().raycast(pos + engine::Vec3(0, 2, 0), {0, -1, 0}, 10.0f, ground, body()))
        pos.y = ground.point.y;
    // Road at 3.0 and a ride height of 0.5 put the bike's origin at 3.5.
    pos.y += rideHeight_;
    Constants::respawnpos = pos;
    Constants::respawnrot = engine::Vec3(0.0f, at.eulerAngles().y, 0.0f);
    Constants::respawntriggered = true;
}

// Runs repeatedly while contact lasts: traffic is held as long as the bike is in its volume and
// moves on from onTriggerExit(), while the passenger zones use the repeats to fill the circle.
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
    // Leaving a zone early empties the circle, so separate stops do not add up.
    if (volume.compareTag("pickuppoint") || volume.compareTag("droppoint")) passengerZoneLeft(other);
}

// References that are already set win over the lookup by name, which also finds hidden objects.
void playercontrol::findErrandObjects() {
    if (!circle)
        if (Object* o = namedObject(scene(), "PassengerCircle")) circle = o->getComponent<engine::Image>();
    if (!image) image = namedObject(scene(), "PassengerOverlay");
    if (!droppoint) droppoint = namedObject(scene(), "DropPoint");
}

bool playercontrol::fillCircle() {
    if (!circle) return false;
    circle->setFillAmount(circle->fillAmount() + 0.001f);
    // Adding 0.001 a thousand times need not land exactly on 1, so this comparison depends on
    // setFillAmount() capping the value there.
    return circle->fillAmount() == 1.0f;
}

// Nothing happens until the circle is full, and a full circle also proves that `circle` is set, so
// it is used unchecked further down.
void playercontrol::pickuppointStay(Collider& volume) {
    if (!fillCircle()) return;
    if (image) image->setActive(true);
    // The routine is started before the volume is destroyed, because its first step looks for an
    // object tagged "pickuppoint" to line the bike up with.
    engine().scheduler().start(*this, imagefalse());
    // The bike is held still during the boarding; imagefalse() releases it at its end.
    if (engine::Rigidbody* rb = body()) rb->setKinematic(true);
    walk(pickup1.get(), path1.get());
    walk(pickup2.get(), path2.get());
    circle->setFillAmount(0.0f);
    scene().destroy(volume.object());
    if (auto* icon = scene().findObjectOfType<engine::MiniMapIcon>()) scene().destroy(icon->object());
    if (droppoint && droppoint->transform().childCount() > 0) droppoint->transform().child(0)->object().setActive(true);
}

// The overlay goes away after 0.3 s while the figures walk, returns at 3.3 s to cover the swap of
// figures for seated passengers, and goes for good at 3.5 s, when the bike is freed.
engine::Routine playercontrol::imagefalse() {
    if (Object* point = scene().findWithTag("pickuppoint")) transform().setEulerAngles(point->transform().eulerAngles());
    co_await engine::WaitSeconds{0.3f};
    if (image) image->setActive(false);
    co_await engine::WaitSeconds{3.0f};
    if (image) image->setActive(true);
    // The passengers take on the looks of the figures they replace.
    for (auto [person, figure] : {std::pair{person1.get(), pickup1.get()}, std::pair{person2.get(), pickup2.get()}}) {
        if (!person) continue;
        person->setActive(true);
        engine::MeshRenderer* to = figureRenderer(person);
        engine::MeshRenderer* from = figureRenderer(figure);
        if (to && from && from->sharedMaterial()) to->material().setMainTexture(from->sharedMaterial()->mainTexture);
    }
    // The walking figures may go only now, since their textures were read just above.
    if (pickup1) scene().destroy(*pickup1);
    if (pickup2) scene().destroy(*pickup2);
    if (Object* point = scene().findWithTag("pickuppoint")) scene().destroy(*point);
    co_await engine::WaitSeconds{0.2f};
    if (image) image->setActive(false);
    if (engine::Rigidbody* rb = body()) rb->setKinematic(false);
}

void playercontrol::droppointStay(Collider& volume) {
    // A ride already on its way to a result (a hurdle's fail) does not end a second time.
    if (result_ != Result::None || !fillCircle()) return;
    // The drop-off ends in the clear menu: from here the ride is cleared, at this time.
    result_ = Result::Clearing;
    finishTime = rideSeconds();
    if (engine::Rigidbody* rb = body()) rb->setKinematic(true);
    if (image) image->setActive(true);
    engine().scheduler().start(*this, Droppoint());
    // The circle is switched off rather than emptied, as the ride has no further use for it.
    circle->setEnabled(false);
    scene().destroy(volume.object());
}

// This opens the clear menu itself: scheduleClear() would refuse, because droppointStay() has
// already claimed the result.
engine::Routine playercontrol::Droppoint() {
    if (Object* point = scene().findWithTag("droppoint")) transform().setEulerAngles(point->transform().eulerAngles());
    co_await engine::WaitSeconds{0.3f};
    if (image) image->setActive(false);
    for (auto [person, path] : {std::pair{person1.get(), path1.get()}, std::pair{person2.get(), path2.get()}}) {
        if (!person) continue;
        // The passengers are detached from their parent before walking, so that their paths and
        // not the bike move them.
        person->transform().setParent(nullptr, true);
        walk(person, path);
    }
    // This wait runs in real time, so a time scale slowed by a hurdle does not stretch it.
    co_await engine::WaitRealSeconds{3.0f};
    UIManager::InstantitatePrefab("LevelClearMenu");
    engine().time().timeScale = 0.0f;
    if (person1) scene().destroy(*person1);
    if (person2) scene().destroy(*person2);
}

void playercontrol::passengerZoneLeft(Collider&) {
    if (circle) circle->setFillAmount(0.0f);
}

// Takes the restart flag down after at least two physics steps and one frame. If two steps come
// before a frame, the count goes from 2 to 1 and waits there; the step after the next update
// brings it to 0 and clears the flag.
void playercontrol::fixedUpdate() {
    if (restartSteps_ == 0) return;
    // The rider climbs back on in a frame update: the flag also waits for one to have passed.
    if (restartSteps_ > 1 || restartFrameSeen_) --restartSteps_;
    if (restartSteps_ == 0 && hub_) hub_->restartBike = false;
}

// Resets the crash state but does not move the bike. Clearing result_ lets the resumed ride fail
// or finish again.
void playercontrol::respawned() {
    Constants::hurdle = false;
    result_ = Result::None;
    if (engine::Rigidbody* rb = body()) {
        // Both velocities are zeroed so that the motion of the crash does not carry over into the
        // new start.
        rb->setVelocity(engine::Vec3(0.0f));
        rb->setAngularVelocity(engine::Vec3(0.0f));
    }
    // The restart ends the crash: the bike stands up and drives again, the rider climbs back on.
    if (hub_) {
        hub_->restartBike = true;
        // The count and the frame mark are set together; a mark left from an earlier respawn would
        // end the restart too soon.
        restartSteps_ = 2;
        restartFrameSeen_ = false;
    }
}

// Places a copy of the prefab where `something` stands, with the same turn, and does nothing when
// that is unset.
void playercontrol::inst() {
    if (!something) return;
    const engine::Transform& at = something->transform();
    engine().instantiate("Cube (2)", at.position(), at.rotation());
}

// Ends the one-second pause after a pass, so the next gate can count.
void playercontrol::OnceTrue() { once = true; }

void playercontrol::LevelClearMenu() {
    UIManager::InstantitatePrefab("LevelClearMenu");
    // Game time stops behind the menu.
    engine().time().timeScale = 0.0f;
}

void playercontrol::LevelFailMenu() {
    UIManager::InstantitatePrefab("LevelFailMenu");
    // This replaces the slow motion of the crash with a full stop.
    engine().time().timeScale = 0.0f;
}

// Hides the offer again and ends the wheeling state in the same step.
void playercontrol::flipover() {
    if (flipbutton) flipbutton->setActive(false);
    Constants::wheeling = false;
}

} // namespace game
