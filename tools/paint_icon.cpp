// Writes the game's application icon at the desktop's sizes into a hicolor icon theme tree:
//   paint_icon OUTPUT_DIR NAME    writes OUTPUT_DIR/hicolor/NxN/apps/NAME.png, N = 16 ... 512
// The build runs it and installs the tree; running it again gives the same files.
#include <cstdio>
#include <filesystem>
#include <string>

#include "paint/AppIcon.h"

int main(int argc, char** argv) {
    if (argc != 3 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: paint_icon OUTPUT_DIR NAME\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string n = std::to_string(size);
        const std::filesystem::path file = dir / "hicolor" / (n + "x" + n) / "apps" / (std::string(argv[2]) + ".png");
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (!paint::appIcon(size).save(file.string())) {
            std::fprintf(stderr, "paint_icon: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
