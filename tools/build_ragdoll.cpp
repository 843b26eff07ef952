// Writes the rider's rag doll, content/Resources/Characters/char_ragDoll.json (or the file
// given), from the tables in ragdoll/RagDoll.h on the rider's skeleton and riding pose (read
// from Characters/char_anim, which tools/build_rider writes: run that first when the rider
// changes). Run it again and the same file comes out.
//   build_ragdoll [OUTPUT_FILE]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ragdoll/RagDoll.h"

int main(int argc, char** argv) {
    const std::filesystem::path file = argc > 1 ? std::filesystem::path(argv[1])
                                                : std::filesystem::path(PEDALRUSH_SOURCE_CONTENT) / "Resources" / "Characters" / "char_ragDoll.json";
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: build_ragdoll [OUTPUT_FILE]   (default %s)\n", file.c_str());
        return 2;
    }
    std::string text;
    try {
        text = ragdoll::text(PEDALRUSH_SOURCE_CONTENT);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "build_ragdoll: %s\n", e.what());
        return 1;
    }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) {
        std::fprintf(stderr, "build_ragdoll: cannot write %s\n", file.c_str());
        return 1;
    }
    std::printf("%s\n", file.c_str());
    return 0;
}
