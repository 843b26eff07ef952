#pragma once
// A line through points, drawn as a flat ribbon facing the camera, in one colour.
//   {"type": "LineRenderer", "points": [[0, 0, 0], [0, 1, 2]], "width": 0.1, "color": [1, 1, 1], "drawOnTop": false}
// Points are in world space unless useWorldSpace is false (then they follow the object).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class LineRenderer : public Component {
public:
    std::vector<Vec3> points;
    float width = 0.1f;
    Vec4 color{1.0f};
    bool useWorldSpace = true;
    // Drawn over the world, as a trail traced on the screen is, rather than hidden by what
    // stands in front of it.
    bool drawOnTop = false;

    int positionCount() const { return static_cast<int>(points.size()); }
    void setPositionCount(int n);
    // Out-of-range indices are ignored, as a line with fewer points has nothing there.
    void setPosition(int index, const Vec3& p);
    Vec3 getPosition(int index) const;
    Vec3 worldPoint(int index) const;
};

} // namespace engine
