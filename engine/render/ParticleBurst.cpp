/*
 * Simulates a fixed set of droplets on the CPU. awake() sizes the array, start() gives each
 * droplet its velocity and life, and update() moves those whose age is still below their life.
 * Dead droplets stay in the array, so readers must compare age with life as alive() does.
 */
#include "engine/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/Engine.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER(ParticleBurst, "ParticleBurst") {
    t.field(ENGINE_MEMBER(count))
        .field(ENGINE_MEMBER(speed))
        .field(ENGINE_MEMBER(spread))
        .field(ENGINE_MEMBER(gravity))
        .field(ENGINE_MEMBER(lifetime))
        .field(ENGINE_MEMBER(size))
        .field(ENGINE_MEMBER(color))
        .field(ENGINE_MEMBER(seed));
}

float ParticleBurst::random() {
    // A small xorshift: the same burst always throws the same droplets.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The low 24 bits fit a float exactly, so the result is at least 0 and below 1.
    return static_cast<float>(state_ & 0xffffff) / static_cast<float>(0x1000000);
}

void ParticleBurst::awake() { particles_.resize(static_cast<size_t>(std::clamp(count, 0, kMaxCount))); }

void ParticleBurst::start() {
    // Xorshift never leaves zero, so a zero seed becomes 1.
    state_ = seed ? seed : 1u;
    const Vec3 at = transform().position();
    const float cone = std::clamp(spread, 0.0f, 90.0f) / kRadToDeg;
    for (Particle& p : particles_) {
        const float around = random() * 2.0f * 3.14159265f;
        // The square root spreads droplets evenly over the cone instead of crowding its axis: a
        // draw of 0.25 gives half the full tilt.
        const float tilt = cone * std::sqrt(random());
        const float v = speed * (0.6f + 0.4f * random());
        p.position = at;
        p.velocity = Vec3(std::sin(tilt) * std::cos(around), std::cos(tilt), std::sin(tilt) * std::sin(around)) * v;
        p.age = 0.0f;
        p.life = lifetime * (0.7f + 0.3f * random());
    }
}

void ParticleBurst::update() {
    const float dt = engine().time().deltaTime;
    if (dt <= 0.0f) return;
    for (Particle& p : particles_) {
        if (p.age >= p.life) continue;
        // Velocity changes before position, so this step's gravity already counts in the move.
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
}

int ParticleBurst::alive() const {
    return static_cast<int>(std::count_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age < p.life; }));
}

} // namespace engine
