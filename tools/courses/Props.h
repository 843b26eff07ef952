/*
 * Turns positions, sizes and colours into Node trees ready to be written out. Most builders start
 * from placed(), which sets the ground position and heading, then add a collider or tag where one
 * is needed and hang mesh parts beneath. That root is never scaled, so collider sizes and part
 * offsets read directly in metres. Nodes are returned by value for the caller to attach, except
 * that traffic() adds its two nodes to the level itself. The numbers rely on the shapes' own
 * frames: a box or sphere is one unit across its centre, a cylinder is two units tall, and a cone
 * stands on its base.
 */
#pragma once
// The pieces a course is dressed with, each built in its own frame (+z along the road, +x to
// the rider's right) and placed by its parent: gates, the parking area, the hazards, the
// traffic, the trigger spots and the scenery.
#include <string>

#include "Centreline.h"
#include "Node.h"

namespace courses {

namespace colours {
inline constexpr Rgb paint{0.92, 0.92, 0.88};
inline constexpr Rgb white{0.95, 0.95, 0.95};
inline constexpr Rgb steel{0.8, 0.8, 0.8};
inline constexpr Rgb dark{0.3, 0.3, 0.3};
inline constexpr Rgb tyre{0.08, 0.08, 0.08};
inline constexpr Rgb bark{0.42, 0.28, 0.16};
inline constexpr Rgb glass{0.62, 0.76, 0.88};
inline constexpr Rgb door{0.32, 0.22, 0.16};
inline constexpr Rgb signRed{0.9, 0.1, 0.1};
inline constexpr Rgb amber{1.0, 0.62, 0.08};
} // namespace colours

// Height is fixed at 0, so parts measure their y from the ground. yaw() wraps the heading into 0
// to 360 for inputs down to -720: -90 is written as 270.
inline Node placed(std::string name, P at, double yaw) {
    Node n(std::move(name));
    n.at(at.x, 0, at.z).yaw(yaw);
    return n;
}

// A flat strip lying on the road: markings, pavement pieces.
inline Node strip(std::string name, P at, double y, double yaw, double width, double thick, double len, Rgb c) {
    Node n(std::move(name));
    // The y is the strip's centre, so its top lies at y + thick / 2. Layers that overlap need
    // different heights, or their surfaces will flicker against each other.
    n.at(at.x, y, at.z).yaw(yaw).scale(width, thick, len).mesh("box", c, false);
    return n;
}

// ---- the course's own objects ----

inline Node checkpointGate(const std::string& name, Pose p, double roadWidth, Rgb banner) {
    Node n = placed(name, p.at, p.heading);
    // Posts stand clear of the road edge. On an 8 m road their centres are at 4.35 and their outer
    // faces at 4.5, which is just where the banner of roadWidth + 1 ends.
    const double half = roadWidth / 2 + 0.35;
    n.tag("pickup2").box(roadWidth, 4, 1.5, true);
    n.child(part("PostL", "box", colours::white, -half, 1.7, 0, 0.3, 3.4, 0.3));
    n.child(part("PostR", "box", colours::white, half, 1.7, 0, 0.3, 3.4, 0.3));
    n.child(part("Banner", "box", banner, 0, 3.3, 0, roadWidth + 1, 0.7, 0.12));
    n.child(part("Line", "box", {0.98, 0.98, 0.98}, 0, 0.016, 0, roadWidth, 0.004, 0.5, false));
    return n;
}

// The finish: a lot with marked bays under a banner, the trigger over the lot.
inline Node parkingArea(Pose p, Rgb banner, Rgb lot) {
    Node n = placed("Parking", p.at, p.heading);
    // The trigger is 1 m smaller than the lot on every side, 12 by 14 against 14 by 16, so
    // touching the edge of the tarmac does not yet count as being inside.
    n.tag("parking").box(12, 4, 14, true);
    n.child(part("Lot", "box", lot, 0, 0.01, 0, 14, 0.02, 16, false));
    // Five lines at x = -6, -3, 0, 3 and 6 mark off four bays, each 3 m wide. Their undersides sit
    // at 0.020, level with the top of the lot, so they show above it.
    for (int i = 0; i < 5; ++i)
        n.child(part("Bay" + std::to_string(i), "box", colours::paint, -6 + 3 * i, 0.022, 3, 0.15, 0.004, 5, false));
    n.child(part("SignPost", "box", colours::steel, 7.6, 1.4, -5, 0.15, 2.8, 0.15));
    n.child(part("Sign", "box", {0.12, 0.35, 0.85}, 7.6, 2.9, -5, 0.08, 1.0, 1.0));
    n.child(part("SignP", "box", {1, 1, 1}, 7.55, 2.9, -5, 0.04, 0.6, 0.16));
    n.child(part("FinishBanner", "box", banner, 0, 4.2, -7, 12.6, 0.9, 0.15));
    n.child(part("FinishPostL", "box", colours::white, -6.5, 2.3, -7, 0.3, 4.6, 0.3));
    n.child(part("FinishPostR", "box", colours::white, 6.5, 2.3, -7, 0.3, 4.6, 0.3));
    return n;
}

// A trigger volume across the whole road, for the bird, flip and tree-fall spots.
inline Node roadTrigger(const std::string& name, const char* tag, Pose p, double roadWidth) {
    Node n = placed(name, p.at, p.heading);
    // Only a volume is added and no mesh, so the spot is invisible. The caller's tag is all that
    // tells one kind of spot from another.
    n.tag(tag).box(roadWidth, 4, 2, true);
    return n;
}

// ---- scenery ----

enum class Tree { Pine, TallPine, Round, Birch, Palm, SnowPine, Bush };

// All measures are multiplied by size, so a tree keeps its proportions. No collider is added for
// any kind. The trunk argument is unused for Birch, which has its own pale bark, and for Bush,
// which has no trunk.
inline Node tree(const std::string& name, Tree kind, P at, double size, Rgb crown, Rgb trunk) {
    Node n = placed(name, at, 0);
    const double k = size;
    switch (kind) {
    case Tree::Pine:
        n.child(part("Trunk", "cylinder", trunk, 0, 1.0 * k, 0, 0.35 * k, 1.0 * k, 0.35 * k));
        n.child(part("Crown", "cone", crown, 0, 1.8 * k, 0, 2.6 * k, 3.0 * k, 2.6 * k));
        break;
    case Tree::TallPine:
        n.child(part("Trunk", "cylinder", trunk, 0, 1.2 * k, 0, 0.4 * k, 1.2 * k, 0.4 * k));
        n.child(part("Crown", "cone", crown, 0, 1.6 * k, 0, 3.2 * k, 3.4 * k, 3.2 * k));
        n.child(part("Top", "cone", shade(crown, 1.12), 0, 3.6 * k, 0, 2.3 * k, 2.8 * k, 2.3 * k));
        break;
    case Tree::Round:
        n.child(part("Trunk", "cylinder", trunk, 0, 1.1 * k, 0, 0.4 * k, 1.1 * k, 0.4 * k));
        n.child(part("Crown", "sphere", crown, 0, 3.1 * k, 0, 3.4 * k, 3.0 * k, 3.4 * k));
        break;
    case Tree::Birch:
        n.child(part("Trunk", "cylinder", {0.9, 0.89, 0.84}, 0, 1.6 * k, 0, 0.25 * k, 1.6 * k, 0.25 * k));
        n.child(part("Crown", "capsule", crown, 0, 3.9 * k, 0, 2.0 * k, 1.6 * k, 2.0 * k));
        break;
    case Tree::Palm:
        n.child(part("Trunk", "cylinder", trunk, 0, 2.4 * k, 0, 0.28 * k, 2.4 * k, 0.28 * k));
        for (int i = 0; i < 5; ++i) {
            // Five fronds 72 degrees apart make a full circle. The same angle places each frond by
            // sine and cosine and then turns it, so its long side points outwards; changing only
            // one of the two would set the fronds askew.
            const double a = 72.0 * i + 15.0;
            n.child(part("Frond" + std::to_string(i), "lowsphere", shade(crown, i % 2 ? 0.9 : 1.0), std::sin(rad(a)) * 1.3 * k,
                         4.65 * k, std::cos(rad(a)) * 1.3 * k, 0.7 * k, 0.12 * k, 2.8 * k)
                        .rotation(20, a, 0));
        }
        n.child(part("Tuft", "lowsphere", shade(crown, 0.8), 0, 4.85 * k, 0, 0.8 * k, 0.6 * k, 0.8 * k));
        break;
    case Tree::SnowPine:
        n.child(part("Trunk", "cylinder", trunk, 0, 0.9 * k, 0, 0.35 * k, 0.9 * k, 0.35 * k));
        n.child(part("Crown", "cone", crown, 0, 1.5 * k, 0, 2.8 * k, 3.2 * k, 2.8 * k));
        // The cap starts at 3.3 k, where the crown has narrowed to about 1.2 k. At 1.5 k wide and
        // ending at 4.8 k, just above the crown's 4.7 k, it covers the tip completely.
        n.child(part("Snow", "cone", {0.95, 0.96, 0.98}, 0, 3.3 * k, 0, 1.5 * k, 1.5 * k, 1.5 * k));
        break;
    case Tree::Bush:
        n.child(part("Bush", "sphere", crown, 0, 0.55 * k, 0, 2.0 * k, 1.3 * k, 1.8 * k));
        n.child(part("Bush2", "sphere", shade(crown, 0.9), 0.8 * k, 0.45 * k, 0.5 * k, 1.3 * k, 1.0 * k, 1.3 * k));
        break;
    }
    return n;
}

// Filled by position, walls before roof. barn() gives only these two and relies on flatRoof being
// false by default.
struct HouseLook {
    Rgb walls, roof;
    bool flatRoof = false;
};

// A house facing `yaw`; its front (door and windows) toward +z.
inline Node house(const std::string& name, P at, double yaw, double w, double d, double h, HouseLook look) {
    Node n = placed(name, at, yaw);
    // box() takes width, height, depth, while house() takes width, depth, height, hence the
    // changed order. The roof lies outside the collider.
    n.box(w, h, d);
    n.child(part("Walls", "box", look.walls, 0, h / 2, 0, w, h, d));
    if (look.flatRoof) {
        n.child(part("Roof", "box", look.roof, 0, h + 0.15, 0, w + 0.4, 0.3, d + 0.4));
    } else {
        // A square turned by 45 degrees is as wide as its diagonal, so a side of w / sqrt(2) makes
        // the roof exactly as wide as the walls. For a barn, w = 9 gives a side of 6.36 and a
        // ridge 4.5 m above the 5 m walls.
        const double side = w / std::sqrt(2.0);
        Node roof("Roof");
        roof.at(0, h, 0).rotation(0, 0, 45).scale(side, side, d + 0.4).mesh("box", look.roof);
        n.child(roof);
    }
    n.child(part("Door", "box", colours::door, 0, 1.0, d / 2 + 0.02, 1.0, 2.0, 0.06));
    n.child(part("WindowL", "box", colours::glass, -w / 4 - 0.3, h * 0.55, d / 2 + 0.02, 1.1, 0.9, 0.06));
    n.child(part("WindowR", "box", colours::glass, w / 4 + 0.3, h * 0.55, d / 2 + 0.02, 1.1, 0.9, 0.06));
    return n;
}

inline Node barn(const std::string& name, P at, double yaw, Rgb walls, Rgb roof) {
    Node n = house(name, at, yaw, 9, 12, 5, {walls, roof});
    // The offsets are tied to the depth of 12 passed to house(), whose front wall is at z = 6. The
    // barn door's face reaches 6.06 and so hides the house door, which ends at 6.05; the cross
    // lies in front of both.
    n.child(part("BarnDoor", "box", shade(walls, 0.6), 0, 1.6, 6.03, 3.2, 3.2, 0.06));
    n.child(part("CrossA", "box", colours::white, 0, 1.6, 6.07, 0.2, 4.4, 0.04).rotation(0, 0, 45));
    n.child(part("CrossB", "box", colours::white, 0, 1.6, 6.07, 0.2, 4.4, 0.04).rotation(0, 0, -45));
    return n;
}

inline Node silo(const std::string& name, P at, Rgb body) {
    Node n = placed(name, at, 0);
    n.box(3.2, 9, 3.2);
    // The tank is 8 m tall because a cylinder's y scale is half its height. The dome is centred on
    // its top edge and brings the whole to 9.1 m.
    n.child(part("Tank", "cylinder", body, 0, 4.0, 0, 3.2, 4.0, 3.2));
    n.child(part("Dome", "sphere", shade(body, 1.1), 0, 8.0, 0, 3.2, 2.2, 3.2));
    return n;
}

inline Node beachHut(const std::string& name, P at, double yaw, Rgb stripe) {
    Node n = placed(name, at, yaw);
    n.box(2.6, 2.8, 2.6);
    // Four planks of 0.65 m fill the width of 2.6 m exactly, with centres from -0.975 to 0.975, so
    // a different number of planks needs a new width and start.
    for (int i = 0; i < 4; ++i)
        n.child(part("Plank" + std::to_string(i), "box", i % 2 ? colours::white : stripe, -0.975 + 0.65 * i, 1.2, 0,
                     0.65, 2.4, 2.6));
    Node roof("Roof");
    roof.at(0, 2.4, 0).rotation(0, 0, 45).scale(2.0, 2.0, 2.9).mesh("box", shade(stripe, 0.7));
    n.child(roof);
    n.child(part("Door", "box", colours::door, 0, 0.9, 1.32, 0.8, 1.8, 0.05));
    return n;
}

inline Node rock(const std::string& name, P at, double size, Rgb c) {
    Node n = placed(name, at, 0);
    // The stone is sunk a little into the ground, from -0.2 to 0.9 times size, so that it does not
    // seem to balance on a point.
    n.child(part("Stone", "sphere", c, 0, 0.35 * size, 0, 1.8 * size, 1.1 * size, 1.5 * size));
    n.child(part("Chip", "sphere", shade(c, 0.85), 0.7 * size, 0.25 * size, 0.4 * size, 0.9 * size, 0.7 * size, 0.8 * size));
    return n;
}

inline Node hayBale(const std::string& name, P at, double yaw) {
    Node n = placed(name, at, yaw);
    // Turned on its side, the cylinder has a radius of 0.7, and raising it by 0.7 makes it just
    // touch the ground. The node's origin is under this first bale, not midway between the two.
    n.child(part("Bale", "cylinder", {0.86, 0.74, 0.38}, 0, 0.7, 0, 1.4, 0.7, 1.4).rotation(0, 0, 90));
    n.child(part("Bale2", "cylinder", {0.8, 0.68, 0.34}, 0, 0.7, 1.6, 1.4, 0.7, 1.4).rotation(0, 0, 90));
    return n;
}

inline Node pond(const std::string& name, P at, double radius) {
    Node n = placed(name, at, 0);
    n.child(part("Bank", "cylinder", {0.55, 0.5, 0.36}, 0, 0.008, 0, radius * 2 + 1.2, 0.008, radius * 1.6 + 1.2, false));
    n.child(part("Water", "cylinder", {0.2, 0.45, 0.68}, 0, 0.02, 0, radius * 2, 0.01, radius * 1.6, false));
    for (int i = 0; i < 5; ++i) {
        // The water is an ellipse, 0.8 as deep as it is wide, so the reeds use a different radius
        // on each axis. With radius 5 they stand at up to 5.3 across and 4.3 along, in the middle
        // of the bank's 0.6 m rim.
        const double a = rad(40 + 62 * i);
        n.child(part("Reed" + std::to_string(i), "cylinder", {0.35, 0.5, 0.2}, std::cos(a) * (radius + 0.3), 0.6,
                     std::sin(a) * (radius * 0.8 + 0.3), 0.08, 0.6, 0.08));
    }
    return n;
}

inline Node lampPost(const std::string& name, P at, double yaw) {
    Node n = placed(name, at, yaw);
    n.child(part("Pole", "cylinder", {0.25, 0.27, 0.3}, 0, 2.5, 0, 0.14, 2.5, 0.14));
    // The arm reaches towards local +x, so the yaw given by the caller decides which side the lamp
    // hangs over.
    n.child(part("Arm", "box", {0.25, 0.27, 0.3}, 0.6, 4.95, 0, 1.3, 0.1, 0.1));
    n.child(part("Lamp", "box", {1.0, 0.95, 0.75}, 1.2, 4.85, 0, 0.5, 0.16, 0.3));
    return n;
}

// A run of fence beside the road, `len` long along its own z.
inline Node fence(const std::string& name, P at, double yaw, double len, Rgb wood) {
    Node n = placed(name, at, yaw);
    // One post about every 2.5 m: a length of 10 gives 5 posts, and 9 gives 4 posts 3 m apart. At
    // least two are needed, since the spacing below divides by posts - 1.
    const int posts = std::max(2, static_cast<int>(len / 2.5) + 1);
    for (int i = 0; i < posts; ++i)
        n.child(part("Post" + std::to_string(i), "box", wood, 0, 0.55, -len / 2 + len * i / (posts - 1), 0.12, 1.1, 0.12));
    n.child(part("RailTop", "box", shade(wood, 1.1), 0, 0.9, 0, 0.06, 0.12, len));
    n.child(part("RailLow", "box", shade(wood, 1.1), 0, 0.5, 0, 0.06, 0.12, len));
    return n;
}

inline Node hedge(const std::string& name, P at, double yaw, double len, Rgb leaf) {
    Node n = placed(name, at, yaw);
    n.child(part("Leaves", "box", leaf, 0, 0.6, 0, 1.1, 1.2, len));
    return n;
}

// ---- hazards: everything a rider must not touch is tagged "hurdle" ----

enum class Hazard { Barrier, Roadworks, Cones, Log, Slick, Pothole, Boulder };

// Width across the road of each hazard, for the course's own lane checks.
inline double hazardWidth(Hazard h) {
    // Each width equals the first size passed to box() for the same kind in hazard(). The two must
    // be changed together, or the lane checks will work with a different width from the
    // collider's.
    switch (h) {
    case Hazard::Barrier: return 2.4;
    case Hazard::Roadworks: return 3.2;
    case Hazard::Cones: return 2.4;
    case Hazard::Log: return 3.4;
    case Hazard::Slick: return 3.0;
    case Hazard::Pothole: return 1.8;
    case Hazard::Boulder: return 1.6;
    }
    return 0;
}

inline Node hazard(const std::string& name, Hazard kind, P at, double yaw) {
    Node n = placed(name, at, yaw);
    n.tag("hurdle");
    switch (kind) {
    case Hazard::Barrier:
        n.box(2.4, 1.0, 0.5);
        n.child(part("Board", "box", colours::signRed, 0, 0.75, 0, 2.4, 0.35, 0.12));
        // The stripe is on the -z face, the one a rider coming along the road sees first, and
        // stands 2 cm proud of the board.
        n.child(part("Stripe", "box", {1, 1, 1}, 0, 0.75, -0.07, 0.5, 0.35, 0.02));
        n.child(part("LegL", "box", colours::dark, -1.0, 0.3, 0, 0.12, 0.6, 0.5));
        n.child(part("LegR", "box", colours::dark, 1.0, 0.3, 0, 0.12, 0.6, 0.5));
        break;
    case Hazard::Roadworks:
        n.box(3.2, 1.1, 0.6);
        for (int i = 0; i < 4; ++i)
            n.child(part("Panel" + std::to_string(i), "box", i % 2 ? colours::white : colours::signRed, -1.2 + 0.8 * i,
                         0.8, 0, 0.8, 0.4, 0.1));
        n.child(part("FootL", "box", colours::dark, -1.4, 0.3, 0, 0.14, 0.6, 0.6));
        n.child(part("FootR", "box", colours::dark, 1.4, 0.3, 0, 0.14, 0.6, 0.6));
        n.child(part("LampL", "sphere", colours::amber, -1.4, 1.15, 0, 0.22, 0.22, 0.22));
        n.child(part("LampR", "sphere", colours::amber, 1.4, 1.15, 0, 0.22, 0.22, 0.22));
        break;
    case Hazard::Cones:
        n.box(2.4, 0.8, 0.6);
        for (int i = 0; i < 3; ++i) {
            n.child(part("Cone" + std::to_string(i), "cone", {1.0, 0.45, 0.05}, -0.8 + 0.8 * i, 0, 0, 0.5, 0.75, 0.5));
            n.child(part("Band" + std::to_string(i), "cylinder", colours::white, -0.8 + 0.8 * i, 0.4, 0, 0.25, 0.05, 0.25));
        }
        break;
    case Hazard::Log:
        n.box(3.4, 0.5, 0.5);
        n.child(part("Trunk", "cylinder", {0.45, 0.3, 0.17}, 0, 0.25, 0, 0.5, 1.7, 0.5).rotation(0, 0, 90));
        n.child(part("EndL", "cylinder", {0.78, 0.64, 0.42}, -1.71, 0.25, 0, 0.44, 0.02, 0.44).rotation(0, 0, 90));
        n.child(part("EndR", "cylinder", {0.78, 0.64, 0.42}, 1.71, 0.25, 0, 0.44, 0.02, 0.44).rotation(0, 0, 90));
        break;
    case Hazard::Slick:
        // The slick and the pothole are triggers, so a bike rolls into them instead of being
        // stopped. The volume is 1 m high although the visible patch is only millimetres thick.
        n.box(3.0, 1.0, 3.0, true);
        n.child(part("Slick", "cylinder", {0.05, 0.05, 0.07}, 0, 0.016, 0, 3.0, 0.004, 2.8, false));
        break;
    case Hazard::Pothole:
        n.box(1.8, 1.0, 1.8, true);
        n.child(part("Rim", "cylinder", {0.34, 0.33, 0.32}, 0, 0.014, 0, 1.9, 0.004, 1.7, false));
        // The hole's top is at 0.022 and the rim's at 0.018, so the dark centre shows over the
        // rim.
        n.child(part("Hole", "cylinder", {0.06, 0.06, 0.06}, 0, 0.018, 0, 1.5, 0.004, 1.3, false));
        break;
    case Hazard::Boulder:
        n.box(1.6, 1.2, 1.4);
        n.child(part("Stone", "sphere", {0.5, 0.49, 0.47}, 0, 0.55, 0, 1.7, 1.2, 1.5));
        n.child(part("Chip", "sphere", {0.42, 0.41, 0.4}, 0.5, 0.3, 0.4, 0.7, 0.6, 0.6));
        break;
    }
    return n;
}

// ---- traffic: a car going back and forth over a crossing, stopping for a rider in its way ----

struct CarLook {
    Rgb shell, cabin;
};

// The car and the path it drives, from `from` to `to` and back. Its trigger reaches ahead of
// the bonnet, so a rider in front of it holds it up; the body itself is a hurdle.
inline void traffic(Node& level, const std::string& carName, P from, P to, double speed, CarLook look) {
    // The path is a sibling of the car and not its child, so its points stay put while the car
    // moves. The car finds it by name, which means carName must be unique within the level.
    Node path(carName + "Path");
    path.at(0, 0, 0).component(Json{{"type", "PathManager"}, {"points", Json::array({vec3(from.x, 0, from.z), vec3(to.x, 0, to.z)})}});
    level.child(path);

    Node car(carName);
    car.tag("trffic").at(from.x, 0, from.z);
    car.component(Json{{"type", "Rigidbody"}, {"mass", 900}, {"isKinematic", true}, {"useGravity", false}});
    // The trigger runs from z = 2.3 to 11.3, beginning 0.3 m ahead of the body's front at 2.0. At
    // 5 m wide it also notices a rider slightly to either side.
    car.box(5, 2, 9, true, 0, 6.8);
    car.component(Json{{"type", "PathMover"}, {"pathContainer", Json{{"ref", carName + "Path"}}}, {"speed", number(speed)},
                       {"onStart", true}, {"loopType", "pingPong"}});
    // The body is a separate child so that it can carry the hurdle tag and a solid collider, while
    // the car node keeps its own tag and the trigger. Being a child, it moves along with the car.
    Node body("Body");
    body.tag("hurdle").at(0, 0, 0);
    body.component(Json{{"type", "BoxCollider"}, {"size", vec3(1.8, 1.4, 4.0)}, {"center", vec3(0, 0.75, 0)}});
    body.child(part("Shell", "box", look.shell, 0, 0.6, 0, 1.8, 0.7, 4.0));
    body.child(part("Cabin", "box", look.cabin, 0, 1.2, -0.3, 1.6, 0.55, 2.0));
    const double wx[] = {-0.92, 0.92, -0.92, 0.92}, wz[] = {1.35, 1.35, -1.35, -1.35};
    for (int i = 0; i < 4; ++i)
        body.child(part("Wheel" + std::to_string(i), "cylinder", colours::tyre, wx[i], 0.32, wz[i], 0.64, 0.22, 0.64)
                       .rotation(0, 0, 90));
    body.child(part("LightL", "box", {1, 0.96, 0.8}, -0.6, 0.65, 2.01, 0.35, 0.18, 0.04));
    body.child(part("LightR", "box", {1, 0.96, 0.8}, 0.6, 0.65, 2.01, 0.35, 0.18, 0.04));
    // child() takes its node by value, so the body must be complete before this step, and the car
    // before it joins the level. Later changes to either variable would not reach the tree.
    car.child(body);
    level.child(car);
}

inline Node sounds() {
    Node n("Sounds");
    n.at(0, 0, 0);
    Node tyre("TyreRolling"), freewheel("Freewheel"), applause("Applause");
    tyre.tag("cycletyre").component(Json{{"type", "AudioSource"}, {"clip", "Sounds/tyre_rolling.ogg"}, {"loop", true}, {"volume", 0.7}});
    freewheel.tag("cycleneutral")
        .component(Json{{"type", "AudioSource"}, {"clip", "Sounds/freewheel_ticking.ogg"}, {"loop", true}, {"volume", 0.6}});
    // The applause has no loop setting, unlike the two riding sounds, which repeat for as long as
    // they are played.
    applause.tag("clap").component(Json{{"type", "AudioSource"}, {"clip", "Sounds/applause.ogg"}, {"volume", 0.9}});
    return n.child(tyre).child(freewheel).child(applause);
}

} // namespace courses
