/*
 * Walks an object along the waypoints of a PathManager. startMove() resets the walk and picks the
 * first target, then update() spends each frame's distance on the way to target_, calling
 * advance() at each waypoint reached until the walk ends. The path is looked up again every frame,
 * so it may change or vanish during a walk.
 */
#include "engine/kits/PathMover.h"

#include <string>

#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER(PathMover, "PathMover") {
    t.field(ENGINE_MEMBER(pathContainer))
        .field(ENGINE_MEMBER(speed))
        .field(ENGINE_MEMBER(onStart))
        .field(ENGINE_MEMBER(moveToPath))
        .field(ENGINE_MEMBER(orientToPath))
        .field(ENGINE_MEMBER(loopType));
    t.op("StartMove", &PathMover::startMove)
        .op("Stop", &PathMover::stop)
        .op("Pause", &PathMover::pause)
        .op("Resume", &PathMover::resume);
}

void FieldCodec<PathMover::Loop>::read(const Json& j, PathMover::Loop& v, BuildContext& ctx, const std::string& p) {
    const std::string name = j.is_string() ? j.get<std::string>() : std::string();
    if (name == "none") v = PathMover::Loop::None;
    else if (name == "loop") v = PathMover::Loop::Loop;
    else if (name == "pingPong") v = PathMover::Loop::PingPong;
    else ctx.fail(p, "expected \"none\", \"loop\" or \"pingPong\"");
}
void PathMover::start() {
    if (onStart) startMove();
}

void PathMover::stop() {
    moving_ = false;
    paused_ = false;
    target_ = 0;
    direction_ = 1;
}

void PathMover::setPath(PathManager* path) { pathContainer = Handle<PathManager>(path); }

void PathMover::startMove() {
    // The reset also clears a pause, and it ends the old walk even when the new path is missing or
    // empty.
    stop();
    PathManager* path = pathContainer.get();
    const int count = path ? path->count() : 0;
    if (count == 0) return;
    moving_ = true;
    if (!moveToPath) {
        transform().setPosition(path->waypoint(0));
        // The object already stands on waypoint 0, so the next one becomes the target. A path of
        // one waypoint ends here in every loop mode.
        moving_ = advance(count);
    }
}

void PathMover::pause() { paused_ = true; }

void PathMover::resume() { paused_ = false; }

bool PathMover::advance(int count) {
    switch (loopType) {
    case Loop::None:
        ++target_;
        return target_ < count;
    case Loop::Loop:
        target_ = (target_ + 1) % count;
        return count > 1;
    case Loop::PingPong:
        if (count < 2) return false;
        // Turns round before stepping past either end: three waypoints are visited as 0, 1, 2, 1,
        // 0, 1.
        if (target_ + direction_ < 0 || target_ + direction_ >= count) direction_ = -direction_;
        target_ += direction_;
        return true;
    }
    return false;
}

void PathMover::update() {
    if (!moving_ || paused_) return;
    PathManager* path = pathContainer.get();
    const int count = path ? path->count() : 0;
    // The path may have shrunk since the last frame, so target_ is checked before it is used as an
    // index.
    if (count == 0 || target_ >= count) {
        moving_ = false;
        return;
    }
    Transform& tf = transform();
    Vec3 pos = tf.position();
    // Distance to cover this frame: speed 5 over 0.1 s gives 0.5. If the next waypoint is 0.2
    // away, the other 0.3 goes towards the one after it.
    float budget = speed * engine().time().deltaTime;
    Vec3 heading(0.0f);
    // Several waypoints may be passed in one frame; a path whose points all coincide would
    // otherwise never use up the budget.
    for (int hops = 0; budget > 0.0f && hops <= count; ++hops) {
        const Vec3 to = path->waypoint(target_) - pos;
        const float len = glm::length(to);
        // A waypoint at the current position has no direction, so the previous heading is kept and
        // a division by zero avoided.
        if (len > 1e-6f) heading = to / len;
        if (len > budget) {
            pos += heading * budget;
            budget = 0.0f;
            break;
        }
        pos += to;
        budget -= len;
        if (!advance(count)) {
            moving_ = false;
            break;
        }
    }
    tf.setPosition(pos);
    if (orientToPath) {
        const Vec3 flat(heading.x, 0.0f, heading.z);
        // Straight up or down travel leaves no yaw to face, so the rotation stays as it was.
        if (glm::length(flat) > 1e-4f) tf.setRotation(lookRotation(glm::normalize(flat)));
    }
}

} // namespace engine
