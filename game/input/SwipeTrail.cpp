/*
 * Draws a swipe as a world-space line through the main camera.
 */
#include "game/input/SwipeTrail.h"

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"

namespace game {

void drawSwipeTrail(engine::Scene& scene, engine::LineRenderer* line, engine::Vec2 from, engine::Vec2 to, float depth) {
    engine::Camera* camera = engine::Camera::main(scene);
    // Without a line or a main camera nothing changes, so a line drawn earlier stays.
    if (!line || !camera) return;
    line->setPositionCount(2);
    line->setPosition(0, camera->screenToWorldPoint(engine::Vec3(from.x, from.y, depth)));
    line->setPosition(1, camera->screenToWorldPoint(engine::Vec3(to.x, to.y, depth)));
}

} // namespace game
