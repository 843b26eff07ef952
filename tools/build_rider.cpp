// Writes the rider figure "char_anim" into the content: its template, its skinned mesh, its
// clips and controller, and the materials of its skin, kit and helmet (see docs/animation.md).
// The poses are fitted to the grips and pedals of the three bikes, read from the content's
// bike templates; the same files come out every run.
//   build_rider [CONTENT_DIR]   writes the files (default: the source tree's content)
//   build_rider --reach         prints how far each clip leaves the hands and feet to reach
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "rider/RiderFigure.h"

using namespace rider;

namespace {

// Shoulder to grip and hip to pedal, against the limb's length, for every riding key: the IK
// pass can only close what a straight limb reaches.
int printReach(const Figure& f) {
    const auto& s = skeleton();
    const float arm = glm::length(s[LeftForeArm].offset) + glm::length(s[LeftHand].offset);
    const float leg = glm::length(s[LeftLeg].offset) + glm::length(s[LeftFoot].offset);
    int unreachable = 0;
    std::printf("clip          key  bike   hand gap L/R (cm)   foot gap L/R (cm)\n");
    for (const char* name : {"ride", "leanLeft", "leanRight", "forward", "back", "bunnyHop", "manual", "backflip360", "rightflip180"}) {
        const Clip& c = f.clip(name);
        for (size_t k = 0; k < c.keys.size(); ++k) {
            const World w = forward(c.keys[k].pose);
            for (size_t i = 0; i < f.bikes().size(); ++i) {
                const BikeFit& b = f.bikes()[i];
                float hand[2], foot[2];
                for (int side = 0; side < 2; ++side) {
                    hand[side] = glm::length(b.grip[side] - f.placement(i) - w.position[side ? RightArm : LeftArm]) - arm;
                    foot[side] = glm::length(b.pedal[side] - f.placement(i) - w.position[side ? RightUpLeg : LeftUpLeg]) - leg;
                    if (hand[side] > -0.005f || foot[side] > -0.005f) ++unreachable;
                }
                std::printf("%-12s %4zu  %-5s  %7.1f %7.1f   %7.1f %7.1f\n", name, k, b.name.c_str(), hand[0] * 100, hand[1] * 100,
                            foot[0] * 100, foot[1] * 100);
            }
        }
    }
    std::printf("%d limb(s) out of reach (a gap above -0.5 cm)\n", unreachable);
    // The figure sits on the first bike's saddle; on the others it goes by their saddles' offset.
    for (size_t i = 0; i < f.bikes().size(); ++i) {
        const BikeFit& b = f.bikes()[i];
        const Vec3 d = f.placement(i);
        std::printf("%s: saddle top (%.3f, %.3f, %.3f); place char_anim at (%.3f, %.3f, %.3f) from the bike's origin\n", b.name.c_str(),
                    b.saddle.x, b.saddle.y, b.saddle.z, d.x, d.y, d.z);
    }
    return unreachable == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path source = PEDALRUSH_SOURCE_CONTENT;
    try {
        if (argc == 2 && std::string(argv[1]) == "--reach") return printReach(Figure(source));
        if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
            std::fprintf(stderr, "usage: build_rider [CONTENT_DIR] | --reach   (default %s)\n", source.c_str());
            return 2;
        }
        const std::filesystem::path dir = argc > 1 ? std::filesystem::path(argv[1]) : source;
        const Figure figure(dir);
        for (const auto& [rel, text] : figure.files()) {
            const std::filesystem::path path = dir / rel;
            std::error_code ec;
            std::filesystem::create_directories(path.parent_path(), ec);
            std::ofstream out(path, std::ios::binary);
            out << text;
            if (!out) {
                std::fprintf(stderr, "build_rider: cannot write %s\n", path.c_str());
                return 1;
            }
        }
        std::printf("build_rider: %zu files in %s\n", figure.files().size(), dir.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "build_rider: %s\n", e.what());
        return 1;
    }
    return 0;
}
