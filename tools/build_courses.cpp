// Writes the courses of levels 2 to 15 into content/Resources/Levels (or the folder given),
// laid out here from the tables in courses/Levels.h: run it again and the same files come
// out. The first course is made by hand and left alone.
//   build_courses [OUTPUT_DIR]   writes the courses
//   build_courses --plan         prints where each course's pieces lie along the ride
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "courses/Course.h"
#include "courses/Levels.h"
#include "game/state/Constants.h"

using namespace courses;

namespace {

// The distances along the ride that a course's tables are written in.
void printPlan(const CourseDesign& design) {
    Course course(design);
    course.build();
    const Centreline& line = course.line();
    std::printf("%s, %s: %.0f m of road\n", levelName(design.level).c_str(), design.title.c_str(), line.length());
    for (size_t i = 0; i < line.segments().size(); ++i) {
        const Segment& g = line.segments()[i];
        const Pose p = line.segmentStart(i);
        std::printf("  s %6.1f .. %6.1f  %-8s", line.segmentS(i), line.segmentS(i) + g.length, g.isBend() ? "bend" : "straight");
        if (g.isBend()) std::printf(" r %4.0f m, %+5.0f deg", g.radius, g.turn);
        std::printf("  from (%.0f, %.0f) heading %.0f\n", p.at.x + 0.0, p.at.z + 0.0, p.heading + 0.0);
    }
    std::printf("  checkpoints at s");
    for (double s : course.checkpointS()) std::printf(" %.0f", s);
    std::printf("; parking at s %.0f\n", course.parkingS());
    for (const std::string& p : course.problems()) std::printf("  problem: %s\n", p.c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--plan") {
        for (const CourseDesign& design : levels()) printPlan(design);
        return 0;
    }
    const std::filesystem::path dir =
        argc > 1 ? argv[1] : std::filesystem::path(PEDALRUSH_SOURCE_CONTENT) / "Resources" / "Levels";
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: build_courses [OUTPUT_DIR]   (default %s)\n", dir.c_str());
        return 2;
    }
    // Every course is laid out and checked before any file is written, so a mistake in one
    // table leaves all the committed courses as they were.
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    int problems = 0;
    std::printf("level  road m  gates  hurdles  cars  tiles  meshes  ride est. s / limit s\n");
    for (const CourseDesign& design : levels()) {
        Course course(design);
        const Node root = course.build();
        for (const std::string& p : course.problems()) std::fprintf(stderr, "build_courses: %s\n", p.c_str());
        problems += static_cast<int>(course.problems().size());
        // A rider at 25 km/h, a second and a half to get going, and the clear a second after
        // the last gate; traffic waits come on top.
        const double estimate = (course.lastCheckpointS() - kBikeS) / 6.9 + 2.5;
        std::printf("%5d  %6.0f  %5zu  %7zu  %4zu  %5d  %6d  %5.0f / %3.0f\n", design.level, course.line().length(),
                    course.checkpointS().size(), design.hazards.size(), design.crossings.size(), course.tiles(),
                    course.meshes(), estimate, game::Constants::levelTimeTable[static_cast<size_t>(design.level - 1)]);
        files.emplace_back(dir / (levelName(design.level) + ".json"), toText(root));
    }
    if (problems > 0) {
        std::fprintf(stderr, "build_courses: %d problem(s); nothing written\n", problems);
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const auto& [path, text] : files) {
        std::ofstream out(path, std::ios::binary);
        out << text;
        if (!out) {
            std::fprintf(stderr, "build_courses: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::printf("build_courses: %zu courses in %s\n", files.size(), dir.c_str());
    return 0;
}
