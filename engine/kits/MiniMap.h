#pragma once
// A map of the course seen from above, in a corner of the interface: the road as a band, and
// over it an icon for every object that carries a MiniMapIcon (checkpoints, the pick-up and
// drop points, the rider's arrow). It is an interface element (under a canvas, laid out by its
// RectTransform); the renderer draws its picture into a texture a few times a second and
// shows that texture in between, so the map costs next to nothing per frame.
//
//   {"type": "MiniMap", "road": [[0, -26], [0, 44], ...], "roadWidth": 8, "refreshRate": 4}
//
// The view is fixed: the whole road with `margin` metres round it, +z (the way the course
// starts) up, x to the right, scaled the same both ways.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace engine {

class MiniMapIcon : public Component {
public:
    enum class Shape { Dot, Ring, Arrow, Diamond };
    Shape shape = Shape::Dot;
    Vec4 color{1.0f};
    float size = 10.0f; // across, in pixels of the map's picture
    // When set, the icon shows the first object with this tag (its place and heading) instead
    // of its own object: the rider's arrow follows the bike this way.
    std::string follow;

    // Where the icon stands on the ground (x, z) and which way it points (degrees about y);
    // false when the object it follows is not in the scene.
    bool placement(Vec2& groundXZ, float& headingDegrees) const;
};

class MiniMap : public Graphic {
public:
    std::vector<Vec2> road; // the road's middle, (x, z) points in riding order
    float roadWidth = 8.0f; // metres
    float margin = 15.0f;   // metres of country round the road
    Vec4 roadColor{0.85f, 0.85f, 0.8f, 1.0f};
    float refreshRate = 4.0f; // pictures a second of real time

    // The ground rectangle shown, (x, z) corners; square so both axes scale alike.
    void bounds(Vec2& lo, Vec2& hi) const;
    // A ground point in a picture of `size` pixels (origin bottom left).
    Vec2 toPicture(Vec2 groundXZ, Vec2 size) const;
};

template <>
struct FieldCodec<MiniMapIcon::Shape> {
    static void read(const Json& j, MiniMapIcon::Shape& v, BuildContext& ctx, const std::string& p);
};

} // namespace engine
