// Ogg Vorbis through stb_vorbis, compiled here alone: its implementation defines short macros
// that must not reach other files.
#include "engine/audio/AudioClip.h"

#include <cstdlib>
#include <limits>

#define STB_VORBIS_NO_STDIO
#include <stb_vorbis.h>

namespace engine {

std::shared_ptr<AudioClip> decodeOggVorbis(const std::vector<unsigned char>& b, std::string name, std::string& error) {
    if (b.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        error = "the Ogg Vorbis file is too large";
        return nullptr;
    }
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    const int frames = stb_vorbis_decode_memory(b.data(), static_cast<int>(b.size()), &channels, &rate, &pcm);
    if (frames < 0 || !pcm || channels < 1 || rate <= 0) {
        std::free(pcm);
        error = "not a readable Ogg Vorbis file";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = rate;
    clip->channels = channels;
    clip->samples.assign(pcm, pcm + static_cast<size_t>(frames) * channels);
    std::free(pcm);
    return clip;
}

} // namespace engine
