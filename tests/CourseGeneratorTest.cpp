// The course generator (tools/build_courses): the committed courses are exactly what it writes
// from its tables, and a table that would make a broken or unfair course is refused with the
// reason instead of being written.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../tools/courses/Course.h"
#include "../tools/courses/Levels.h"
#include "TestSupport.h"

using namespace courses;

namespace {

// Checks the course generator from both sides: the fourteen level designs are built and compared
// byte for byte with the stored JSON, and small edits to a passing design must be refused with a
// stated reason. A CourseDesign goes into a Course, build() lays it out, and problems() is read
// after build() to learn what was wrong. The binary read keeps line endings as stored; a file that
// cannot be opened yields an empty string.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A plain course that passes every check: out along a straight, round a hairpin and back
// along a straight 40 m beside the first.
CourseDesign plainCourse() {
    CourseDesign c;
    c.level = 2;
    // Distances run along the road. The hairpin starts at 120 and is pi x 20, about 63, long, so
    // the way back begins near 183. The hazard at 70 is therefore on the first straight, the
    // crossing at 220 and the tree at 250 on the second.
    c.road = {straight(120), bend(20, 180), straight(150)};
    c.checkpoints = 4;
    c.hazards = {{Hazard::Barrier, 70, 2.6}};
    c.crossings = {{220}};
    c.birds = {40};
    c.flip = 100;
    c.treefall = 250;
    c.theme = looks::meadow();
    return c;
}

// One match is enough, since a single spoiled field can raise several problems: a road cut to 50
// also leaves the hazard at 70 beyond its end.
bool mentions(const std::vector<std::string>& problems, const std::string& what) {
    for (const std::string& p : problems)
        if (p.find(what) != std::string::npos) return true;
    return false;
}

} // namespace

TEST(CourseGenerator, TheCommittedCoursesAreWhatItWrites) {
    const std::vector<CourseDesign> designs = levels();
    ASSERT_EQ(designs.size(), 14u);
    for (const CourseDesign& design : designs) {
        SCOPED_TRACE(design.title);
        // The position in the list fixes the level number: index 0 is level 2, index 13 is level
        // 15.
        EXPECT_EQ(design.level, (&design - designs.data()) + 2);
        Course course(design);
        const std::string text = toText(course.build());
        EXPECT_TRUE(course.problems().empty()) << course.problems().front();
        const auto file = testing_support::gameContent() / "Resources" / "Levels" / (levelName(design.level) + ".json");
        // Compared inside EXPECT_TRUE, so a mismatch prints the hint and not two whole course
        // files.
        EXPECT_TRUE(readFile(file) == text) << file << " is not what the generator writes: run build_courses (docs/courses.md)";
    }
}

TEST(CourseGenerator, RefusesATableThatWouldMakeABrokenCourse) {
    {
        // The starting design has to pass first, so that a refusal below can be put down to the
        // spoiled field.
        Course plain(plainCourse());
        plain.build();
        EXPECT_TRUE(plain.problems().empty()) << plain.problems().front();
    }
    struct Case {
        const char* what;
        void (*spoil)(CourseDesign&);
        const char* reason;
    };
    // The first case turns 270 degrees at radius 15 after 100 m, so the road comes back across
    // itself at about 85 m. The crossing at 140 falls in the bend, which runs from 120 to about
    // 183.
    const Case cases[] = {
        {"a road that loops over itself", [](CourseDesign& c) { c.road = {straight(100), bend(15, 270), straight(100)}; },
         "comes within"},
        {"a log across the whole middle", [](CourseDesign& c) { c.hazards = {{Hazard::Log, 70, 0}}; }, "leaves no lane"},
        {"a hazard behind the start", [](CourseDesign& c) { c.hazards = {{Hazard::Cones, 20, 2.5}}; }, "outside the ride"},
        {"a crossing in the bend", [](CourseDesign& c) { c.crossings = {{140}}; }, "not on a straight"},
        {"a hazard in the crossing", [](CourseDesign& c) { c.hazards = {{Hazard::Barrier, 225, 2.6}}; }, "in a crossing"},
        {"a street through the road", [](CourseDesign& c) { c.crossings = {{60, 40}}; }, "runs into the road"},
        {"no checkpoints", [](CourseDesign& c) { c.checkpoints = 0; }, "at least one checkpoint"},
        {"a road too short to ride", [](CourseDesign& c) { c.road = {straight(50)}; }, "shorter than"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CourseDesign design = plainCourse();
        k.spoil(design);
        Course course(design);
        course.build();
        EXPECT_TRUE(mentions(course.problems(), k.reason)) << (course.problems().empty() ? "no problem found" : course.problems().front());
    }
}
