#pragma once
// Internal to engine/physics: only its own files include this.
// Trigger and collision callbacks: the pairs of colliders that touched during a step are
// compared with the pairs that touched before (enter, stay, exit) and sent to the behaviours
// of each collider's object and of its rigid body's object. Pairs are kept in the order of
// the colliders' serial numbers, so the callbacks come in the same order on every run.
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class Collider;

class ContactEvents {
public:
    ContactEvents();

    // A pair begins to touch within `touchDistance` and goes on touching while it stays within
    // `keepDistance`, so that a body resting on another does not flicker in and out.
    static constexpr float touchDistance = 0.002f;
    static constexpr float keepDistance = 0.02f;

    // Collecting one step's pairs with their closest points. `normal` points from b toward a;
    // `relativeVelocity` is a's velocity minus b's at the point.
    void beginStep() { touching_.clear(); }
    void touch(Collider& a, Collider& b, bool trigger, float distance, const Vec3& point, const Vec3& normal,
               const Vec3& relativeVelocity);
    void endStep();

    // Sends the enters, stays and exits of the last step.
    void dispatch();
    // A collider leaves the simulation: the pairs it was in end now, with their exits sent.
    void colliderLeaving(const Collider& c);
    void clear();

private:
    struct Pair {
        unsigned a = 0, b = 0; // serials, a < b
        float distance = 0.0f; // closest approach within the step
        Handle<Collider> ca, cb;
        bool trigger = false;
        Vec3 point{0.0f}, normal{0.0f}, relativeVelocity{0.0f};
        bool sameAs(const Pair& o) const { return a == o.a && b == o.b; }
        bool before(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
    };
    enum class Kind { Enter, Stay, Exit };
    struct Event {
        Kind kind;
        Pair pair;
    };

    void send(Kind kind, const Pair& p);
    void sendSide(Kind kind, Collider& self, Collider& other, const Pair& p, bool selfIsA);
    size_t findActive(const Pair& p) const; // index, or active_.size() when absent

    std::vector<Pair> touching_;
    std::vector<Pair> active_;
    std::vector<Event> events_;
};

} // namespace engine
