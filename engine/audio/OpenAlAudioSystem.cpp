#include "engine/audio/OpenAlAudioSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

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

bool OpenAlAudioSystem::isLoopback() const { return al_->renderSamples != nullptr; }

std::string OpenAlAudioSystem::deviceName() const {
    const ALCchar* name = alcGetString(al_->device, ALC_DEVICE_SPECIFIER);
    return name ? name : "";
}

int OpenAlAudioSystem::buffersHeld() const { return static_cast<int>(al_->buffers.size()); }
void OpenAlAudioSystem::setReleaseDecoded(bool on) { al_->releaseDecoded = on; }

int OpenAlAudioSystem::sourcesMade() const { return static_cast<int>(al_->sources.size()); }

void OpenAlAudioSystem::voiceStarted(int id, Voice& v) {
    al_->makeCurrent();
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

void OpenAlAudioSystem::voiceEnded(int id, Voice& v) {
    if (!v.handle) return;
    al_->makeCurrent();
    alSourceStop(v.handle);
    alSourcei(v.handle, AL_BUFFER, 0);
    al_->freeSources.push_back(v.handle);
    v.handle = 0;
}

void OpenAlAudioSystem::voiceChanged(Voice& v) {
    if (!v.handle) return;
    al_->makeCurrent();
    alSourcef(v.handle, AL_GAIN, gainOf(v));
    alSourcei(v.handle, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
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
    return state == AL_STOPPED;
}

} // namespace engine
