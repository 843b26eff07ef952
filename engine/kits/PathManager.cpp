/*
 * Supplies waypoints by index, from the listed points or else from the child objects.
 */
#include "engine/kits/PathManager.h"

#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER(PathManager, "PathManager") { t.field(ENGINE_MEMBER(points)); }

int PathManager::count() const {
    return points.empty() ? transform().childCount() : static_cast<int>(points.size());
}

Vec3 PathManager::waypoint(int i) const {
    if (points.empty()) return transform().child(i)->position();
    // Listed points are local and need transforming; the children's positions are already in world
    // space.
    return transform().transformPoint(points[static_cast<size_t>(i)]);
}

} // namespace engine
