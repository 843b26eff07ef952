#pragma once
// The course's moving and living props, each built in its own frame like the pieces of
// Props.h: the passenger errand (the figures' pick-up point and the drop zone), water
// puddles that splash, crates that tumble when struck, spinning wheels, sails and signs,
// pointers toward the finish, the start's dressing, the endless road with its lorry and the
// mini-map of the course.
#include <string>
#include <vector>

#include "Centreline.h"
#include "Node.h"
#include "Props.h"

namespace courses {

namespace extras {
inline constexpr Rgb pickupGreen{0.15, 0.8, 0.35};
inline constexpr Rgb dropOrange{1.0, 0.5, 0.08};
inline constexpr Rgb water{0.3, 0.44, 0.6};
inline constexpr Rgb crate{0.66, 0.48, 0.26};
inline constexpr Rgb mapIconYellow{1.0, 0.85, 0.1};
// How long the pick-up point and the drop zone are along the road.
inline constexpr double kZoneLength = 12.0;
} // namespace extras

inline Json mapIcon(const char* shape, Rgb c, double size) {
    return Json{{"type", "MiniMapIcon"}, {"shape", shape}, {"color", colour(c)}, {"size", number(size)}};
}

// A ring painted on the road round a stopping zone, with a spinning marker over it.
inline void zoneMarks(Node& n, Rgb c, double width, double len) {
    const double t = 0.35;
    n.child(part("EdgeNear", "box", c, 0, 0.018, -len / 2, width, 0.004, t, false));
    n.child(part("EdgeFar", "box", c, 0, 0.018, len / 2, width, 0.004, t, false));
    n.child(part("EdgeL", "box", c, -width / 2, 0.018, 0, t, 0.004, len, false));
    n.child(part("EdgeR", "box", c, width / 2, 0.018, 0, t, 0.004, len, false));
    n.child(part("Fill", "box", shade(c, 0.8), 0, 0.012, 0, width, 0.002, len, false));
    Node marker = part("Marker", "box", c, 0, 6.5, 0, 0.7, 0.7, 0.7);
    marker.rotation(45, 0, 45).component(Json{{"type", "KunaiRotation"}, {"xSpeed", 0}, {"ySpeed", 120}, {"zSpeed", 0}});
    n.child(marker);
    n.child(part("PostL", "box", colours::white, -width / 2 - 0.4, 1.3, -len / 2, 0.2, 2.6, 0.2));
    n.child(part("PostR", "box", colours::white, width / 2 + 0.4, 1.3, -len / 2, 0.2, 2.6, 0.2));
    n.child(part("Banner", "box", c, 0, 2.7, -len / 2, width + 1, 0.5, 0.1));
}

// The pick-up point: the zone on the road where the rider stops, the two figures waiting on
// the verge to the right, and its mini-map icon on an object of its own (the pick-up takes
// the first icon of the scene off the map, and this is it).
inline void pickupPoint(Node& errand, Pose p) {
    Node icon = placed("PickupIcon", p.at, p.heading);
    icon.component(mapIcon("ring", extras::pickupGreen, 16));
    errand.child(icon);
    Node point = placed("PickupPoint", p.at, p.heading);
    point.tag("pickuppoint").box(8, 3, extras::kZoneLength, true);
    zoneMarks(point, extras::pickupGreen, 8, extras::kZoneLength);
    // A bench for the two to wait by.
    point.child(part("Bench", "box", extras::crate, 7.2, 0.45, 0, 0.6, 0.12, 2.2));
    point.child(part("BenchBack", "box", extras::crate, 7.5, 0.8, 0, 0.1, 0.5, 2.2));
    errand.child(point);
    const P a = p.beside(5.6) + forwardOf(p.heading) * 0.8, b = p.beside(5.8) - forwardOf(p.heading) * 0.8;
    errand.child(Node("Walker1").fromTemplate("Characters/walker1").at(a.x, 0, a.z).yaw(p.heading - 90));
    errand.child(Node("Walker2").fromTemplate("Characters/walker2").at(b.x, 0, b.z).yaw(p.heading - 90));
}

// The drop-point holder; its first child, the drop zone, waits hidden until the pick-up.
inline Node dropPoint(Pose p) {
    Node holder = placed("DropPoint", p.at, p.heading);
    Node zone("DropZone");
    zone.tag("droppoint").hidden().component(Json{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", vec3(8, 3, extras::kZoneLength)},
                                         {"center", vec3(0, 1.5, 0)}});
    zone.component(mapIcon("ring", extras::dropOrange, 16));
    zoneMarks(zone, extras::dropOrange, 8, extras::kZoneLength);
    Node sign = part("TurnSign", "box", extras::dropOrange, 6.2, 2.2, 0, 0.1, 0.9, 0.9);
    sign.component(Json{{"type", "RotateanyObject"}, {"speed", 90}, {"rotationaxis", "x"}});
    zone.child(part("SignPost", "box", colours::steel, 6.2, 1.0, 0, 0.12, 2.0, 0.12));
    zone.child(sign);
    holder.child(zone);
    return holder;
}

// The errand's own interface: the fill circle (with how long is left, told by the hint under
// it) and the overlay shown while the passengers climb on and off.
inline Node errandCanvas() {
    Node c("ErrandCanvas");
    c.component(Json{{"type", "Canvas"}, {"referenceResolution", Json::array({1280, 720})}, {"matchWidthOrHeight", 0.5},
                     {"sortOrder", 1}});
    auto at = [](double x, double y, double w, double h) {
        return Json{{"type", "RectTransform"}, {"anchorMin", Json::array({0.5, 0.5})}, {"anchorMax", Json::array({0.5, 0.5})},
                    {"pivot", Json::array({0.5, 0.5})}, {"anchoredPosition", Json::array({number(x), number(y)})},
                    {"sizeDelta", Json::array({number(w), number(h)})}};
    };
    // The hint runs across the road just under the rider: above the brake and the throttle
    // (270 units up), between the stunt buttons (330 units in from the left) and the wheelie
    // button (170 in from the right) on any screen, 4 units clear of either.
    Node hint("PassengerHint");
    hint.component(Json{{"type", "RectTransform"}, {"anchorMin", Json::array({0, 0})}, {"anchorMax", Json::array({1, 0})},
                        {"pivot", Json::array({0.5, 0.5})}, {"anchoredPosition", Json::array({80, 298})},
                        {"sizeDelta", Json::array({-508, 44})}});
    hint.component(Json{{"type", "Text"}, {"text", ""}, {"fontSize", 27}, {"color", Json::array({1, 1, 1, 1})},
                        {"outline", Json::array({0.02, 0.03, 0.08, 0.6})}});
    c.child(hint);
    Node ring("PassengerRing");
    ring.component(at(190, 60, 124, 124));
    ring.component(Json{{"type", "Image"}, {"sprite", "Textures/Menu/disc.png"}, {"color", Json::array({0.05, 0.07, 0.12, 0.6})},
                        {"raycastTarget", false}});
    c.child(ring);
    Node circle("PassengerCircle");
    circle.component(at(190, 60, 110, 110));
    circle.component(Json{{"type", "Image"}, {"sprite", "Textures/Menu/fill_ring.png"}, {"color", Json::array({0.2, 0.9, 0.4, 1})},
                          {"imageType", "filled"}, {"fillOrigin", "top"}, {"fillAmount", 0}, {"raycastTarget", false}});
    c.child(circle);
    Node overlay("PassengerOverlay");
    overlay.hidden().component(Json{{"type", "RectTransform"}, {"anchorMin", Json::array({0, 0})}, {"anchorMax", Json::array({1, 1})},
                           {"sizeDelta", Json::array({0, 0})}});
    overlay.component(Json{{"type", "Image"}, {"color", Json::array({0.02, 0.05, 0.1, 0.55})}, {"raycastTarget", false}});
    Node words("Words");
    words.component(Json{{"type", "RectTransform"}, {"anchorMin", Json::array({0, 0})}, {"anchorMax", Json::array({1, 1})},
                         {"sizeDelta", Json::array({0, 0})}});
    words.component(Json{{"type", "Text"}, {"text", "PASSENGERS"}, {"fontSize", 64}, {"color", Json::array({1, 0.9, 0.3, 1})}});
    overlay.child(words);
    c.child(overlay);
    c.component(Json{{"type", "PassengerHint"}, {"circle", Json{{"ref", "ErrandCanvas/PassengerCircle"}}},
                     {"hint", Json{{"ref", "ErrandCanvas/PassengerHint"}}}, {"ring", Json{{"ref", "ErrandCanvas/PassengerRing"}}},
                     {"overlayText", Json{{"ref", "ErrandCanvas/PassengerOverlay/Words"}}}});
    return c;
}

// A shallow puddle over the road; a bike through it throws up water.
inline Node puddle(const std::string& name, P at, double yaw) {
    Node n = placed(name, at, yaw);
    n.tag("tile").box(2.6, 1.4, 2.2, true);
    n.child(part("Water", "cylinder", extras::water, 0, 0.016, 0, 2.6, 0.004, 2.2, false));
    return n;
}

// Crates stacked on the verge: the first knock sends them tumbling.
inline Node crateStack(const std::string& name, P at, double yaw) {
    Node n = placed(name, at, yaw);
    const double xs[] = {-0.36, 0.36, 0.0}, ys[] = {0.35, 0.35, 1.05};
    for (int i = 0; i < 3; ++i) {
        Node c("Crate" + std::to_string(i));
        c.at(xs[i], ys[i], 0).scale(0.7, 0.7, 0.7).mesh("box", shade(extras::crate, 1.0 - 0.08 * i));
        c.component(Json{{"type", "Rigidbody"}, {"mass", 8}, {"isKinematic", true}});
        c.component(Json{{"type", "BoxCollider"}, {"size", vec3(1, 1, 1)}});
        c.component(Json{{"type", "tilefall"}});
        n.child(c);
    }
    return n;
}

// A windmill whose sails turn slowly about the axis that faces the road.
inline Node windmill(const std::string& name, P at, double yaw, Rgb walls) {
    Node n = placed(name, at, yaw);
    n.box(3.4, 8, 3.4);
    n.child(part("Tower", "cylinder", walls, 0, 3.5, 0, 3.4, 3.5, 3.4));
    n.child(part("Cap", "sphere", {0.45, 0.28, 0.18}, 0, 7.2, 0, 3.2, 2.0, 3.2));
    Node hub("Sails");
    hub.at(0, 6.6, 1.9).component(Json{{"type", "rotatethis"}});
    hub.child(part("Hub", "cylinder", colours::dark, 0, 0, 0, 0.5, 0.2, 0.5).rotation(90, 0, 0));
    for (int k = 0; k < 4; ++k)
        hub.child(part("Sail" + std::to_string(k), "box", {0.92, 0.9, 0.84}, 0, 0, 0.05, 0.9, 5.0, 0.06)
                      .rotation(0, 0, 45 + 90 * k));
    n.child(hub);
    return n;
}

// A big wheel on a stand by the start line, turning as if rolling toward the ride.
inline Node wheelSign(const std::string& name, P at, double yaw, Rgb banner) {
    Node n = placed(name, at, yaw);
    n.child(part("Stand", "box", colours::steel, 0, 1.3, 0, 0.15, 2.6, 0.15));
    Node wheel("Wheel");
    wheel.at(0.25, 2.9, 0).component(Json{{"type", "tyrerot"}});
    wheel.child(part("Tyre", "cylinder", colours::tyre, 0, 0, 0, 1.8, 0.06, 1.8).rotation(0, 0, 90));
    wheel.child(part("Rim", "cylinder", banner, 0.01, 0, 0, 1.5, 0.065, 1.5).rotation(0, 0, 90));
    wheel.child(part("SpokeA", "box", colours::steel, 0.02, 0, 0, 0.04, 1.45, 0.05));
    wheel.child(part("SpokeB", "box", colours::steel, 0.02, 0, 0, 0.04, 0.05, 1.45));
    n.child(wheel);
    return n;
}

// A signpost whose arrow keeps turning toward the checkpoints' parent, which every course
// sets at its finish: the arrow shows the way to the end of the ride.
inline Node finishPointer(const std::string& name, P at) {
    Node n = placed(name, at, 0);
    n.child(part("Post", "box", colours::steel, 0, 1.5, 0, 0.14, 3.0, 0.14));
    Node arrow("Arrow");
    arrow.at(0, 3.2, 0).component(Json{{"type", "lookcheckpoint"}});
    arrow.child(part("Shaft", "box", extras::mapIconYellow, 0, 0, 0, 0.16, 0.16, 1.3));
    arrow.child(part("Head", "box", extras::mapIconYellow, 0, 0, 0.65, 0.5, 0.16, 0.5).rotation(0, 45, 0));
    n.child(arrow);
    return n;
}

// The start's dressing (under the course's "Props"): bunting over the start line (kept
// hidden in the file and shown when the ride starts) and a "GO" board that takes itself away three seconds in.
inline void startDressing(Node& root, Pose line, Rgb banner) {
    Node bunting = placed("StartBunting", line.at, line.heading);
    bunting.hidden();
    for (int i = 0; i < 9; ++i)
        bunting.child(part("Flag" + std::to_string(i), "box", i % 2 ? colours::white : banner, -4 + i, 4.6 - 0.25 * std::abs(i - 4) / 4.0,
                           0, 0.36, 0.36, 0.03)
                          .rotation(0, 0, 45));
    root.child(Node("StartDressing").component(Json{{"type", "sceneenabler"}, {"scene", Json{{"ref", "Props/StartBunting"}}}}));
    root.child(std::move(bunting));
    const P at = line.beside(-5.6);
    Node go = placed("GoBoard", at, line.heading);
    go.component(Json{{"type", "destroy"}});
    go.child(part("Post", "box", colours::steel, 0, 1.1, 0, 0.12, 2.2, 0.12));
    go.child(part("Board", "box", {0.1, 0.75, 0.25}, 0, 2.4, 0, 1.4, 0.8, 0.08));
    root.child(go);
}

// A lorry on a road of two 67.5 m pieces that leapfrog ahead of it along world z, forever.
inline Node endlessRoad(P start) {
    Node n("EndlessRoad");
    const double len = 67.5;
    for (int k = 0; k < 2; ++k) {
        Node patch("Patch" + std::to_string(k + 1));
        patch.at(start.x, 0, start.z + len * (k + 0.5));
        patch.child(part("Pavement", "box", {0.2, 0.2, 0.22}, 0, 0.006, 0, 7, 0.012, len + 0.05, false));
        for (int d = 0; d < 11; ++d)
            patch.child(part("Dash" + std::to_string(d), "box", colours::paint, 0, 0.014, -len / 2 + 3 + 6 * d, 0.18, 0.004, 2.6, false));
        // Each piece carries the trigger that sends the other piece ahead.
        Node trigger(k == 0 ? "SendSecond" : "SendFirst");
        trigger.tag(k == 0 ? "trigger2" : "trigger1").box(7, 4, 1, true);
        patch.child(trigger);
        n.child(patch);
    }
    Node lorry("Lorry");
    lorry.at(start.x + 1.8, 0, start.z + len * 0.5 + 6);
    lorry.component(Json{{"type", "Rigidbody"}, {"mass", 4000}, {"isKinematic", true}});
    lorry.component(Json{{"type", "BoxCollider"}, {"size", vec3(2.4, 3, 7)}, {"center", vec3(0, 1.5, 0)}});
    lorry.component(Json{{"type", "endlessmove"}, {"speed", 10}, {"patch1", Json{{"ref", "EndlessRoad/Patch1"}}},
                         {"patch2", Json{{"ref", "EndlessRoad/Patch2"}}}});
    lorry.child(part("Cab", "box", {0.8, 0.15, 0.12}, 0, 1.4, 2.6, 2.3, 2.2, 1.8));
    lorry.child(part("Box", "box", {0.9, 0.9, 0.88}, 0, 1.9, -0.9, 2.4, 2.8, 5.2));
    for (int w = 0; w < 4; ++w)
        lorry.child(part("Wheel" + std::to_string(w), "cylinder", colours::tyre, w % 2 ? 1.1 : -1.1, 0.45, w < 2 ? 2.4 : -2.2, 0.9, 0.15, 0.9)
                        .rotation(0, 0, 90));
    n.child(lorry);
    return n;
}

} // namespace courses
