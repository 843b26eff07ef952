/*
 * Turns a CourseDesign into a Node tree for one level and gathers every rule the design breaks as
 * text. build() drives it all: the layout checks run first and also fill the gate and street lists
 * that later steps read, then the node builders run in an order that matters. ground() sets the
 * area limits, the fixed pieces claim their circles in taken_, and the random scenery then has to
 * fit into what is left. The random draws come from one seeded sequence, so adding, dropping or
 * moving a draw changes what comes after it. A caller reads problems() after build() and before
 * using the result.
 */
#pragma once
// Lays one course out from its design: the ground tiles under it, the road with its markings,
// the checkpoints and the parking area at the finish, the hazards, the traffic crossings,
// the trigger spots, the scenery and the sound sources. Whatever would make the course
// unfair or broken (a road that meets itself, a hazard with no way past, a crossing on a
// bend) is listed in problems() instead of being written.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CourseDesign.h"
#include "Extras.h"
#include "Rng.h"

namespace courses {

// The mini-map's roadWidth of 8 and the edge lines' offset of 3.7 m are written below as plain
// numbers, so a change of width has to be carried over to them by hand.
inline constexpr double kRoadWidth = 8.0;
inline constexpr double kHalf = kRoadWidth / 2;
// The bike waits at z = -11 facing +z; the road begins 15 m behind it.
inline constexpr Pose kRoadStart{{0, -26}, 0};
inline constexpr double kBikeS = 15;

// A rider needs a lane this wide beside every hazard.
inline constexpr double kFreeLane = 3.0;

// The 0 is a fixed part of the name and not padding: level 2 gives Level02 and level 12 gives
// Level012. build_courses names its output files with the same function.
inline std::string levelName(int level) { return "Level0" + std::to_string(level); }

// One object lays out one course with a single call of build(): the lists and counts below are
// added to as it goes and are not cleared at its start.
class Course {
public:
    explicit Course(CourseDesign design) : design_(std::move(design)), line_(kRoadStart, design_.road), rng_(design_.seed) {}

    const std::vector<std::string>& problems() const { return problems_; }
    const Centreline& line() const { return line_; }
    const std::vector<double>& checkpointS() const { return checkpoints_; }
    int tiles() const { return tiles_; }
    int meshes() const { return meshes_; }

    // Problems do not stop the layout, apart from a road that is too short, which returns the bare
    // root. The tree can therefore be complete and still belong to a faulty design.
    Node build() {
        Node root(levelName(design_.level));
        if (line_.length() < 80) {
            fail("the road is shorter than 80 m");
            return root;
        }
        // Points 70 m or more apart along the ride must lie at least 30 m apart on the ground. Two
        // long straights joined by a half-turn of radius 12 m run 24 m apart and are refused. Only
        // the first such pair is reported, so curing it can bring up another.
        if (std::string c = line_.crossing(30, 70); !c.empty()) fail(c);
        checkErrand();
        placeCheckpoints();
        checkHazards();
        checkCrossings();

        // This has to come before anything that calls free(), which keeps objects inside the
        // limits that ground() works out.
        root.child(ground());
        root.child(road());
        root.child(markings());
        // The errand comes before everything with a map icon, so its pick-up icon is the
        // first the scene finds.
        if (design_.errand.any()) errand(root);
        root.child(checkpointsNode());
        if (!design_.errand.any()) {
            const Pose finish = line_.at(parkingS());
            root.child(parkingArea(finish, design_.theme.banner, design_.theme.lot).component(mapIcon("diamond", {0.2, 0.5, 1.0}, 16)));
            taken_.push_back({finish.at, 12});
        }
        // Hazards claim no circle in taken_. Roadside objects keep their distance from the road
        // itself, and the props that lie on or beside it are tested against the hazards by
        // clearForProp().
        root.child(hurdles());
        for (size_t i = 0; i < design_.crossings.size(); ++i) crossing(root, i);
        spots(root);
        // Here 0 stands for no endless road. Its strip is claimed before the scenery is scattered,
        // so that no tree or house lands on it.
        if (design_.endlessRoadX != 0) reserveEndlessRoad(root);
        root.child(scenery());
        props(root);
        root.child(sounds());
        root.child(miniMap());
        // Counted from the finished tree, so a node added to root after this line would be missing
        // from the total.
        meshes_ = countMeshes(root.json());
        return root;
    }

    // The finish: the parking area near the road's end, the last gate before it.
    double parkingS() const { return line_.length() - 11; }
    // On a 300 m road the last gate stands at 263 and the parking area at 289, so 26 m are left
    // between them. Hazards are also not allowed past this point.
    double lastCheckpointS() const { return line_.length() - 37; }
    // Where the ride ends: the drop zone of an errand, else the parking area.
    double finishS() const { return design_.errand.any() ? design_.errand.drop : parkingS(); }

private:
    // A round patch of ground that is already in use. Two patches may touch but not overlap, and
    // the shape of the object inside is not looked at.
    struct Circle {
        P at;
        double r;
    };

    // Only notes the problem: nothing is thrown and the caller carries on, so one run can list
    // many mistakes in a table.
    void fail(std::string what) { problems_.push_back(levelName(design_.level) + ": " + std::move(what)); }

    static int countMeshes(const Json& j) {
        int n = 0;
        if (j.contains("components"))
            for (const Json& c : j["components"]) n += c["type"] == "MeshRenderer";
        if (j.contains("children"))
            for (const Json& c : j["children"]) n += countMeshes(c);
        return n;
    }

    // ---- layout checks ----

    void placeCheckpoints() {
        // The count in the design is an upper limit on an errand course. With the pick-up at 60
        // and the drop at 260 the gates have from 80 to 236, which is 156 m; 156 / 30 cuts down to
        // 5, so at most 6 gates fit, 31.2 m apart.
        int n = design_.checkpoints;
        // The gates before a drop zone stand at least 30 m apart, so each can count (the
        // course logic counts no second gate within a second of the first).
        if (design_.errand.any())
            n = std::min(n, 1 + static_cast<int>((design_.errand.drop - 24 - std::max(55.0, design_.errand.pickup + 20)) / 30));
        // An errand with too little road can also bring n down to 0. The return leaves
        // checkpoints_ empty while build() goes on.
        if (n < 1) return fail("a course needs at least one checkpoint");
        const bool errand = design_.errand.any();
        // An errand's gates lead up to the drop zone, the first of them past the pick-up.
        const double first = errand ? std::max(55.0, design_.errand.pickup + 20) : 55;
        const double last = errand ? design_.errand.drop - 24 : lastCheckpointS();
        for (int i = 0; i < n; ++i) {
            // A single gate goes to the last place, which also avoids dividing by n - 1 = 0. Five
            // gates from 55 to 263 stand 52 m apart: 55, 107, 159, 211 and 263.
            const double even = n == 1 ? last : first + (last - first) * i / (n - 1);
            // Slide a gate off a hazard or a crossing (either way, the nearest free place), so a
            // respawn there does not start in it; the last gate stays where the finish needs it.
            double s = even;
            // The tries go +3, -3, +6, -6 and so on up to +18 and -18 m, each measured from the
            // even place and not from the try before. Without an errand the last gate is not
            // moved; with one it may slide like the others. If no try is clear, s stays at the
            // last one and the next line reports it.
            for (int k = 1; k <= 12 && (i + 1 < n || errand) && !gateClear(s); ++k) s = even + (k % 2 ? 3.0 : -3.0) * ((k + 1) / 2);
            if (!gateClear(s)) fail("checkpoint " + std::to_string(i + 1) + " at s=" + std::to_string(int(s)) + " sits on a hazard or crossing");
            checkpoints_.push_back(s);
        }
    }
    // All distances are measured along the ride. A gate exactly 9 m from a hazard, 14 m from a
    // crossing or 12 m from an errand stop still passes.
    bool gateClear(double s) const {
        for (const HazardAt& h : design_.hazards)
            if (std::abs(h.s - s) < 9) return false;
        for (const CrossingAt& c : design_.crossings)
            if (std::abs(c.s - s) < 14) return false;
        if (design_.errand.any() && (std::abs(design_.errand.pickup - s) < 12 || std::abs(design_.errand.drop - s) < 12)) return false;
        return true;
    }

    void checkHazards() {
        for (const HazardAt& h : design_.hazards) {
            const double w = hazardWidth(h.kind);
            // The free width on each side of the hazard, with side positive to the right. A hazard
            // 2 m wide at side 1 leaves 4 m on the left and 2 m on the right and passes, since one
            // lane is enough. In the middle of the road a hazard can be 2 m wide at most, because
            // 4 - 1 = 3.
            const double left = (h.side - w / 2) + kHalf, right = kHalf - (h.side + w / 2);
            if (std::max(left, right) < kFreeLane)
                fail("the hazard at s=" + std::to_string(int(h.s)) + " leaves no lane " + std::to_string(kFreeLane) + " m wide");
            if (h.s < kBikeS + 20 || h.s > lastCheckpointS())
                fail("the hazard at s=" + std::to_string(int(h.s)) + " is outside the ride");
            for (const CrossingAt& c : design_.crossings)
                if (std::abs(c.s - h.s) < 14) fail("the hazard at s=" + std::to_string(int(h.s)) + " is in a crossing");
        }
    }

    // Whether s lies on a straight with `margin` metres of it on either side.
    bool onStraight(double s, double margin) const {
        for (size_t i = 0; i < line_.segments().size(); ++i) {
            const double a = line_.segmentS(i), b = a + line_.segments()[i].length;
            // The whole stretch must fit into one segment, so a point near the joint of two
            // straights in a row does not count. A straight from 100 to 140 with a margin of 12
            // accepts s from 112 to 128.
            if (!line_.segments()[i].isBend() && s - margin >= a && s + margin <= b) return true;
        }
        return false;
    }

    // Besides checking, this records the street of each crossing, even of a faulty one, so that
    // streets_ keeps the order of the crossings. road() and clearOfRoads() depend on that list.
    void checkCrossings() {
        for (const CrossingAt& c : design_.crossings) {
            const std::string where = "the crossing at s=" + std::to_string(int(c.s));
            if (!onStraight(c.s, 12)) fail(where + " is not on a straight 24 m long");
            const Pose p = line_.at(c.s);
            // Walks along the street in 1 m steps and asks which part of the road is nearest. Near
            // its own crossing that answer is close to c.s and is ignored; an answer more than 20
            // m away along the ride means the street has come up against another stretch of road.
            // The break keeps it to one report for each crossing.
            for (double t = -c.reach - 6; t <= c.reach + 6; t += 1) {
                double sAt = 0;
                if (line_.distanceTo(p.beside(t), &sAt) < kHalf + 4 && std::abs(sAt - c.s) > 20) {
                    fail("the street of " + where + " runs into the road at s=" + std::to_string(int(sAt)));
                    break;
                }
            }
            streets_.push_back({p.beside(-c.reach - 8), p.beside(c.reach + 8)});
        }
    }

    // ---- the ground under the course ----

    static constexpr double kTileBox = 104, kTileDepth = 4;

    Node ground() {
        P lo, hi;
        line_.bounds(lo, hi);
        const double margin = 45;
        // Tiles are centred on multiples of 100 and reach 50 m each way. With lo.x = -20 the
        // ground must reach -65: (-20 - 45 + 50) / 100 is -0.15, and floor makes it -1, a tile
        // from -150 to -50. A plain cast would give 0 and stop at -50.
        const int x0 = static_cast<int>(std::floor((lo.x - margin + 50) / 100)), x1 = static_cast<int>(std::ceil((hi.x + margin - 50) / 100));
        const int z0 = static_cast<int>(std::floor((lo.z - margin + 50) / 100)), z1 = static_cast<int>(std::ceil((hi.z + margin - 50) / 100));
        groundLo_ = {x0 * 100.0 - 50, z0 * 100.0 - 50};
        groundHi_ = {x1 * 100.0 + 50, z1 * 100.0 + 50};
        Node g("Ground");
        for (int ix = x0; ix <= x1; ++ix)
            for (int iz = z0; iz <= z1; ++iz) {
                Node tile("Tile" + std::to_string(ix * 100) + "_" + std::to_string(iz * 100));
                tile.at(ix * 100, 0, iz * 100);
                // Each tile's box reaches 2 m under its neighbours and 4 m down: a bike tumbling
                // over the line between two tiles meets one flat top, never the boxes' sides
                // (whose pushes sideways let it slip through the seam).
                tile.component(Json{{"type", "BoxCollider"}, {"size", vec3(kTileBox, kTileDepth, kTileBox)},
                                    {"center", vec3(0, -kTileDepth / 2, 0)}});
                // A plane's scale is its size divided by 10, as in the far fields below, so the
                // grass covers exactly 100 m and does not overlap its neighbours as the boxes do.
                tile.child(part("Grass", "plane", design_.theme.grass, 0, 0, 0, 10, 1, 10, false));
                g.child(tile);
                ++tiles_;
            }
        // The fields beyond the tiles only need to be seen, up to where the fog hides them.
        const double far = 600;
        const Rgb c = design_.theme.grass;
        const double w = groundHi_.x - groundLo_.x, d = groundHi_.z - groundLo_.z, mx = (groundLo_.x + groundHi_.x) / 2;
        // The west and east fields are longer by 600 m at both ends and so fill the corners, while
        // the south and north ones are only as wide as the tiles. That way the four meet without
        // lying over each other.
        g.child(part("FarFieldW", "plane", c, groundLo_.x - far / 2, 0, (groundLo_.z + groundHi_.z) / 2, far / 10, 1, (d + 2 * far) / 10, false));
        g.child(part("FarFieldE", "plane", c, groundHi_.x + far / 2, 0, (groundLo_.z + groundHi_.z) / 2, far / 10, 1, (d + 2 * far) / 10, false));
        g.child(part("FarFieldS", "plane", c, mx, 0, groundLo_.z - far / 2, w / 10, 1, far / 10, false));
        g.child(part("FarFieldN", "plane", c, mx, 0, groundHi_.z + far / 2, w / 10, 1, far / 10, false));
        return g;
    }

    // ---- the road: straights as one slab each, bends as slabs every 7.5 degrees ----

    Node road() {
        Node r("Road");
        int straights = 0, bends = 0;
        for (size_t i = 0; i < line_.segments().size(); ++i) {
            const Segment& g = line_.segments()[i];
            const double s0 = line_.segmentS(i);
            if (!g.isBend()) {
                const Pose mid = line_.at(s0 + g.length / 2);
                r.child(strip("Straight" + std::to_string(++straights), mid.at, 0.006, mid.heading, kRoadWidth, 0.012, g.length,
                              design_.theme.road));
                continue;
            }
            ++bends;
            // A bend of 90 degrees gives 12 pieces and one of 10 degrees gives 2. The small amount
            // taken off stops a rounding error from turning an exact 12 into 13.
            const int pieces = std::max(2, static_cast<int>(std::ceil(std::abs(g.turn) / 7.5 - 1e-9)));
            const double step = std::abs(g.turn) / pieces;
            // The slabs are straight, so each is made long enough for the outer edge of the bend,
            // where neighbours would otherwise leave a wedge open. At radius 20 and 7.5 degrees
            // that is 2 * 24 * tan(3.75) + 0.1, about 3.25 m, against 2.62 m along the middle; on
            // the inside the slabs overlap.
            const double len = 2 * (g.radius + kHalf) * std::tan(rad(step / 2)) + 0.1;
            for (int k = 0; k < pieces; ++k) {
                const Pose mid = line_.at(s0 + g.length * (k + 0.5) / pieces);
                r.child(strip("Bend" + std::to_string(bends) + "_" + std::to_string(k), mid.at, 0.006, mid.heading, kRoadWidth,
                              0.012, len, design_.theme.road));
            }
        }
        for (size_t i = 0; i < streets_.size(); ++i) {
            const P a = streets_[i].first, b = streets_[i].second;
            const P d = b - a;
            // The arguments x, z in this order give degrees from +z toward +x, the same measure as
            // the headings of the centreline. The street is set lower than the road's 0.006, so
            // the two do not share one plane where they meet.
            r.child(strip("CrossStreet" + std::to_string(i + 1), (a + b) * 0.5, 0.004, std::atan2(d.x, d.z) * 180 / kPi, 7,
                          0.008, length(d), shade(design_.theme.road, 1.15)));
        }
        return r;
    }

    bool nearCrossing(double s, double within) const {
        for (const CrossingAt& c : design_.crossings)
            if (std::abs(c.s - s) < within) return true;
        return false;
    }

    Node markings() {
        Node m("Markings");
        int n = 0;
        for (double s = 3; s < parkingS() - 10; s += 6) {
            // A dash 9 m from the crossing reaches to 7.7 m from it, which is where the zebra
            // begins (6.5 + 1.2), so the two just do not overlap.
            if (nearCrossing(s, 9)) continue;
            const Pose p = line_.at(s);
            m.child(strip("Dash" + std::to_string(n++), p.at, 0.014, p.heading, 0.18, 0.004, 2.6, colours::paint));
        }
        const Pose startLine = line_.at(kBikeS + 2);
        m.child(strip("StartLine", startLine.at, 0.016, startLine.heading, kRoadWidth, 0.004, 0.6, colours::paint));
        if (design_.theme.edgeLines) edgeLines(m);
        for (size_t i = 0; i < design_.crossings.size(); ++i) {
            // A zebra over the road just before the crossing, for the rider to see it coming.
            const Pose z = line_.at(design_.crossings[i].s - 6.5);
            // The eight stripes run from -3.15 to +3.15 m in steps of 0.9, which keeps them evenly
            // about the middle and inside the road's edges.
            for (int k = 0; k < 8; ++k)
                m.child(strip("Zebra" + std::to_string(i + 1) + "_" + std::to_string(k), z.beside(-3.15 + 0.9 * k), 0.016,
                              z.heading, 0.45, 0.004, 2.4, colours::paint));
        }
        return m;
    }

    // Solid edge lines: long pieces on the straights, short ones that follow the bends, broken
    // where a street crosses.
    void edgeLines(Node& m) {
        int n = 0;
        const double end = parkingS() - 8;
        for (size_t i = 0; i < line_.segments().size(); ++i) {
            const Segment& g = line_.segments()[i];
            // For a segment that starts beyond the end, b falls below a, the number of pieces
            // comes out as zero or less and nothing is drawn.
            const double a = line_.segmentS(i), b = std::min(end, a + g.length);
            const int pieces = static_cast<int>(std::ceil((b - a) / (g.isBend() ? 3.5 : 24.0)));
            for (int k = 0; k < pieces; ++k) {
                double s0 = a + (b - a) * k / pieces, s1 = a + (b - a) * (k + 1) / pieces;
                // Cuts the piece back to 5 m from the crossing. With a crossing at 100, a piece
                // from 80 to 104 ends at 95 and the next, from 104 to 128, starts at 105. What
                // lies inside the gap or is shorter than half a metre is dropped below.
                for (const CrossingAt& c : design_.crossings) {
                    if (c.s + 5 > s0 && c.s + 5 < s1) s0 = c.s + 5;
                    if (c.s - 5 > s0 && c.s - 5 < s1) s1 = c.s - 5;
                }
                if (s1 - s0 < 0.5 || nearCrossing((s0 + s1) / 2, 5)) continue;
                const Pose p = line_.at((s0 + s1) / 2);
                // On a bend both lines are lengthened by what the outer one needs: at radius 20
                // the factor is 1 + 3.7 / 20 = 1.185, so 3.5 m becomes about 4.2 m with the
                // overlap. The inner pieces overlap a little more.
                for (double side : {-3.7, 3.7})
                    m.child(strip("Edge" + std::to_string(n++), p.beside(side), 0.014, p.heading, 0.14, 0.004,
                                  (s1 - s0) * (g.isBend() ? 1.0 + std::abs(side) / g.radius : 1.0) + 0.05, colours::paint));
            }
        }
    }

    // ---- hazards and traffic ----

    Node hurdles() {
        Node h("Hurdles");
        // Indexed by the number of the hazard's kind, so the names must stay in the order of the
        // kinds, and a new kind needs its name here or the read goes past the end.
        static const char* names[] = {"Barrier", "Roadworks", "Cones", "Log", "OilSlick", "Pothole", "Boulder"};
        for (size_t i = 0; i < design_.hazards.size(); ++i) {
            const HazardAt& a = design_.hazards[i];
            const Pose p = line_.at(a.s);
            h.child(hazard(names[static_cast<int>(a.kind)] + std::to_string(i + 1), a.kind, p.beside(a.side), p.heading));
        }
        return h;
    }

    void crossing(Node& root, size_t i) {
        const CrossingAt& c = design_.crossings[i];
        const Pose p = line_.at(c.s);
        // A positive offset is on the rider's right, so fromRight starts the car there and sends
        // it to the left. The car looks are used in turn and start over when there are more
        // crossings than looks.
        const double from = c.fromRight ? c.reach : -c.reach;
        const CarLook look = design_.theme.cars.empty() ? CarLook{{0.15, 0.35, 0.85}, {0.75, 0.85, 0.95}}
                                                      : design_.theme.cars[i % design_.theme.cars.size()];
        traffic(root, "Car" + std::to_string(i + 1), p.beside(from), p.beside(-from), c.speed, look);
    }

    // ---- the bird, flip and tree-fall spots ----

    void spots(Node& root) {
        for (size_t i = 0; i < design_.birds.size(); ++i) {
            const Pose p = line_.at(design_.birds[i]);
            Node b = roadTrigger(design_.birds.size() == 1 ? "BirdSpot" : "BirdSpot" + std::to_string(i + 1), "bird", p, kRoadWidth);
            // The birds' tree stands on either side, of the kind that grows here.
            const double side = (design_.level + i) % 2 ? 7.5 : -7.5;
            // The theme needs at least one tree and one crown colour: the remainder by an empty
            // list and front() on one are both undefined. A bush is too low for the birds, which
            // sit 4.6 to 5.8 m up, so a round tree takes its place.
            Tree kind = design_.theme.trees[i % design_.theme.trees.size()];
            if (kind == Tree::Bush) kind = Tree::Round;
            b.child(tree("Tree", kind, {side, 1}, 1.1, design_.theme.crowns.front(), design_.theme.trunk));
            const double bx[] = {-0.8, 0.6, -0.2}, by[] = {4.6, 5.1, 5.8}, bz[] = {0.2, 0.6, -0.4};
            for (int k = 0; k < 3; ++k)
                b.child(part("Bird" + std::to_string(k), "sphere", {0.15, 0.12, 0.1}, side + bx[k], by[k], 1 + bz[k], 0.3, 0.22, 0.4));
            taken_.push_back({p.beside(side), 3});
            root.child(b);
        }
        // A distance of 0 means the course has no such spot; the same holds for the tree fall
        // below.
        if (design_.flip > 0) {
            const Pose p = line_.at(design_.flip);
            Node f = roadTrigger("FlipSpot", "fliptrigger", p, kRoadWidth);
            f.child(part("ArrowPost", "box", colours::steel, -5, 1.2, 0, 0.15, 2.4, 0.15));
            f.child(part("ArrowSign", "box", {0.95, 0.75, 0.1}, -5, 2.5, 0, 1.4, 0.8, 0.08));
            f.child(part("ArrowHead", "box", {0.2, 0.2, 0.2}, -5, 2.5, -0.05, 0.5, 0.5, 0.02).rotation(0, 0, 45));
            taken_.push_back({p.beside(-5), 1.5});
            root.child(f);
        }
        if (design_.treefall > 0) {
            const Pose p = line_.at(design_.treefall);
            Node t = roadTrigger("TreeFall", "treefall", p, kRoadWidth);
            // A tall tree leaning over the road, as if about to come down on it.
            const double side = design_.level % 2 ? -7 : 7;
            Node lean = tree("LeaningTree", Tree::Pine, {side, 1}, 1.75, shade(design_.theme.crowns.back(), 1.1), design_.theme.trunk);
            // The sign changes with the side, so the tree leans in over the road from the left as
            // well as from the right.
            lean.rotation(0, 0, side > 0 ? 12 : -12);
            t.child(lean);
            taken_.push_back({p.beside(side), 3});
            root.child(t);
        }
    }

    // ---- scenery ----

    bool clearOfRoads(P q, double r, double verge) const {
        // The verge may be negative, which lets an object stand closer to the road's edge. A
        // radius of 1.0 with a verge of -0.2 needs 4.8 m from the middle, and with the default of
        // 1.5 it needs 6.5 m.
        if (line_.distanceTo(q) < kHalf + verge + r) return false;
        for (const auto& [a, b] : streets_) {
            const P d = b - a;
            // The nearest point of the street is found by projecting q onto it and clamping to its
            // two ends. The distance asked for is half the street's width of 7 m plus 2 m and the
            // object's own radius.
            const double t = std::clamp(dot(q - a, d) / dot(d, d), 0.0, 1.0);
            if (length(q - (a + d * t)) < 3.5 + 2.0 + r) return false;
        }
        return true;
    }
    bool free(P q, double r, double verge = 1.5) const {
        // Only tests the place and claims nothing: a caller that puts something there has to add
        // its circle to taken_ itself, as spot() does.
        if (q.x - r < groundLo_.x + 2 || q.x + r > groundHi_.x - 2 || q.z - r < groundLo_.z + 2 || q.z + r > groundHi_.z - 2)
            return false;
        if (!clearOfRoads(q, r, verge)) return false;
        for (const Circle& c : taken_)
            if (length(c.at - q) < c.r + r) return false;
        return true;
    }

    // A free spot near the road, `near`..`far` metres from its middle; false when none is found.
    bool spot(double r, double nearest, double farthest, P& at, double& facing) {
        for (int tries = 0; tries < 60; ++tries) {
            const double s = rng_.range(0, line_.length());
            const double u = rng_.unit();
            // Squaring u draws objects toward the road: half of the draws fall in the nearest
            // quarter of the band. With r = 1.6, a band from 6.5 to 34 and u = 0.5 the offset is
            // 6.5 + 1.6 + 27.5 * 0.25, about 15 m. At most it is farthest + r.
            const double off = rng_.sign() * (nearest + r + (farthest - nearest) * u * u);
            const Pose p = line_.at(s);
            const P q = p.beside(off);
            if (!free(q, r)) continue;
            at = q;
            const P to = p.at - q;
            // The heading from the object to the road, so that a house or hut can be turned to the
            // rider.
            facing = std::atan2(to.x, to.z) * 180 / kPi;
            taken_.push_back({q, r});
            return true;
        }
        return false;
    }

    Node scenery() {
        Node sc("Scenery");
        const Theme& t = design_.theme;
        // Lamps, fences and hedges have fixed places, so they claim theirs before the scattered
        // objects use up the room.
        alongTheRoad(sc);
        int trees = 0, houses = 0, other = 0;
        P at;
        double facing = 0;
        // The count is a wish, not a promise. The break after a failed spot() leaves the switch
        // and not the loop, so only that one object is missing. The name counters go up only for
        // objects that were placed, which leaves no gaps in the numbers.
        for (const Scatter& item : t.scatter) {
            for (int i = 0; i < item.count; ++i) {
                switch (item.kind) {
                case Scatter::Trees: {
                    const double size = rng_.range(0.8, 1.35);
                    if (!spot(1.6 * size, kHalf + 2.5, 34, at, facing)) break;
                    const Tree kind = rng_.pick(t.trees);
                    // One draw a statement: the courses must not depend on the compiler's order
                    // of evaluating arguments (the shade was always drawn before the colour).
                    const double tint = rng_.range(0.9, 1.1);
                    Rgb crown = shade(rng_.pick(kind == Tree::Bush ? bushColours() : t.crowns), tint);
                    sc.child(tree("Tree" + std::to_string(trees++), kind, at, size, crown, t.trunk));
                    break;
                }
                case Scatter::Bushes: {
                    const double size = rng_.range(0.6, 1.1);
                    if (!spot(1.4 * size, kHalf + 1.0, 20, at, facing)) break;
                    const double tint = rng_.range(0.8, 1.0);
                    const Rgb leaves = shade(rng_.pick(bushColours()), tint);
                    sc.child(tree("Bush" + std::to_string(other++), Tree::Bush, at, size, leaves, t.trunk));
                    break;
                }
                case Scatter::Houses: {
                    const double w = rng_.range(5.5, 8), d = rng_.range(6.5, 9.5), h = rng_.range(3.2, 5.2);
                    // Half the diagonal covers the house whichever way it faces: 6 by 8 m gives 5
                    // m, and 5.5 with the margin.
                    if (!spot(std::hypot(w, d) / 2 + 0.5, 7, 26, at, facing)) break;
                    // Values inside braces are worked out from left to right, so the order of
                    // these draws is fixed. The last draw happens only in themes with flat roofs.
                    sc.child(house("House" + std::to_string(houses++), at, facing, w, d, h,
                                   {rng_.pick(t.walls), rng_.pick(t.roofs), t.flatRoofs && rng_.unit() < 0.7}));
                    break;
                }
                case Scatter::Barns: {
                    if (!spot(8.2, 12, 34, at, facing)) break;
                    // Roof and wall are drawn in statements of their own, since as arguments of
                    // one call their order would be up to the compiler.
                    const auto roof = rng_.pick(t.roofs);
                    const auto wall = rng_.pick(t.walls);
                    sc.child(barn("Barn" + std::to_string(other++), at, facing, wall, roof));
                    break;
                }
                case Scatter::Silos:
                    if (!spot(2.2, 14, 34, at, facing)) break;
                    sc.child(silo("Silo" + std::to_string(other++), at, rng_.pick(t.walls)));
                    break;
                case Scatter::Huts:
                    if (!spot(2.2, 6, 18, at, facing)) break;
                    sc.child(beachHut("Hut" + std::to_string(other++), at, facing, rng_.pick(t.walls)));
                    break;
                case Scatter::Rocks: {
                    const double size = rng_.range(0.7, 1.8);
                    if (!spot(1.2 * size, 2.5, 30, at, facing)) break;
                    sc.child(rock("Rock" + std::to_string(other++), at, size, shade(t.rockColour, rng_.range(0.85, 1.1))));
                    break;
                }
                case Scatter::HayBales:
                    if (!spot(2.0, 6, 30, at, facing)) break;
                    sc.child(hayBale("HayBale" + std::to_string(other++), at, facing + rng_.range(-40, 40)));
                    break;
                case Scatter::Ponds: {
                    const double r = rng_.range(5, 9);
                    if (!spot(r + 1.5, 10, 30, at, facing)) break;
                    sc.child(pond("Pond" + std::to_string(other++), at, r));
                    break;
                }
                }
            }
        }
        return sc;
    }

    const std::vector<Rgb>& bushColours() const { return design_.theme.bushes.empty() ? design_.theme.crowns : design_.theme.bushes; }

    // Lamps, fences and hedges follow the road rather than being scattered.
    void alongTheRoad(Node& sc) {
        const Theme& t = design_.theme;
        int n = 0;
        if (t.lamps)
            for (double s = 20; s < parkingS() - 14; s += 30) {
                if (nearCrossing(s, 10)) continue;
                const Pose p = line_.at(s);
                const P q = p.beside(kHalf + 1.3);
                // The lamp stands 5.3 m from the middle, and this verge asks for 5.1. The default
                // verge would ask for 5.8 and refuse every lamp.
                if (!free(q, 0.3, 0.8)) continue;
                sc.child(lampPost("Lamp" + std::to_string(n++), q, p.heading + 180));
                taken_.push_back({q, 1});
            }
        if (!t.fences && !t.hedges) return;
        n = 0;
        for (size_t i = 0; i < line_.segments().size(); ++i) {
            const Segment& g = line_.segments()[i];
            if (g.isBend()) continue;
            // Panels are 18 m long, begin 6 m into the straight and end more than 6 m before its
            // end, so a straight of 30 m or less gets none. One of 70 m can take two, starting 6
            // and 40 m in.
            for (double s = line_.segmentS(i) + 6; s + 24 < line_.segmentS(i) + g.length; s += 34) {
                const double side = (n % 2 ? 1 : -1) * 9.0;
                const Pose mid = line_.at(s + 9);
                bool ok = !nearCrossing(s + 9, 22);
                // Tests seven points along the panel and stops at the first that fails. Circles
                // are added only once all have passed, so a refused panel leaves no ground
                // claimed.
                for (double k = 0; k <= 18 && ok; k += 3) ok = free(line_.at(s + k).beside(side), 0.8);
                if (!ok) continue;
                for (double k = 0; k <= 18; k += 3) taken_.push_back({line_.at(s + k).beside(side), 1.0});
                const std::string name = (t.hedges ? "Hedge" : "Fence") + std::to_string(n++);
                // Hedges win when a theme asks for both. As n goes up only for placed panels, the
                // sides alternate between those that stand, beginning on the left.
                sc.child(t.hedges ? hedge(name, mid.beside(side), mid.heading, 18, shade(t.crowns.front(), 0.8))
                                  : fence(name, mid.beside(side), mid.heading, 18, t.fenceWood));
            }
        }
    }


    // ---- the checkpoints' parent, at the finish so the pointers show the way there ----

    Node checkpointsNode() const {
        const Pose finish = line_.at(finishS());
        Node checkpoints("Checkpoints");
        checkpoints.tag("checkpoint").at(finish.at.x, 0, finish.at.z);
        // The parent node is moved to the finish but not turned, so taking off its position is
        // enough and the heading stays as it is. With the finish at (100, 200), a gate at (40,
        // 150) is written as (-60, -50).
        auto local = [&](Pose p) { return Pose{p.at - finish.at, p.heading}; };
        for (size_t i = 0; i < checkpoints_.size(); ++i)
            checkpoints.child(checkpointGate("Checkpoint" + std::to_string(i + 1), local(line_.at(checkpoints_[i])), kRoadWidth,
                                             design_.theme.banner)
                                  .component(mapIcon("dot", design_.theme.banner, 12)));
        if (design_.errand.any()) {
            // The errand's last step: no gate to ride through, only the flag over the drop
            // zone, shown once the gates before it are passed. A rider who never picked the
            // passengers up cannot finish.
            Node flag = placed("DropOffFlag", local(finish).beside(-kHalf - 1.2), finish.heading);
            flag.child(part("Pole", "box", colours::white, 0, 2.5, 0, 0.16, 5.0, 0.16));
            flag.child(part("Flag", "box", extras::dropOrange, 0.6, 4.5, 0, 1.2, 0.8, 0.05));
            checkpoints.child(flag);
        }
        return checkpoints;
    }

    // ---- the passenger errand ----

    void checkErrand() {
        const Errand& e = design_.errand;
        if (!e.any()) return;
        // Applied alike to both stops; each needs a straight as long as the zone with a metre to
        // spare at either end.
        auto check = [&](double s, const char* what) {
            const std::string where = std::string("the ") + what + " at s=" + std::to_string(int(s));
            if (!onStraight(s, extras::kZoneLength / 2 + 1)) fail(where + " is not on a straight");
            for (const HazardAt& h : design_.hazards)
                if (std::abs(h.s - s) < 14) fail(where + " is within 14 m of a hazard");
            for (const CrossingAt& c : design_.crossings)
                if (std::abs(c.s - s) < 20) fail(where + " is within 20 m of a crossing");
        };
        check(e.pickup, "pick-up point");
        check(e.drop, "drop zone");
        if (e.pickup < kBikeS + 10 || e.drop < e.pickup + 80) fail("the errand's pick-up must lie ahead of the bike and 80 m before the drop zone");
    }

    void errand(Node& root) {
        Node e("Errand");
        const Pose pick = line_.at(design_.errand.pickup), drop = line_.at(design_.errand.drop);
        pickupPoint(e, pick);
        e.child(dropPoint(drop));
        root.child(e);
        root.child(errandCanvas());
        // Keeps the scenery and props that come later off the ground on the right of both stops.
        taken_.push_back({pick.beside(6.5), 3});
        taken_.push_back({drop.beside(6.2), 1.5});
    }

    // ---- props: puddles, crates, a windmill, the start's wheel and dressing, pointers ----

    bool clearForProp(double s, double from) const {
        // The value of from is the distance kept to a gate, and the others get more. For a puddle
        // with 8 that means 12 m to a hazard, 16 to a crossing and 14 to an errand stop. It needs
        // the final gate positions, so placeCheckpoints() must have run.
        for (const HazardAt& h : design_.hazards)
            if (std::abs(h.s - s) < from + 4) return false;
        for (const CrossingAt& c : design_.crossings)
            if (std::abs(c.s - s) < from + 8) return false;
        for (double g : checkpoints_)
            if (std::abs(g - s) < from) return false;
        if (design_.errand.any() && (std::abs(design_.errand.pickup - s) < from + 6 || std::abs(design_.errand.drop - s) < from + 6))
            return false;
        return true;
    }

    void props(Node& root) {
        Node p("Props");
        const double end = finishS() - 20;
        int puddles = 0;
        // Steps along the ride metre by metre, and after each puddle passes over the next 100 m.
        // Puddles lie on the road's middle, so free() is not asked: it would refuse every place
        // there.
        for (double s = 60, next = 0; s < end && puddles < 3; s += 1) {
            if (s < next || !clearForProp(s, 8)) continue;
            const Pose at = line_.at(s);
            p.child(puddle("Puddle" + std::to_string(++puddles), at.at, at.heading));
            next = s + 100;
        }
        int crates = 0;
        for (double s = 45, next = 0; s < end && crates < 2; s += 1) {
            if (s < next || !clearForProp(s, 6)) continue;
            const Pose at = line_.at(s);
            const double side = (crates + design_.level) % 2 ? 1 : -1;
            const P q = at.beside(side * (kHalf + 1.0));
            if (!free(q, 1.0, -0.2)) continue;
            taken_.push_back({q, 1.2});
            p.child(crateStack("Crates" + std::to_string(++crates), q, at.heading));
            next = s + 150;
        }
        P at;
        double facing = 0;
        // The windmill is drawn after all the scenery, so a course with little room left may go
        // without one.
        if (spot(3.8, 16, 36, at, facing)) p.child(windmill("Windmill", at, facing, rng_.pick(design_.theme.walls)));
        const Pose start = line_.at(kBikeS + 6);
        if (free(start.beside(5.4), 1.0, -0.5)) {
            p.child(wheelSign("StartWheel", start.beside(5.4), start.heading, design_.theme.banner));
            taken_.push_back({start.beside(5.4), 1.2});
        }
        for (double s : {kBikeS + 12, (kBikeS + finishS()) / 2}) {
            // Tries up to 20 places, 2 m apart and changing sides from the left, and stops at the
            // first that is free. If none is, that pointer is left out.
            for (double d = 0; d < 40; d += 2) {
                const Pose q = line_.at(s + d);
                const double side = static_cast<int>(d / 2) % 2 ? kHalf + 1.6 : -kHalf - 1.6;
                if (!clearForProp(s + d, 3) || !free(q.beside(side), 0.5, -0.5)) continue;
                taken_.push_back({q.beside(side), 0.8});
                p.child(finishPointer("Pointer" + std::to_string(s < 50 ? 1 : 2), q.beside(side)));
                break;
            }
        }
        startDressing(p, line_.at(kBikeS + 2), design_.theme.banner);
        root.child(p);
    }

    // The lorry's endless road runs along world z beside the first straight; nothing else
    // may stand on its line.
    void reserveEndlessRoad(Node& root) {
        const double x = design_.endlessRoadX;
        for (double z = groundLo_.z; z <= groundHi_.z; z += 4) {
            // The road's middle must stay 16 m away along the whole depth of the tiles. A failure
            // returns before the endless road is added.
            if (line_.distanceTo({x, z}) < kHalf + 12) {
                fail("the endless road at x=" + std::to_string(int(x)) + " runs into the course at z=" + std::to_string(int(z)));
                return;
            }
            // Circles of 5.5 m every 4 m overlap into an unbroken strip, a little over 5 m wide on
            // each side even at its narrowest.
            taken_.push_back({{x, z}, 5.5});
        }
        root.child(endlessRoad({x, kRoadStart.at.z - 14}));
    }

    // ---- the mini-map: the road's middle every 5 m, the rider's arrow on top ----

    Node miniMap() const {
        Node map("Map");
        map.tag("map");
        map.component(Json{{"type", "Canvas"}, {"referenceResolution", Json::array({1280, 720})}, {"matchWidthOrHeight", 0.5}});
        Json road = Json::array();
        // The last point is clamped to the road's end, so the drawn line reaches it: 303 m gives
        // 0, 5 and so on to 300 and then 303. A length of exactly 300 stops at 300 without a
        // double point.
        for (double s = 0;; s += 5) {
            const P q = line_.at(std::min(s, line_.length())).at;
            road.push_back(Json::array({number(q.x), number(q.z)}));
            if (s >= line_.length()) break;
        }
        Node view("MiniMap");
        view.component(Json{{"type", "RectTransform"}, {"anchorMin", Json::array({1, 1})}, {"anchorMax", Json::array({1, 1})},
                            {"pivot", Json::array({1, 1})}, {"anchoredPosition", Json::array({-140, -24})},
                            {"sizeDelta", Json::array({170, 170})}});
        view.component(Json{{"type", "MiniMap"}, {"color", Json::array({number(design_.theme.grass.r * 0.7), number(design_.theme.grass.g * 0.7),
                                                                         number(design_.theme.grass.b * 0.7), 0.85})},
                            {"raycastTarget", false}, {"road", road}, {"roadWidth", 8}, {"margin", 12}, {"refreshRate", 2}});
        map.child(view);
        Node rider("RiderArrow");
        rider.component(Json{{"type", "MiniMapIcon"}, {"shape", "arrow"}, {"color", colour(extras::mapIconYellow)}, {"size", 14}, {"follow", "Player"}});
        map.child(rider);
        return map;
    }

    // Must stay declared before line_ and rng_: members are set up in this order, and both are
    // built from design_ after the constructor's argument has been moved into it.
    CourseDesign design_;
    Centreline line_;
    Rng rng_;
    std::vector<std::string> problems_;
    std::vector<double> checkpoints_;
    // Both ends of each crossing's street, 8 m beyond where its car starts and stops.
    std::vector<std::pair<P, P>> streets_;
    std::vector<Circle> taken_;
    P groundLo_, groundHi_;
    int tiles_ = 0, meshes_ = 0;
};

} // namespace courses
