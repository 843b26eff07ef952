#pragma once
// A path of waypoints for path movers to follow. The points are given in the path object's
// own space, so a path moves with its object; with no points listed, the object's children
// are the waypoints, in child order.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PathManager : public Component {
public:
    std::vector<Vec3> points;

    int count() const;
    // World position of waypoint i (0 <= i < count()).
    Vec3 waypoint(int i) const;
};

} // namespace engine
