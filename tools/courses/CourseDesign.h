#pragma once
// What sets one course apart from another: its road, where its hazards, crossings and trigger
// spots lie along the ride, and the look of the country around it.
#include <cstdint>
#include <string>
#include <vector>

#include "Centreline.h"
#include "Node.h"
#include "Props.h"

namespace courses {

struct HazardAt {
    Hazard kind;
    double s;    // metres ridden from the start of the road
    double side; // centre of the hazard from the road's middle, + to the rider's right
};

struct CrossingAt {
    double s;
    double reach = 23;     // how far either side of the road the car drives
    double speed = 5;      // metres per second
    bool fromRight = true; // the side the car sets off from
};

// A passenger errand: where the pick-up point and the drop zone lie along the ride. The drop
// zone is the course's finish: gates lead up to it, and there is no parking area.
struct Errand {
    double pickup = 0;
    double drop = 0;
    bool any() const { return drop > 0; }
};

struct Scatter {
    enum Kind { Trees, Bushes, Houses, Barns, Silos, Huts, Rocks, HayBales, Ponds } kind;
    int count;
};

struct Theme {
    Rgb grass, road, lot, banner;
    std::vector<Tree> trees;
    std::vector<Rgb> crowns;
    std::vector<Rgb> bushes; // leaves of the bushes, where they differ from the trees'
    Rgb trunk{0.42, 0.28, 0.16};
    std::vector<Rgb> walls, roofs;
    bool flatRoofs = false;
    std::vector<CarLook> cars;
    std::vector<Scatter> scatter;
    bool edgeLines = false; // solid lines along both edges of the road
    bool lamps = false;     // street lamps along the right-hand side
    bool fences = false;    // wooden fences along the straights
    bool hedges = false;    // hedges along the straights
    Rgb fenceWood{0.55, 0.4, 0.25};
    Rgb rockColour{0.52, 0.5, 0.47};
};

struct CourseDesign {
    int level = 0;
    std::string title;
    std::vector<Segment> road;
    int checkpoints = 4;
    std::vector<HazardAt> hazards;
    std::vector<CrossingAt> crossings;
    std::vector<double> birds;
    double flip = 0;
    double treefall = 0;
    Theme theme;
    uint32_t seed = 1;
    Errand errand;
    // A lorry on an endless road beside the first straight, `endlessRoadX` metres to the side
    // of the start (0: none).
    double endlessRoadX = 0;
};

} // namespace courses
