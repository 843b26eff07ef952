#include "engine/audio/OpenAlAudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace engine {

struct OpenAlAudioSystem::Al {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr; // set on a loopback device only
    bool releaseDecoded = false;

    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        ALuint id = 0;
    };
    std::unordered_map<const AudioClip*, Buffer> buffers;

    // A streamed voice (the music): its own decoder and a few short buffers that take turns
    // on its source, each refilled from the decoder once the source has played it out. The
    // refill runs in the frame's sound step on the main thread (see docs/audio.md).
    static constexpr int kStreamBuffers = 8;
    static constexpr int kStreamBuffersPerSecond = 4; // so 2 s are queued ahead
    struct Stream {
        explicit Stream(std::shared_ptr<const std::vector<unsigned char>> file) : decoder(std::move(file)) {}
        VorbisStream decoder;
        ALuint buffers[kStreamBuffers] = {};
        size_t framesIn[kStreamBuffers] = {}; // what each buffer holds now
        size_t playedFrames = 0; // frames of the sound before the source's queue begins
        bool finished = false;   // a one-shot's decoder has given its last frame
    };
    std::unordered_map<ALuint, std::unique_ptr<Stream>> streams; // by source
    std::vector<int16_t> streamScratch;
    Stream* streamOf(ALuint source) const {
        auto it = streams.find(source);
        return it == streams.end() ? nullptr : it->second.get();
    }
    bool fill(Stream& s, int slot, bool loop);
    void refill(Stream& s, ALuint source, bool loop);
    void endStream(ALuint source);
    std::vector<ALuint> sources;     // every source made, to release them at the end
    std::vector<ALuint> freeSources; // sources of voices that have ended, for reuse
    std::vector<ALuint> scratch;     // for pausing and resuming all at once

    // OpenAL's current context is process-wide; more than one back end may be alive
    // (a test's loopback beside the window's device).
    void makeCurrent() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    ALuint bufferFor(const std::shared_ptr<const AudioClip>& clip);
    void dropBuffersOfGoneClips();
    ALuint takeSource();

    ~Al() {
        if (context) {
            makeCurrent();
            if (!sources.empty()) {
                alSourceStopv(static_cast<ALsizei>(sources.size()), sources.data());
                alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
            }
            for (auto& [clip, b] : buffers) alDeleteBuffers(1, &b.id);
            for (auto& [source, st] : streams) alDeleteBuffers(kStreamBuffers, st->buffers);
            if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
};

namespace {

// Mono sound stays centred and unattenuated: the game's sounds are not placed in space.
void makeFlat(ALuint source) {
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
}

// OpenAL takes one or two channels; more are folded to mono.
std::vector<int16_t> foldToMono(const AudioClip& clip) {
    const size_t frames = clip.samples.size() / clip.channels;
    std::vector<int16_t> mono(frames);
    for (size_t f = 0; f < frames; ++f) {
        int sum = 0;
        for (int c = 0; c < clip.channels; ++c) sum += clip.samples[f * clip.channels + c];
        mono[f] = static_cast<int16_t>(sum / clip.channels);
    }
    return mono;
}

} // namespace

void OpenAlAudioSystem::Al::dropBuffersOfGoneClips() {
    // A clip nobody holds has no voice either, so its buffer is attached to no source.
    for (auto it = buffers.begin(); it != buffers.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.id);
            it = buffers.erase(it);
        } else {
            ++it;
        }
    }
}

ALuint OpenAlAudioSystem::Al::bufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = buffers.find(clip.get()); it != buffers.end() && it->second.clip.lock() == clip) return it->second.id;
    dropBuffersOfGoneClips();
    if (clip->samples.empty() || clip->channels < 1 || clip->sampleRate <= 0) return 0;
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    if (clip->channels <= 2) {
        alBufferData(id, clip->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, clip->samples.data(),
                     static_cast<ALsizei>(clip->samples.size() * sizeof(int16_t)), clip->sampleRate);
    } else {
        const std::vector<int16_t> mono = foldToMono(*clip);
        alBufferData(id, AL_FORMAT_MONO16, mono.data(), static_cast<ALsizei>(mono.size() * sizeof(int16_t)),
                     clip->sampleRate);
    }
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        return 0;
    }
    buffers[clip.get()] = Buffer{clip, id};
    // OpenAL copied the samples: the decoded ones need not stay in memory beside its copy.
    // (Every clip is made as a plain AudioClip and only handed round as const.)
    if (releaseDecoded) const_cast<AudioClip&>(*clip).releaseSamples();
    return id;
}

bool OpenAlAudioSystem::Al::fill(Stream& s, int slot, bool loop) {
    const int channels = s.decoder.channels();
    const size_t want = static_cast<size_t>(s.decoder.sampleRate() / kStreamBuffersPerSecond);
    if (streamScratch.size() < want * static_cast<size_t>(channels)) streamScratch.resize(want * static_cast<size_t>(channels));
    const size_t got = s.finished ? 0 : s.decoder.read(streamScratch.data(), want, loop);
    if (got < want && !loop) s.finished = true;
    s.framesIn[slot] = got;
    if (got == 0) return false;
    if (channels > 2) { // folded to mono in place, as whole clips are
        for (size_t f = 0; f < got; ++f) {
            int sum = 0;
            for (int c = 0; c < channels; ++c) sum += streamScratch[f * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            streamScratch[f] = static_cast<int16_t>(sum / channels);
        }
    }
    const int stored = channels > 2 ? 1 : channels;
    alBufferData(s.buffers[slot], stored == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, streamScratch.data(),
                 static_cast<ALsizei>(got * static_cast<size_t>(stored) * sizeof(int16_t)), s.decoder.sampleRate());
    return true;
}

void OpenAlAudioSystem::Al::refill(Stream& s, ALuint source, bool loop) {
    if (loop) s.finished = false; // turned into a loop: it goes on past the end after all
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint id = 0;
        alSourceUnqueueBuffers(source, 1, &id);
        const int slot = static_cast<int>(std::find(s.buffers, s.buffers + kStreamBuffers, id) - s.buffers);
        if (slot >= kStreamBuffers) continue;
        s.playedFrames += s.framesIn[slot];
        if (fill(s, slot, loop)) alSourceQueueBuffers(source, 1, &id);
    }
}

void OpenAlAudioSystem::Al::endStream(ALuint source) {
    auto it = streams.find(source);
    if (it == streams.end()) return;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0); // takes the whole queue off
    alDeleteBuffers(kStreamBuffers, it->second->buffers);
    streams.erase(it);
}

ALuint OpenAlAudioSystem::Al::takeSource() {
    if (!freeSources.empty()) {
        const ALuint s = freeSources.back();
        freeSources.pop_back();
        return s;
    }
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) return 0; // the device's sources are all in use
    makeFlat(s);
    sources.push_back(s);
    return s;
}

std::unique_ptr<OpenAlAudioSystem> OpenAlAudioSystem::openDefault(std::string& error) {
    auto al = std::make_unique<Al>();
    al->device = alcOpenDevice(nullptr);
    if (!al->device) {
        error = "OpenAL could not open a playback device";
        return nullptr;
    }
    al->context = alcCreateContext(al->device, nullptr);
    if (!al->context) {
        error = "OpenAL could not create a context on its device";
        return nullptr;
    }
    return std::unique_ptr<OpenAlAudioSystem>(new OpenAlAudioSystem(std::move(al)));
}

std::unique_ptr<OpenAlAudioSystem> OpenAlAudioSystem::openLoopback(int sampleRate, std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "this OpenAL has no loopback device (ALC_SOFT_loopback)";
        return nullptr;
    }
    auto openLoop = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto al = std::make_unique<Al>();
    al->renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoop || !supported || !al->renderSamples || !(al->device = openLoop(nullptr))) {
        error = "OpenAL could not open a loopback device";
        return nullptr;
    }
    if (!supported(al->device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        error = "the loopback device cannot mix float stereo at " + std::to_string(sampleRate) + " Hz";
        return nullptr;
    }
    // No limiter and no HRTF: what is rendered is the plain mix, so levels can be measured.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY, sampleRate, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE,
                            ALC_HRTF_SOFT, ALC_FALSE, 0};
    al->context = alcCreateContext(al->device, attrs);
    if (!al->context) {
        error = "OpenAL could not create a context on the loopback device";
        return nullptr;
    }
    return std::unique_ptr<OpenAlAudioSystem>(new OpenAlAudioSystem(std::move(al)));
}

OpenAlAudioSystem::OpenAlAudioSystem(std::unique_ptr<Al> al) : al_(std::move(al)) {
    al_->makeCurrent();
    alDistanceModel(AL_NONE);
    listenerChanged();
}

OpenAlAudioSystem::~OpenAlAudioSystem() = default;

void OpenAlAudioSystem::render(float* out, int frames) {
    if (!al_->renderSamples || frames <= 0) return;
    al_->makeCurrent();
    al_->renderSamples(al_->device, out, frames);
}

int OpenAlAudioSystem::buffersHeld() const { return static_cast<int>(al_->buffers.size()); }
void OpenAlAudioSystem::setReleaseDecoded(bool on) { al_->releaseDecoded = on; }

int OpenAlAudioSystem::sourcesMade() const { return static_cast<int>(al_->sources.size()); }

void OpenAlAudioSystem::voiceStarted(int id, Voice& v) {
    al_->makeCurrent();
    if (v.clip->streamed()) {
        startStream(v);
        return;
    }
    const ALuint buffer = al_->bufferFor(v.clip);
    if (!buffer) return;
    const ALuint source = al_->takeSource();
    if (!source) return;
    alGetError();
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_GAIN, gainOf(v));
    const float length = v.clip->length();
    if (v.time > 0.0f && length > 0.0f) alSourcef(source, AL_SEC_OFFSET, std::fmod(v.time, length));
    alSourcePlay(source);
    if (paused()) alSourcePause(source);
    if (alGetError() != AL_NO_ERROR) {
        alSourcei(source, AL_BUFFER, 0);
        al_->freeSources.push_back(source);
        return;
    }
    v.handle = source;
}

void OpenAlAudioSystem::startStream(Voice& v) {
    auto s = std::make_unique<Al::Stream>(v.clip->encoded);
    if (!s->decoder.ok() || s->decoder.frames() == 0) return;
    const ALuint source = al_->takeSource();
    if (!source) return;
    alGetError();
    alGenBuffers(Al::kStreamBuffers, s->buffers);
    if (alGetError() != AL_NO_ERROR) {
        al_->freeSources.push_back(source);
        return;
    }
    // Where a taken-over voice was; a new one starts at 0.
    const size_t start = static_cast<size_t>(std::fmod(v.time, v.clip->length()) * static_cast<float>(s->decoder.sampleRate()));
    s->decoder.seek(start);
    s->playedFrames = start % s->decoder.frames();
    alSourcei(source, AL_BUFFER, 0);
    alSourcei(source, AL_LOOPING, AL_FALSE); // the decoder loops; a queue's source must not
    alSourcef(source, AL_GAIN, gainOf(v));
    for (int i = 0; i < Al::kStreamBuffers; ++i)
        if (al_->fill(*s, i, v.loop)) alSourceQueueBuffers(source, 1, &s->buffers[i]);
    alSourcePlay(source);
    if (paused()) alSourcePause(source);
    if (alGetError() != AL_NO_ERROR) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteBuffers(Al::kStreamBuffers, s->buffers);
        al_->freeSources.push_back(source);
        return;
    }
    al_->streams[source] = std::move(s);
    v.handle = source;
}

int OpenAlAudioSystem::streamsPlaying() const { return static_cast<int>(al_->streams.size()); }

void OpenAlAudioSystem::voiceEnded(int id, Voice& v) {
    if (!v.handle) return;
    al_->makeCurrent();
    al_->endStream(v.handle);
    alSourceStop(v.handle);
    alSourcei(v.handle, AL_BUFFER, 0);
    al_->freeSources.push_back(v.handle);
    v.handle = 0;
}

void OpenAlAudioSystem::voiceChanged(Voice& v) {
    if (!v.handle) return;
    al_->makeCurrent();
    alSourcef(v.handle, AL_GAIN, gainOf(v));
    // A streamed voice loops in its decoder, read at each refill.
    if (!al_->streamOf(v.handle)) alSourcei(v.handle, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
}

void OpenAlAudioSystem::listenerChanged() {
    al_->makeCurrent();
    alListenerf(AL_GAIN, listenerVolume());
}

void OpenAlAudioSystem::pausedChanged() {
    al_->makeCurrent();
    const ALint from = paused() ? AL_PLAYING : AL_PAUSED;
    al_->scratch.clear();
    forEachVoice([&](int, Voice& v) {
        ALint state = 0;
        if (v.handle) alGetSourcei(v.handle, AL_SOURCE_STATE, &state);
        if (v.handle && state == from) al_->scratch.push_back(v.handle);
    });
    if (al_->scratch.empty()) return;
    const auto n = static_cast<ALsizei>(al_->scratch.size());
    if (paused())
        alSourcePausev(n, al_->scratch.data());
    else
        alSourcePlayv(n, al_->scratch.data());
}

bool OpenAlAudioSystem::advanceVoice(Voice& v, float dt) {
    if (!v.handle) return AudioSystem::advanceVoice(v, dt);
    if (Al::Stream* s = al_->streamOf(v.handle)) {
        al_->makeCurrent();
        al_->refill(*s, v.handle, v.loop);
        ALint state = AL_STOPPED, queued = 0, offset = 0;
        alGetSourcei(v.handle, AL_SOURCE_STATE, &state);
        alGetSourcei(v.handle, AL_BUFFERS_QUEUED, &queued);
        if (state == AL_STOPPED) {
            if (queued == 0) return false; // a one-shot played to its end
            alSourcePlay(v.handle);         // ran dry (a long frame): carries on where it was
        }
        alGetSourcei(v.handle, AL_SAMPLE_OFFSET, &offset);
        const size_t at = s->playedFrames + static_cast<size_t>(std::max(offset, 0));
        const size_t length = s->decoder.frames();
        v.time = static_cast<float>(v.loop ? at % length : std::min(at, length)) / static_cast<float>(s->decoder.sampleRate());
        return true;
    }
    if (hasEnded(v)) return false;
    al_->makeCurrent();
    alGetSourcef(v.handle, AL_SEC_OFFSET, &v.time);
    return true;
}

bool OpenAlAudioSystem::hasEnded(const Voice& v) const {
    if (!v.handle) return false;
    al_->makeCurrent();
    ALint state = AL_STOPPED;
    alGetSourcei(v.handle, AL_SOURCE_STATE, &state);
    if (state != AL_STOPPED) return false;
    // A stream stopped with sound still to come only ran dry; the next update restarts it.
    const Al::Stream* s = al_->streamOf(v.handle);
    return !s || s->finished;
}

} // namespace engine
