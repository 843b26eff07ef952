#pragma once
// A burst of droplets: when it starts, `count` particles leave its object's place upward in a
// cone of `spread` degrees at about `speed` m/s, fall under `gravity` and fade out over
// `lifetime` seconds of game time (so they hang in the air under a paused clock). The renderer
// draws them as camera-facing quads, one instanced draw for every burst of the frame. The
// particles are made once, when the burst wakes; a frame allocates nothing.
//
//   {"type": "ParticleBurst", "count": 48, "speed": 3.5, "spread": 35, "gravity": 9.81,
//    "lifetime": 0.5, "size": 0.07, "color": [0.75, 0.85, 1, 0.8]}
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class ParticleBurst : public Behaviour {
public:
    static constexpr int kMaxCount = 512;

    int count = 32;
    float speed = 3.0f;     // m/s, each droplet between 60 % and 100 % of it
    float spread = 30.0f;   // degrees from straight up
    float gravity = 9.81f;  // m/s² downward
    float lifetime = 0.5f;  // seconds of game time
    float size = 0.06f;     // metres across
    Vec4 color{0.8f, 0.9f, 1.0f, 0.8f};
    uint32_t seed = 1;

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age;
        float life;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    // Droplets still in the air.
    int alive() const;

    void awake() override;
    void start() override;
    void update() override;

private:
    float random();
    std::vector<Particle> particles_;
    uint32_t state_ = 1;
};

} // namespace engine
