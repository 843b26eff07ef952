#pragma once
// Copies of one template made ahead, when a ride begins, and brought out on events, so that
// the frame of the event builds nothing: the balloons of a checkpoint, a splash in a puddle.
// A copy brought out is placed and switched on as a fresh instance would be: it moves to the
// end of the scene's order and its behaviours start again in the next start pass (they do
// not wake again: `awake` ran when the copy was made, `onEnable` runs each time it comes
// out). A copy given back is switched off until it is taken again. When every copy is out,
// another is made, so a pool never runs dry; it only stops sparing the allocations.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class Engine;

class ObjectPool {
public:
    // `count` copies of `templatePath`, switched off, in the engine's current scene.
    void fill(Engine& engine, std::string_view templatePath, int count);
    // An idle copy (or a new one) at a world placement, switched on; nullptr when the
    // template cannot be made.
    Object* take(const Vec3& position, const Quat& rotation);
    // Back to the pool, switched off. A copy of another pool, or one already given back, is
    // left as it is.
    void give(Object& copy);

    int made() const { return static_cast<int>(made_.size()); }
    int idle() const;

private:
    Object* make();

    Engine* engine_ = nullptr;
    std::string path_;
    std::vector<Handle<Object>> made_; // every copy, to tell ours from others
    std::vector<Handle<Object>> idle_; // room for every copy, kept so giving back allocates nothing
};

} // namespace engine
