/*
 * Loads a keyframed clip from JSON and samples it at a moment in time. loadClip checks the
 * document field by field and builds tracks whose keys are in time order, which the two sample
 * functions rely on when they search. A player first turns its running time into the clip's own
 * with localTime, then samples a track's rotation and position keys separately at that time.
 * Nothing here keeps playing state, so one loaded clip can serve several figures at once.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ContentError.h"
#include "engine/core/ContentStore.h"

namespace engine {

namespace {

// The key pair around t and how far t lies between them.
template <class Key>
float bracket(const std::vector<Key>& keys, float t, size_t& i) {
    // Finds the first key strictly later than t. Both callers have already dealt with t at or
    // beyond either end, so there is a key on each side and i + 1 stays in range. With keys at 0,
    // 1 and 3 and t = 1.5, next is the third key, i is 1 and the result is 0.5 / 2 = 0.25.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    i = static_cast<size_t>(next - keys.begin()) - 1;
    const float span = keys[i + 1].time - keys[i].time;
    return span > 0.0f ? (t - keys[i].time) / span : 1.0f;
}

} // namespace

float AnimationClip::localTime(float t) const {
    if (length <= 0.0f) return 0.0f;
    if (loop) {
        const float w = std::fmod(t, length);
        return w < 0.0f ? w + length : w;
    }
    return std::clamp(t, 0.0f, length);
}

const ClipTrack* AnimationClip::track(std::string_view bonePath) const {
    for (const ClipTrack& tr : tracks)
        if (tr.path == bonePath) return &tr;
    return nullptr;
}

// No keys gives the identity turn. Two inner keys at the same time make a jump: the pose runs up
// to the first of them, and from that time on starts at the second.
Quat AnimationClip::sample(const std::vector<RotationKey>& keys, float t) {
    if (keys.empty()) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    size_t i = 0;
    const float u = bracket(keys, t, i);
    return glm::slerp(keys[i].value, keys[i + 1].value, u); // the short way round
}

Vec3 AnimationClip::sample(const std::vector<PositionKey>& keys, float t) {
    if (keys.empty()) return Vec3(0.0f);
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    size_t i = 0;
    const float u = bracket(keys, t, i);
    return glm::mix(keys[i].value, keys[i + 1].value, u);
}

bool loadClip(ContentStore& content, std::string_view path, AnimationClip& out, std::string& error) {
    using Json = nlohmann::json;
    const std::string file = std::string(path) + ".json";
    const auto doc = content.json(file, error, "no animation clip \"" + file + "\" in the content");
    if (!doc) return false;
    auto fail = [&](const std::string& key, const std::string& what) {
        error = file + ": /" + key + ": " + what;
        return false;
    };
    if (!doc->is_object()) return fail("", "expected an object {\"length\": ..., \"rotations\": {...}}");
    // Filled apart from out and moved there only after the whole document has passed, so a failed
    // load leaves the caller's clip as it was. Fields left out keep the class defaults.
    AnimationClip clip;
    clip.path = std::string(path);
    for (auto it = doc->begin(); it != doc->end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "length") {
            if (!v.is_number() || v.get<float>() <= 0.0f) return fail(key, "expected a length in seconds above 0");
            clip.length = v.get<float>();
        } else if (key == "loop") {
            if (!v.is_boolean()) return fail(key, "expected true or false");
            clip.loop = v.get<bool>();
        } else if (key == "rotations" || key == "positions") {
            if (!v.is_object()) return fail(key, "expected an object of bone paths, each with keys [[time, x, y, z], ...]");
            for (auto b = v.begin(); b != v.end(); ++b) {
                const std::string at = key + "/" + b.key();
                if (!b.value().is_array() || b.value().empty()) return fail(at, "expected keys [[time, x, y, z], ...]");
                ClipTrack* tr = nullptr;
                // Rotations and positions of one bone share a track, whichever section comes
                // first. The pointer stays valid through the key loop because that loop adds keys
                // to the track and no tracks to the clip.
                for (ClipTrack& t : clip.tracks)
                    if (t.path == b.key()) tr = &t;
                if (!tr) {
                    clip.tracks.push_back({b.key(), {}, {}});
                    tr = &clip.tracks.back();
                }
                // Starts afresh for each bone and section, low enough for the first key to pass.
                // Equal times are accepted; only a step back in time is refused.
                float last = -1e30f;
                for (size_t k = 0; k < b.value().size(); ++k) {
                    const Json& kj = b.value()[k];
                    const std::string kat = at + "/" + std::to_string(k);
                    if (!kj.is_array() || kj.size() != 4) return fail(kat, "expected [time, x, y, z]");
                    float f[4];
                    for (size_t n = 0; n < 4; ++n) {
                        if (!kj[n].is_number()) return fail(kat + "/" + std::to_string(n), "expected a number");
                        f[n] = kj[n].get<float>();
                    }
                    if (f[0] < last) return fail(kat, "keys must come in time order");
                    last = f[0];
                    if (key == "rotations")
                        tr->rotations.push_back({f[0], eulerToQuat(Vec3(f[1], f[2], f[3]))});
                    else
                        tr->positions.push_back({f[0], Vec3(f[1], f[2], f[3])});
                }
            }
        } else {
            return fail(key, "unknown key; expected one of length, loop, rotations, positions");
        }
    }
    out = std::move(clip);
    return true;
}

} // namespace engine
