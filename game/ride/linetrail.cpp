#include "game/ride/linetrail.h"

#include "engine/runtime/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/core/TypeRegistry.h"

namespace game {

ENGINE_REGISTER(linetrail, "linetrail") {
    t.field(ENGINE_MEMBER(camera));
}

void linetrail::start() {
    if (engine::Camera* main = engine::Camera::main(scene())) camera = &main->object();
}

// The point under the pointer `camOffset.z` in front of the camera, moved by the offset's x
// and y: for a camera looking along +z, the pointer's screen point plus the offset. (Taken at
// the camera itself, as a flat projection would, every point of a perspective view would be
// the camera's own place and the line would never follow the finger.)
engine::Vec3 linetrail::pointerPoint() const {
    const engine::Vec2 p = engine().input().mousePosition();
    const engine::Camera* cam = camera ? camera->getComponent<engine::Camera>() : nullptr;
    if (!cam) return engine::Vec3(p.x, p.y, 0.0f) + camOffset;
    return cam->screenToWorldPoint(engine::Vec3(p.x, p.y, camOffset.z)) + engine::Vec3(camOffset.x, camOffset.y, 0.0f);
}

void linetrail::update() {
    const engine::Input& in = engine().input();
    if (in.mouseButtonDown(0)) {
        lr = object().getComponent<engine::LineRenderer>();
        if (lr) {
            lr->setEnabled(true);
            lr->setPositionCount(2);
        }
        startPos = pointerPoint();
        if (lr) lr->setPosition(0, startPos);
    }
    if (in.mouseButton(0)) {
        endPos = pointerPoint();
        engine().log().write("setposssss");
        if (lr) lr->setPosition(1, endPos);
    }
    if (in.mouseButtonUp(0) && lr) lr->setEnabled(false);
}

} // namespace game
