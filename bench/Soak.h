#pragma once
// The soak: rides on every level with random input, each for a set number of game seconds or
// until a result menu stops the clock. After every frame each body of the bike and its rider
// must have a finite place and speed, and must not be below the ground while over it (a fall
// through the ground); a body below it beyond the ground's edge has ridden off the course
// (counted apart). The process's resident memory is taken after the first round of levels
// and at the end.
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/runtime/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/state/Constants.h"

namespace bench {

struct SoakResult {
    long rides = 0;
    double gameSeconds = 0;
    long notFinite = 0;     // frames with a NaN or infinite place or speed
    long fellThrough = 0;   // rides with a body below the ground over the ground
    long offTheEdge = 0;    // rides with a body below the ground beyond its edge
    long rssAfterFirstRound = 0, rssAtEnd = 0; // kB
    std::vector<std::string> faults; // the first few, for the log
};

inline long residentKilobytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

inline bool finite(const engine::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// `rides` rides, level after level (1 to 15, round and round), each up to `seconds` of game time.
// `overlay`, when given, is a content folder laid over the game's own.
inline SoakResult soak(long rides, double seconds, unsigned seed, long firstRide = 0, const std::string& overlay = {}) {
    using game::Constants;
    SoakResult r;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    engine::Engine engine;
    if (!overlay.empty()) engine.content().addOverlay(overlay);
    for (long ride = firstRide; ride < firstRide + rides; ++ride) {
        const int level = static_cast<int>(ride % 15) + 1;
        Constants::resetToLaunch();
        Constants::currentlevel = level;
        Constants::currentcar = static_cast<int>(ride / 15 % 3);
        engine.openScene(1);
        engine.frame(1 / 60.0f);
        engine::Object* player = engine.scene().findWithTag("Player");
        // The ground's extent, from its tiles.
        float lox = std::numeric_limits<float>::max(), loz = lox, hix = -lox, hiz = -lox;
        std::vector<engine::BoxCollider*> tiles;
        if (engine::Object* lvl = engine.scene().find("Level0" + std::to_string(level) + "(Clone)"))
            if (engine::Transform* g = lvl->transform().find("Ground")) g->object().getComponentsInChildren(tiles);
        for (engine::BoxCollider* t : tiles) {
            const engine::Vec3 p = t->object().transform().position();
            lox = std::min(lox, p.x - t->size().x / 2);
            hix = std::max(hix, p.x + t->size().x / 2);
            loz = std::min(loz, p.z - t->size().z / 2);
            hiz = std::max(hiz, p.z + t->size().z / 2);
        }
        if (!player || tiles.empty()) {
            r.faults.push_back("level " + std::to_string(level) + ": no bike or no ground");
            ++r.rides;
            continue;
        }
        std::vector<engine::Rigidbody*> bodies;
        player->transform().root()->object().getComponentsInChildren(bodies, true);
        bool through = false, off = false;
        double t = 0;
        float nextChange = 0;
        while (t < seconds && engine.time().timeScale > 0) {
            if (t >= nextChange) {
                // A new hand on the controls every 0.2 to 1.5 s: mostly pedalling, steering
                // either way, sometimes braking or pulling a wheelie.
                Constants::accel = unit(rng) < 0.8f;
                Constants::brake = unit(rng) < 0.15f;
                const float steer = unit(rng);
                Constants::steerleft = steer < 0.3f;
                Constants::steerright = steer > 0.7f;
                Constants::wheeling = unit(rng) < 0.1f;
                nextChange = static_cast<float>(t) + 0.2f + 1.3f * unit(rng);
            }
            engine.frame(1 / 60.0f);
            t += engine.time().deltaTime;
            for (engine::Rigidbody* b : bodies) {
                if (b->object().destroyed()) continue;
                const engine::Vec3 p = b->object().transform().position();
                if (!finite(p) || !finite(b->velocity())) {
                    if (r.notFinite++ < 5)
                        r.faults.push_back("level " + std::to_string(level) + " ride " + std::to_string(ride) + ": " +
                                           b->object().name() + " not finite at t = " + std::to_string(t));
                    continue;
                }
                if (p.y > -1.5f) continue;
                const bool over = p.x > lox && p.x < hix && p.z > loz && p.z < hiz;
                if (over && !through && r.faults.size() < 20)
                    r.faults.push_back("level " + std::to_string(level) + " ride " + std::to_string(ride) + ": " +
                                       b->object().name() + " fell through at (" + std::to_string(p.x) + ", " +
                                       std::to_string(p.y) + ", " + std::to_string(p.z) + "), t = " + std::to_string(t));
                (over ? through : off) = true;
            }
        }
        r.gameSeconds += t;
        r.fellThrough += through;
        r.offTheEdge += off;
        ++r.rides;
        if (r.rides == 15) r.rssAfterFirstRound = residentKilobytes();
    }
    engine.openEmptyScene();
    r.rssAtEnd = residentKilobytes();
    if (!r.rssAfterFirstRound) r.rssAfterFirstRound = r.rssAtEnd;
    return r;
}

} // namespace bench
