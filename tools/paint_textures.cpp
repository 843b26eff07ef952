// Writes the game's textures into content/Textures (or the folder given): bike paints and
// skins, rider jerseys and the menu's icons, all drawn here by arithmetic, so running it
// again gives the same files byte for byte.
//   paint_textures [OUTPUT_DIR]
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "paint/Icons.h"
#include "paint/Skins.h"

using namespace paint;

// Walks a table that pairs each output path with a function that paints it, and paints, saves and
// drops one picture at a time. Exit codes are 2 for a bad command line, 1 at the first picture
// that can't be written, 0 once the whole table is on disk; files written before a failure stay
// there.
int main(int argc, char** argv) {
    const std::filesystem::path dir = argc > 1 ? argv[1] : std::filesystem::path(PEDALRUSH_SOURCE_CONTENT) / "Textures";
    // A lone argument starting with a dash counts as an option, so a folder named -out has to be
    // given as ./-out.
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: paint_textures [OUTPUT_DIR]   (default %s)\n", dir.c_str());
        return 2;
    }
    // Nothing is painted while the table is built: entries only hold callables, and those that
    // need arguments are wrapped in lambdas to fit the no-argument signature. Keep the paths
    // relative, since joining an absolute one to dir would discard dir.
    const std::pair<const char*, std::function<Image()>> pictures[] = {
        {"Bikes/paint_city.png", [] { return plainPaint({0.12f, 0.45f, 0.7f, 1}); }},
        {"Bikes/paint_mountain.png", [] { return plainPaint({0.85f, 0.42f, 0.1f, 1}); }},
        {"Bikes/paint_racer.png", [] { return plainPaint({0.75f, 0.08f, 0.12f, 1}); }},
        {"Skins/skin1.png", sunsetSkin},
        {"Skins/skin2.png", stripesSkin},
        {"Skins/skin3.png", camoSkin},
        {"Skins/skin4.png", checkerSkin},
        {"Skins/skin5.png", carbonSkin},
        {"Outfits/outfit0.png", [] { return jersey({0.1f, 0.3f, 0.8f, 1}, {1, 1, 1, 1}, {0.95f, 0.8f, 0.1f, 1}, 0); }},
        {"Outfits/outfit1.png", [] { return jersey({0.8f, 0.1f, 0.1f, 1}, {0.08f, 0.08f, 0.08f, 1}, {1, 1, 1, 1}, 1); }},
        {"Outfits/outfit2.png", [] { return jersey({0.55f, 0.85f, 0.15f, 1}, {0.1f, 0.1f, 0.1f, 1}, {0.1f, 0.1f, 0.1f, 1}, 2); }},
        {"Menu/music_on.png", [] { return musicIcon(true); }},
        {"Menu/music_off.png", [] { return musicIcon(false); }},
        {"Menu/sound_on.png", [] { return soundIcon(true); }},
        {"Menu/sound_off.png", [] { return soundIcon(false); }},
        {"Menu/lock.png", lockIcon},
        {"Menu/coin.png", coinIcon},
        {"Menu/plate.png", plate},
        {"Menu/arrow_left.png", [] { return arrowIcon(false); }},
        {"Menu/arrow_right.png", [] { return arrowIcon(true); }},
        {"Menu/fill_ring.png", fillRing},
        {"Menu/disc.png", disc},
        {"Menu/pointer.png", pointerIcon},
        {"Menu/check.png", checkIcon},
    };
    for (const auto& [file, draw] : pictures) {
        const std::filesystem::path path = dir / file;
        std::error_code ec;
        // The error_code overload doesn't throw, and a folder that already exists is no error. ec
        // goes unread because a folder that couldn't be made shows up as a failed save just below.
        std::filesystem::create_directories(path.parent_path(), ec);
        if (!draw().save(path.string())) {
            std::fprintf(stderr, "paint_textures: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::printf("paint_textures: %zu pictures in %s\n", std::size(pictures), dir.c_str());
    return 0;
}
