// Writes the game's sound clips into content/Sounds (or the folder given), every one made
// here from nothing but arithmetic: run it again and the same files come out.
//   synth_sounds [OUTPUT_DIR]
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "synth/Effects.h"
#include "synth/MenuMusic.h"
#include "synth/RideMusic.h"
#include "synth/Ogg.h"

namespace {

struct Clip {
    const char* file;
    int rate;
    std::function<synth::Buffer(double)> make;
};

// Vorbis quality (0 to 10): the music at 3, about a twelfth of its size as 16-bit WAV with
// nothing audible lost; the short effects, full of noise and transients, a little higher.
constexpr float musicQuality = 3.0f;
constexpr float effectQuality = 4.0f;

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path dir = argc > 1 ? argv[1] : std::filesystem::path(PEDALRUSH_SOURCE_CONTENT) / "Sounds";
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: synth_sounds [OUTPUT_DIR]   (default %s)\n", dir.c_str());
        return 2;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const Clip clips[] = {
        {"tyre_rolling.ogg", 22050, synth::tyreRolling},
        {"freewheel_ticking.ogg", 22050, synth::freewheelTicking},
        {"water_spray.ogg", 22050, synth::waterSpray},
        {"bird1.ogg", 22050, synth::bird1},
        {"bird2.ogg", 22050, synth::bird2},
        {"bird3.ogg", 22050, synth::bird3},
        {"applause.ogg", 22050, synth::applause},
        {"click.ogg", 22050, synth::click},
        {"ride_music.ogg", 44100, synth::rideMusic},
        {"menu_music.ogg", 44100, synth::menuMusic},
    };
    for (const Clip& c : clips) {
        const synth::Buffer x = c.make(c.rate);
        const std::filesystem::path path = dir / c.file;
        if (!synth::writeOgg(path.string(), x, c.rate, c.rate > 22050 ? musicQuality : effectQuality)) {
            std::fprintf(stderr, "synth_sounds: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("%-22s %6.2f s  peak %6.1f dBFS  rms %6.1f dBFS  %7ju bytes\n", c.file, x.size() / double(c.rate),
                    synth::gainToDb(synth::peak(x)), synth::gainToDb(synth::rms(x)), std::filesystem::file_size(path, ec));
    }
    return 0;
}
