/*
 * Builds the catalogue of designs for levels 2 to 15. Small functions in looks each fill in a
 * Theme by value, taking their car colours from one shared palette through carsFrom(), and
 * levels() sets one theme beside the road, hazards, crossings and event spots of each course. The
 * palette is the only state that outlives a call, and it is never changed. Everything else is
 * plain data, so no call has to come before another. Because the lists are written with designated
 * initialisers, fields must stay in the order their structs declare them, and a field left out
 * takes its struct's default.
 */
#pragma once
// The fourteen courses after the first, from a gentle meadow lane to the long grand tour.
// Lengths follow the level times (65 s for level 2 up to 130 s for level 15) at about 25 km/h
// with time to spare; later courses have tighter bends, more hazards and more traffic. Every
// distance along a course is in metres from the start of its road (the bike waits at 15 m);
// `build_courses --plan` prints where each straight and bend lies.
#include <vector>

#include "CourseDesign.h"

namespace courses {

namespace looks {

using S = Scatter;

// The shared palette of shell and cabin colours. The static is built once, on the first call, and
// handed out by const reference, so callers read the same six entries and cannot alter them.
// Adding an entry lengthens the list of every theme, because carsFrom() goes by cars().size() and
// not by a fixed six.
inline const std::vector<CarLook>& cars() {
    static const std::vector<CarLook> c = {{{0.15, 0.35, 0.85}, {0.75, 0.85, 0.95}}, {{0.8, 0.12, 0.1}, {0.85, 0.85, 0.8}},
                                           {{0.95, 0.78, 0.1}, {0.2, 0.2, 0.22}},   {{0.92, 0.92, 0.9}, {0.3, 0.45, 0.6}},
                                           {{0.1, 0.5, 0.25}, {0.8, 0.9, 0.85}},    {{0.95, 0.5, 0.1}, {0.9, 0.9, 0.9}}};
    return c;
}
// Gives a theme its own copy of the palette, rotated so that entry `first` leads. All six looks
// remain in the list and only their order differs. Neighbouring levels start at different entries
// (0, 1, 3, 2, 4, 5 for levels 2 to 7), so two courses in a row do not open with the same car.
inline std::vector<CarLook> carsFrom(size_t first) {
    std::vector<CarLook> out;
    // The remainder wraps the index past the end of the palette: with first = 4 the order is 4, 5,
    // 0, 1, 2, 3. It also keeps a start of 6 or more in range, 6 giving the same list as 0.
    for (size_t i = 0; i < cars().size(); ++i) out.push_back(cars()[(first + i) % cars().size()]);
    return out;
}

// Two of the three tree slots are Round, and repeating an entry is how these lists lean towards a
// kind. The colours are fractions from 0 to 1 and not bytes, and colour() clamps anything outside
// that range when the node is written.
inline Theme meadow() {
    return {.grass = {0.36, 0.6, 0.26}, .road = {0.22, 0.22, 0.24}, .lot = {0.3, 0.32, 0.38}, .banner = {1.0, 0.55, 0.1},
            .trees = {Tree::Pine, Tree::Round, Tree::Round},
            .crowns = {{0.18, 0.45, 0.16}, {0.25, 0.52, 0.2}, {0.3, 0.55, 0.18}},
            .walls = {{0.9, 0.86, 0.74}, {0.85, 0.72, 0.55}, {0.95, 0.93, 0.88}},
            .roofs = {{0.55, 0.2, 0.15}, {0.62, 0.3, 0.16}},
            .cars = carsFrom(0),
            .scatter = {{S::Houses, 7}, {S::Trees, 55}, {S::Bushes, 10}}};
}

// Barns ignore any flat roof setting, since barn() builds its own HouseLook from just walls and
// roof. The fence wood given here is the post colour, and fence() lightens it by 1.1 for the
// rails, so 0.6 red becomes 0.66.
inline Theme orchard() {
    return {.grass = {0.45, 0.66, 0.3}, .road = {0.25, 0.24, 0.24}, .lot = {0.34, 0.32, 0.3}, .banner = {0.15, 0.45, 0.9},
            .trees = {Tree::Round, Tree::Round, Tree::Bush},
            .crowns = {{0.3, 0.55, 0.16}, {0.42, 0.58, 0.14}, {0.36, 0.5, 0.2}},
            .walls = {{0.96, 0.96, 0.94}, {0.7, 0.16, 0.12}},
            .roofs = {{0.16, 0.3, 0.22}, {0.2, 0.25, 0.4}},
            .cars = carsFrom(1),
            .scatter = {{S::Barns, 2}, {S::Houses, 4}, {S::Silos, 2}, {S::HayBales, 10}, {S::Trees, 60}},
            .fences = true,
            .fenceWood = {0.6, 0.45, 0.28}};
}

// Birches fill two of the three tree slots, and tree() gives a birch a fixed pale trunk, so a
// trunk colour set here could show only on the pines. Pond colours are fixed in pond() as well and
// cannot be tuned from the theme.
inline Theme lakeside() {
    return {.grass = {0.33, 0.58, 0.32}, .road = {0.2, 0.21, 0.23}, .lot = {0.28, 0.3, 0.36}, .banner = {0.9, 0.15, 0.5},
            .trees = {Tree::Birch, Tree::Birch, Tree::Pine},
            .crowns = {{0.45, 0.65, 0.25}, {0.38, 0.6, 0.22}, {0.2, 0.45, 0.2}},
            .walls = {{0.55, 0.68, 0.82}, {0.9, 0.92, 0.95}, {0.62, 0.74, 0.7}},
            .roofs = {{0.28, 0.3, 0.34}, {0.2, 0.22, 0.28}},
            .cars = carsFrom(3),
            .scatter = {{S::Ponds, 4}, {S::Houses, 6}, {S::Trees, 55}, {S::Rocks, 8}},
            .edgeLines = true};
}

// Houses rise to 18 here from 6 at the lakeside, with four wall colours and three roof colours to
// vary them. Fences are left at the default, and hedges are switched on instead.
inline Theme village() {
    return {.grass = {0.38, 0.6, 0.28}, .road = {0.24, 0.24, 0.25}, .lot = {0.32, 0.3, 0.3}, .banner = {0.95, 0.8, 0.1},
            .trees = {Tree::Round, Tree::Round, Tree::Pine},
            .crowns = {{0.22, 0.5, 0.18}, {0.3, 0.55, 0.2}},
            .walls = {{0.95, 0.8, 0.45}, {0.92, 0.68, 0.62}, {0.96, 0.92, 0.78}, {0.75, 0.82, 0.55}},
            .roofs = {{0.45, 0.25, 0.15}, {0.6, 0.22, 0.14}, {0.35, 0.3, 0.3}},
            .cars = carsFrom(2),
            .scatter = {{S::Houses, 18}, {S::Trees, 35}, {S::Bushes, 12}},
            .edgeLines = true,
            .lamps = true,
            .hedges = true};
}

// The season is carried by the crown colours, which run from orange and red to yellow and brown.
// They apply to whichever tree kind is drawn, so a pine can take an autumn colour too.
inline Theme autumn() {
    return {.grass = {0.5, 0.56, 0.26}, .road = {0.23, 0.22, 0.22}, .lot = {0.33, 0.3, 0.28}, .banner = {0.55, 0.2, 0.7},
            .trees = {Tree::Round, Tree::Round, Tree::Birch, Tree::Pine},
            .crowns = {{0.85, 0.42, 0.1}, {0.8, 0.22, 0.1}, {0.92, 0.7, 0.15}, {0.6, 0.45, 0.15}},
            .walls = {{0.62, 0.3, 0.22}, {0.82, 0.74, 0.6}},
            .roofs = {{0.25, 0.22, 0.22}, {0.42, 0.2, 0.14}},
            .cars = carsFrom(4),
            .scatter = {{S::Houses, 6}, {S::Trees, 70}, {S::Rocks, 6}},
            .fences = true,
            .fenceWood = {0.45, 0.32, 0.2}};
}

// A tall pine needs only one crown colour, as tree() derives the upper cone by multiplying it by
// 1.12: the first crown here, 0.14, 0.38, 0.16, gives a top of about 0.157, 0.426, 0.179.
inline Theme hills() {
    return {.grass = {0.3, 0.5, 0.24}, .road = {0.26, 0.25, 0.25}, .lot = {0.36, 0.34, 0.32}, .banner = {0.9, 0.1, 0.1},
            .trees = {Tree::TallPine, Tree::Pine},
            .crowns = {{0.14, 0.38, 0.16}, {0.18, 0.42, 0.2}},
            .walls = {{0.55, 0.4, 0.26}, {0.62, 0.48, 0.32}},
            .roofs = {{0.36, 0.36, 0.38}, {0.28, 0.28, 0.3}},
            .cars = carsFrom(5),
            .scatter = {{S::Rocks, 30}, {S::Houses, 5}, {S::Trees, 40}},
            .rockColour = {0.56, 0.55, 0.52}};
}

// Its 120 trees are the largest scatter number of any theme. There is a single wall colour and a
// single roof colour, so its three houses have no others to draw on.
inline Theme pineForest() {
    return {.grass = {0.25, 0.45, 0.22}, .road = {0.2, 0.2, 0.2}, .lot = {0.3, 0.3, 0.3}, .banner = {0.1, 0.75, 0.8},
            .trees = {Tree::TallPine, Tree::TallPine, Tree::Pine},
            .crowns = {{0.1, 0.32, 0.14}, {0.13, 0.36, 0.15}, {0.16, 0.4, 0.18}},
            .walls = {{0.48, 0.34, 0.22}},
            .roofs = {{0.22, 0.3, 0.2}},
            .cars = carsFrom(1),
            .scatter = {{S::Houses, 3}, {S::Trees, 120}, {S::Rocks, 10}},
            .fenceWood = {0.4, 0.3, 0.2}};
}

// flatRoofs corresponds to the slab branch of house(), which adds 0.3 m of roof above the walls,
// where the pitched branch rises by half the house's width. Five wall colours keep 24 houses from
// looking alike.
inline Theme suburb() {
    return {.grass = {0.4, 0.64, 0.3}, .road = {0.27, 0.27, 0.29}, .lot = {0.34, 0.36, 0.4}, .banner = {0.2, 0.8, 0.3},
            .trees = {Tree::Round, Tree::Bush, Tree::Birch},
            .crowns = {{0.25, 0.55, 0.2}, {0.35, 0.6, 0.22}},
            .walls = {{0.95, 0.85, 0.88}, {0.8, 0.9, 0.95}, {0.9, 0.95, 0.8}, {0.98, 0.92, 0.75}, {0.85, 0.85, 0.95}},
            .roofs = {{0.3, 0.32, 0.4}, {0.5, 0.28, 0.22}, {0.25, 0.25, 0.25}},
            .flatRoofs = true,
            .cars = carsFrom(2),
            .scatter = {{S::Houses, 24}, {S::Trees, 40}},
            .edgeLines = true,
            .lamps = true,
            .hedges = true};
}

// The 24 hay bale entries stand for pairs, since hayBale() builds two bales in each node. Bale
// colours are fixed there, so the theme controls only how many are asked for.
inline Theme farmland() {
    return {.grass = {0.56, 0.64, 0.3}, .road = {0.24, 0.23, 0.22}, .lot = {0.36, 0.33, 0.28}, .banner = {0.85, 0.2, 0.15},
            .trees = {Tree::Round, Tree::Bush},
            .crowns = {{0.3, 0.5, 0.18}, {0.36, 0.52, 0.16}},
            .walls = {{0.72, 0.15, 0.1}, {0.9, 0.88, 0.8}},
            .roofs = {{0.3, 0.3, 0.32}, {0.5, 0.48, 0.45}},
            .cars = carsFrom(3),
            .scatter = {{S::Barns, 4}, {S::Silos, 4}, {S::HayBales, 24}, {S::Houses, 3}, {S::Trees, 25}},
            .fences = true,
            .fenceWood = {0.66, 0.55, 0.4}};
}

// The grass colour is what makes the ground look like sand, as there is no separate field for it
// here. The trunk colour matters for the palms only, because a Bush is built from two spheres and
// has no trunk.
inline Theme seaside() {
    return {.grass = {0.8, 0.74, 0.52}, .road = {0.3, 0.3, 0.31}, .lot = {0.4, 0.4, 0.42}, .banner = {0.1, 0.55, 0.85},
            .trees = {Tree::Palm, Tree::Palm, Tree::Bush},
            .crowns = {{0.25, 0.55, 0.2}, {0.3, 0.6, 0.22}},
            .trunk = {0.55, 0.42, 0.28},
            .walls = {{0.9, 0.2, 0.2}, {0.15, 0.45, 0.85}, {0.95, 0.75, 0.1}, {0.2, 0.7, 0.5}},
            .roofs = {{0.95, 0.95, 0.95}},
            .flatRoofs = true,
            .cars = carsFrom(5),
            .scatter = {{S::Huts, 16}, {S::Houses, 4}, {S::Trees, 45}, {S::Ponds, 2}},
            .edgeLines = true,
            .lamps = true};
}

// Snow comes from three places that must agree: the near-white grass, the near-white roofs and the
// white cap that tree() puts on a SnowPine. The cap's colour is fixed there, so darkening the
// roofs or the ground leaves it unchanged.
inline Theme winter() {
    return {.grass = {0.88, 0.9, 0.94}, .road = {0.3, 0.31, 0.34}, .lot = {0.42, 0.43, 0.46}, .banner = {0.85, 0.1, 0.15},
            .trees = {Tree::SnowPine, Tree::SnowPine, Tree::Birch},
            .crowns = {{0.14, 0.34, 0.2}, {0.18, 0.38, 0.24}},
            .trunk = {0.35, 0.25, 0.18},
            .walls = {{0.55, 0.32, 0.2}, {0.65, 0.15, 0.12}, {0.45, 0.35, 0.25}},
            .roofs = {{0.96, 0.97, 0.99}},
            .cars = carsFrom(0),
            .scatter = {{S::Houses, 8}, {S::Trees, 70}, {S::Rocks, 10}},
            .fences = true,
            .fenceWood = {0.4, 0.3, 0.22},
            .rockColour = {0.62, 0.64, 0.68}};
}

// This is the one theme that sets bushes, two of whose three colours are purple. That list is
// separate from crowns, so recolouring one does not touch the other.
inline Theme heath() {
    return {.grass = {0.44, 0.5, 0.3}, .road = {0.21, 0.21, 0.22}, .lot = {0.3, 0.3, 0.3}, .banner = {0.98, 0.45, 0.65},
            .trees = {Tree::Bush, Tree::Bush, Tree::Pine},
            .crowns = {{0.2, 0.4, 0.18}, {0.3, 0.42, 0.2}},
            .bushes = {{0.45, 0.3, 0.45}, {0.35, 0.42, 0.2}, {0.52, 0.34, 0.5}},
            .walls = {{0.6, 0.6, 0.58}, {0.52, 0.5, 0.48}},
            .roofs = {{0.18, 0.2, 0.24}},
            .cars = carsFrom(4),
            .scatter = {{S::Rocks, 35}, {S::Houses, 4}, {S::Trees, 60}, {S::Ponds, 2}},
            .rockColour = {0.5, 0.5, 0.5}};
}

// The only theme whose house number, 34, is higher than its tree number, 30. Adding trees without
// adding houses would soon undo that built-up look.
inline Theme town() {
    return {.grass = {0.42, 0.6, 0.32}, .road = {0.2, 0.2, 0.22}, .lot = {0.3, 0.3, 0.34}, .banner = {1.0, 0.6, 0.0},
            .trees = {Tree::Round, Tree::Round, Tree::Bush},
            .crowns = {{0.22, 0.48, 0.2}, {0.28, 0.52, 0.2}},
            .walls = {{0.85, 0.82, 0.78}, {0.7, 0.72, 0.78}, {0.8, 0.55, 0.4}, {0.95, 0.9, 0.7}, {0.6, 0.65, 0.6}},
            .roofs = {{0.3, 0.3, 0.32}, {0.5, 0.25, 0.18}, {0.22, 0.24, 0.3}},
            .flatRoofs = true,
            .cars = carsFrom(1),
            .scatter = {{S::Houses, 34}, {S::Trees, 30}},
            .edgeLines = true,
            .lamps = true};
}

// A mix of the earlier looks: the four wall colours repeat ones from meadow, farmland, lakeside
// and village. They are copied as numbers, so a change to one of those themes has to be repeated
// here to keep the match.
inline Theme grandTour() {
    return {.grass = {0.38, 0.6, 0.27}, .road = {0.22, 0.22, 0.23}, .lot = {0.3, 0.32, 0.36}, .banner = {0.95, 0.85, 0.1},
            .trees = {Tree::Pine, Tree::TallPine, Tree::Round, Tree::Birch},
            .crowns = {{0.18, 0.45, 0.16}, {0.25, 0.52, 0.2}, {0.85, 0.5, 0.12}},
            .walls = {{0.9, 0.86, 0.74}, {0.72, 0.15, 0.1}, {0.55, 0.68, 0.82}, {0.95, 0.8, 0.45}},
            .roofs = {{0.55, 0.2, 0.15}, {0.28, 0.3, 0.34}, {0.3, 0.3, 0.32}},
            .cars = carsFrom(0),
            .scatter = {{S::Houses, 12}, {S::Barns, 2}, {S::Silos, 1}, {S::Ponds, 3}, {S::HayBales, 8}, {S::Rocks, 12}, {S::Trees, 80}},
            .edgeLines = true,
            .fences = true};
}

} // namespace looks

// Returns a fresh list on each call, running every theme function again, so a caller that needs it
// more than once should keep the result. The order is by level from 2 with no gaps, which puts
// level 2 at index 0 and level 15 at index 13. Each seed equals its level number, so no two
// courses share one.
inline std::vector<CourseDesign> levels() {
    using H = Hazard;
    // Hazards run in order of distance, and their number never falls from one level to the next,
    // from 2 up to 12. Where two stand 20 m apart or less, their third values have opposite signs.
    // The tightest pair is on the heath, a log at 235 with -1.6 and a barrier at 250 with 1.4: 15
    // m, or about 2.2 s at 25 km/h. Keep to this when moving one. Distances count from the road's
    // start, so changing the length of an early straight or bend shifts every later hazard,
    // crossing and event spot against the bends.
    return {
        {.level = 2, .title = "Meadow lane",
         .road = {straight(70), bend(15, 90), straight(50), bend(15, -90), straight(60), bend(28, 30), straight(95)},
         .checkpoints = 4,
         .hazards = {{H::Barrier, 60, 2.6}, {H::Slick, 190, -2.4}},
         .crossings = {{118}},
         .birds = {60}, .flip = 230, .treefall = 280,
         .theme = looks::meadow(), .seed = 2, .endlessRoadX = -32},
        {.level = 3, .title = "Orchard farm",
         .road = {straight(60), bend(40, -45), straight(40), bend(30, 90), straight(70), bend(25, -45), straight(50), bend(35, 30), straight(45)},
         .checkpoints = 4,
         .hazards = {{H::Barrier, 120, -2.6}, {H::Cones, 280, 2.5}, {H::Pothole, 330, -1.5}},
         .crossings = {{215, 24, 5, false}},
         .birds = {95}, .flip = 150, .treefall = 300,
         .theme = looks::orchard(), .seed = 3},
        {.level = 4, .title = "Lakeside",
         .road = {straight(55), bend(20, -60), bend(20, 120), bend(20, -60), straight(60), bend(30, 90), straight(70), bend(30, -90), straight(35)},
         .checkpoints = 5,
         .hazards = {{H::Log, 100, 2.0}, {H::Boulder, 215, -2.3}, {H::Slick, 330, 2.2}},
         .crossings = {{170, 21}},
         .birds = {45, 300}, .flip = 190, .treefall = 260,
         .theme = looks::lakeside(), .seed = 4},
        {.level = 5, .title = "Village",
         .road = {straight(65), bend(15, 90), straight(60), bend(15, -90), straight(55), bend(15, -90), straight(60), bend(15, 90), straight(86)},
         .checkpoints = 5,
         .hazards = {{H::Barrier, 50, -2.6}, {H::Cones, 195, 2.5}, {H::Pothole, 212, -1.5}, {H::Slick, 360, 2.2}},
         .crossings = {{118, 22, 5, false}, {280, 24}},
         .birds = {150}, .flip = 300, .treefall = 170,
         .theme = looks::village(), .seed = 5},
        {.level = 6, .title = "Autumn wood",
         .road = {straight(50), bend(25, 70), straight(40), bend(20, -110), straight(45), bend(30, 80), straight(60), bend(25, -60), straight(40), bend(35, 20), straight(86)},
         .checkpoints = 5,
         .hazards = {{H::Log, 100, 2.0}, {H::Barrier, 135, -2.6}, {H::Roadworks, 225, 2.3}, {H::Slick, 320, -2.2}, {H::Cones, 400, 2.5}},
         .crossings = {{180}, {275, 20, 5.5, false}},
         .birds = {70, 420}, .flip = 250, .treefall = 370,
         .theme = looks::autumn(), .seed = 6},
        {.level = 7, .title = "Hill country",
         .road = {straight(50), bend(40, 90), straight(50), bend(30, 90), straight(40), bend(20, -90), straight(50), bend(25, -90), straight(50), bend(30, 60), straight(60)},
         .checkpoints = 6,
         .hazards = {{H::Boulder, 80, 1.6}, {H::Boulder, 230, -1.2}, {H::Slick, 260, 2.2}, {H::Log, 360, -1.8}, {H::Cones, 440, 2.0}},
         .crossings = {{140}, {305, 22, 5.5, false}},
         .birds = {110}, .flip = 270, .treefall = 420,
         .theme = looks::hills(), .seed = 7},
        {.level = 8, .title = "Pine forest",
         .road = {straight(55), bend(12, 90), straight(30), bend(12, -90), straight(40), bend(15, -90), straight(35), bend(15, 90), straight(40), bend(18, 45), straight(30), bend(18, -45), straight(45), bend(14, 90), straight(40), bend(14, -90), straight(40)},
         .checkpoints = 6,
         .hazards = {{H::Log, 90, 1.8}, {H::Log, 200, -1.8}, {H::Cones, 255, 1.2}, {H::Pothole, 275, -0.8}, {H::Slick, 315, 2.2}, {H::Barrier, 420, -1.4}},
         .crossings = {{145, 22, 5.5}, {365, 24, 5.5, false}},
         .birds = {205}, .flip = 235, .treefall = 440,
         .theme = looks::pineForest(), .seed = 8},
        {.level = 9, .title = "Suburb",
         .road = {straight(70), bend(15, 90), straight(70), bend(15, -90), straight(80), bend(15, -90), straight(50), bend(15, 90), straight(70), bend(20, 45), straight(70)},
         .checkpoints = 6,
         .hazards = {{H::Barrier, 60, 1.4}, {H::Cones, 105, -2.5}, {H::Roadworks, 200, 2.3}, {H::Pothole, 300, 0}, {H::Slick, 330, 1.6}, {H::Barrier, 348, -1.4}, {H::Cones, 470, 1.4}},
         .crossings = {{130}, {230, 24, 5.5, false}},
         .birds = {75, 250}, .flip = 350, .treefall = 420,
         .theme = looks::suburb(), .seed = 9, .errand = {38, 152}},
        {.level = 10, .title = "Farmland",
         .road = {straight(80), bend(45, -60), straight(60), bend(45, 120), straight(60), bend(45, -60), straight(120)},
         .checkpoints = 7,
         .hazards = {{H::Cones, 70, 1.2}, {H::Pothole, 100, -1.0}, {H::Barrier, 175, -1.6}, {H::Slick, 230, 1.5}, {H::Roadworks, 300, -2.0}, {H::Barrier, 316, 1.4}, {H::Log, 450, -1.6}},
         .crossings = {{150}, {420, 24, 6, false}},
         .birds = {40, 360}, .flip = 210, .treefall = 440,
         .theme = looks::farmland(), .seed = 10},
        {.level = 11, .title = "Seaside",
         .road = {straight(60), bend(30, 60), bend(30, -120), bend(30, 120), bend(30, -60), straight(60), bend(25, 90), straight(157)},
         .checkpoints = 7,
         .hazards = {{H::Slick, 45, 2.2}, {H::Cones, 100, -1.2}, {H::Barrier, 140, 1.4}, {H::Pothole, 180, 0}, {H::Log, 240, -1.6}, {H::Roadworks, 360, 1.8}, {H::Barrier, 378, -1.4}, {H::Slick, 450, 1.0}},
         .crossings = {{278}, {420, 24, 6, false}},
         .birds = {120}, .flip = 200, .treefall = 320,
         .theme = looks::seaside(), .seed = 11, .errand = {28, 256}},
        {.level = 12, .title = "Winter pass",
         .road = {straight(70), bend(16, 180), straight(60), bend(16, -180), straight(90), bend(30, -90), straight(40), bend(20, 90), straight(60)},
         .checkpoints = 7,
         .hazards = {{H::Boulder, 45, 1.5}, {H::Log, 100, -1.8}, {H::Slick, 170, 2.2}, {H::Boulder, 205, -1.2}, {H::Barrier, 250, 1.4}, {H::Cones, 268, -1.4}, {H::Log, 350, 1.8}, {H::Roadworks, 450, -2.0}},
         .crossings = {{150, 14, 4.5, false}, {388, 20, 5.5}},
         .birds = {60, 330}, .flip = 260, .treefall = 420,
         .theme = looks::winter(), .seed = 12},
        {.level = 13, .title = "Heath",
         .road = {straight(60), bend(20, 45), bend(20, -90), bend(20, 45), straight(60), bend(25, -90), straight(50), bend(20, 45), bend(20, -90), bend(20, 45), straight(50), bend(25, 90), straight(70)},
         .checkpoints = 7,
         .hazards = {{H::Cones, 45, -1.4}, {H::Boulder, 90, 1.2}, {H::Pothole, 115, -0.6}, {H::Slick, 200, 1.8}, {H::Log, 235, -1.6}, {H::Barrier, 250, 1.4}, {H::Boulder, 300, -1.0}, {H::Roadworks, 400, 2.0}, {H::Cones, 440, -1.2}},
         .crossings = {{150}, {360, 24, 6, false}},
         .birds = {175, 280}, .flip = 140, .treefall = 420,
         .theme = looks::heath(), .seed = 13, .errand = {28, 170}},
        {.level = 14, .title = "Town",
         .road = {straight(80), bend(15, 90), straight(70), bend(15, -90), straight(70), bend(15, -90), straight(70), bend(15, 90), straight(80), bend(15, 90), straight(55)},
         .checkpoints = 8,
         .hazards = {{H::Barrier, 45, 1.4}, {H::Cones, 62, -1.4}, {H::Roadworks, 110, -2.0}, {H::Slick, 160, 1.6}, {H::Pothole, 205, 0}, {H::Barrier, 255, -1.4}, {H::Log, 300, 1.8}, {H::Cones, 320, -1.2}, {H::Roadworks, 400, 1.9}, {H::Barrier, 420, -1.4}},
         .crossings = {{140}, {230, 22, 6, false}, {340}},
         .birds = {215}, .flip = 280, .treefall = 440,
         .theme = looks::town(), .seed = 14},
        {.level = 15, .title = "Grand tour",
         .road = {straight(70), bend(25, 90), straight(60), bend(18, -90), straight(50), bend(30, -60), straight(40), bend(30, 60), straight(60), bend(20, 45), bend(20, -90), bend(20, 45), straight(60), bend(40, 90), straight(70)},
         .checkpoints = 9,
         .hazards = {{H::Cones, 45, 1.4}, {H::Barrier, 90, -1.6}, {H::Slick, 185, 1.8}, {H::Log, 260, -1.6}, {H::Pothole, 300, 0}, {H::Barrier, 330, 1.4}, {H::Boulder, 370, -1.2}, {H::Cones, 388, 1.4}, {H::Roadworks, 440, -2.0}, {H::Slick, 520, 2.0}, {H::Log, 560, -1.8}, {H::Barrier, 610, 1.4}},
         .crossings = {{140}, {222, 22, 6, false}, {500}},
         .birds = {120, 350, 580}, .flip = 460, .treefall = 230,
         .theme = looks::grandTour(), .seed = 15, .errand = {30, 403}},
    };
}

} // namespace courses
