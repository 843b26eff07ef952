// Ogg Vorbis through stb_vorbis, compiled here alone: its implementation defines short macros
// that must not reach other files.
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#define STB_VORBIS_NO_STDIO
#include <stb_vorbis.h>

namespace engine {

std::shared_ptr<AudioClip> decodeOggVorbis(const std::vector<unsigned char>& b, std::string name, std::string& error) {
    // stb_vorbis takes the length as an int, so a larger size would be cut by the cast.
    if (b.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        error = "the Ogg Vorbis file is too large";
        return nullptr;
    }
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    const int frames = stb_vorbis_decode_memory(b.data(), static_cast<int>(b.size()), &channels, &rate, &pcm);
    if (frames < 0 || !pcm || channels < 1 || rate <= 0) {
        // stb_vorbis allocates pcm with malloc and leaves it to the caller; freeing null does
        // nothing.
        std::free(pcm);
        error = "not a readable Ogg Vorbis file";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = rate;
    clip->channels = channels;
    // frames counts samples per channel, so 1000 stereo frames copy 2000 values. The cast makes
    // the product a size_t, beyond the range of int.
    clip->samples.assign(pcm, pcm + static_cast<size_t>(frames) * channels);
    std::free(pcm);
    return clip;
}

VorbisStream::VorbisStream(std::shared_ptr<const std::vector<unsigned char>> file) : file_(std::move(file)) {
    // A constructor has no error to return: on failure decoder_ stays null, ok() is false, and
    // read and seek do nothing. file_ must live as long as the decoder, which reads from its bytes
    // without copying them.
    if (!file_ || file_->size() > static_cast<size_t>(std::numeric_limits<int>::max())) return;
    int err = 0;
    decoder_ = stb_vorbis_open_memory(file_->data(), static_cast<int>(file_->size()), &err, nullptr);
    if (!decoder_) return;
    const stb_vorbis_info info = stb_vorbis_get_info(decoder_);
    channels_ = info.channels;
    sampleRate_ = static_cast<int>(info.sample_rate);
    frames_ = stb_vorbis_stream_length_in_samples(decoder_);
    if (channels_ < 1 || sampleRate_ <= 0) {
        stb_vorbis_close(decoder_);
        decoder_ = nullptr;
    }
}

VorbisStream::~VorbisStream() {
    if (decoder_) stb_vorbis_close(decoder_);
}

size_t VorbisStream::read(int16_t* out, size_t frames, bool loop) {
    if (!decoder_) return 0;
    size_t done = 0;
    bool wrapped = false; // a loop that yields nothing from its start is over, not endless
    while (done < frames) {
        // The cap keeps want * channels_ within an int: 1048576 * 255 is still below 2^31.
        const size_t want = std::min<size_t>(frames - done, 1u << 20);
        const int got = stb_vorbis_get_samples_short_interleaved(decoder_, channels_, out + done * channels_,
                                                                 static_cast<int>(want * channels_));
        if (got > 0) {
            done += static_cast<size_t>(got);
            atEnd_ = false;
            wrapped = false;
            continue;
        }
        // No samples means the end of the sound. With 10 frames left of a looping sound of 100, a
        // request for 25 gets 10, then 0, rewinds and gets 15. A request that stops exactly at the
        // end leaves atEnd_ false until the next read.
        atEnd_ = true;
        if (!loop || wrapped) break;
        stb_vorbis_seek_start(decoder_);
        wrapped = true;
    }
    return done;
}

void VorbisStream::seek(size_t frame) {
    if (!decoder_) return;
    atEnd_ = false;
    // In a sound of 100 frames, 250 becomes 50. An unknown length (0) goes to the start, which
    // also avoids a division by zero.
    const size_t at = frames_ > 0 ? frame % frames_ : 0;
    if (at == 0)
        stb_vorbis_seek_start(decoder_);
    else
        stb_vorbis_seek(decoder_, static_cast<unsigned>(at));
}

std::shared_ptr<AudioClip> openOggVorbisStream(std::shared_ptr<const std::vector<unsigned char>> bytes, std::string name,
                                               std::string& error) {
    // This decoder serves only to read the header and the length and goes away on return; the clip
    // keeps the file's bytes, not the decoder.
    VorbisStream probe(bytes);
    if (!probe.ok()) {
        error = "not a readable Ogg Vorbis file";
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = probe.sampleRate();
    clip->channels = probe.channels();
    // samples stays empty in a streamed clip, so frames() and length() rest on this count.
    clip->setStreamedFrames(probe.frames());
    clip->encoded = std::move(bytes);
    return clip;
}

} // namespace engine
