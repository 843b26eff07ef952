#pragma once
// A fair rider of the first course: keeps to the road a few metres ahead, rides past the
// barrier and the oil slick, and waits for the car at the crossing. One call rides one frame.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/kits/PathMover.h"
#include "engine/physics/Rigidbody.h"
#include "game/state/Constants.h"

namespace testing_support {

class FirstCourseRider {
public:
    // The ride of level 1 must be open in `engine`, its first frame run.
    explicit FirstCourseRider(engine::Engine& engine)
        : bike(engine.scene().findWithTag("Player")), car(engine.scene().findWithTag("trffic")), engine_(engine) {}

    // The road's centre line, as the course lays it out: a straight, a right bend, a straight
    // over the crossing, a left bend and the last straight into the parking area.
    static std::vector<engine::Vec2> roadLine() {
        using engine::kDegToRad;
        std::vector<engine::Vec2> pts;
        for (float z = -11; z < 80; z += 2) pts.push_back({0, z});
        for (int a = 0; a <= 90; a += 5) pts.push_back({25 - 25 * std::cos(a * kDegToRad), 80 + 25 * std::sin(a * kDegToRad)});
        for (float x = 27; x < 85; x += 2) pts.push_back({x, 105});
        for (int a = 0; a <= 90; a += 5) pts.push_back({85 + 25 * std::sin(a * kDegToRad), 130 - 25 * std::cos(a * kDegToRad)});
        for (float z = 132; z <= 200; z += 2) pts.push_back({110, z});
        return pts;
    }

    // Where a fair rider looks: a few metres further along the road than where the bike is.
    engine::Vec2 aimPoint(engine::Vec2 at) const {
        size_t nearest = 0;
        for (size_t i = 1; i < line_.size(); ++i)
            if (glm::length(line_[i] - at) < glm::length(line_[nearest] - at)) nearest = i;
        return line_[std::min(line_.size() - 1, nearest + 4)];
    }

    // One frame of riding.
    void ride() {
        decide();
        engine_.frame(1 / 60.0f);
    }

    // What to press in the coming frame: steer toward the aim point, hold back at the crossing
    // while the car is in it.
    void decide() {
        using game::Constants;
        const engine::Vec3 p = bike->transform().position();
        const engine::Vec2 at(p.x, p.z);
        const engine::Vec2 to = aimPoint(at) - at;
        float error = std::atan2(to.x, to.y) * engine::kRadToDeg - bike->transform().eulerAngles().y;
        while (error > 180) error -= 360;
        while (error < -180) error += 360;
        Constants::steerright = error > 4.0f;
        Constants::steerleft = error < -4.0f;
        // A car that has stopped for the rider lets the rider go first.
        const engine::Vec3 c = car->transform().position();
        const auto* mover = car->getComponent<engine::PathMover>();
        const bool carInCrossing = c.z > 96.0f && c.z < 110.0f && !(mover && mover->isPaused());
        const bool beforeCrossing = p.x > 28.0f && p.x < 43.0f && std::abs(p.z - 105.0f) < 6.0f;
        const bool wait = carInCrossing && beforeCrossing;
        // Waiting is braking to a stop and then letting go: a brake held at rest backs the bike
        // up, and the pedals need both buttons released once before they drive forward again.
        const float forward = glm::dot(bike->getComponent<engine::Rigidbody>()->velocity(), bike->transform().forward());
        Constants::brake = wait && forward > 0.3f;
        Constants::accel = !wait && !waited_;
        waited_ = wait;
    }

    engine::Object* const bike;
    engine::Object* const car;

private:
    engine::Engine& engine_;
    std::vector<engine::Vec2> line_ = roadLine();
    bool waited_ = false;
};

} // namespace testing_support
