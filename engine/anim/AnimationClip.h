#pragma once
// A keyframed clip: per bone (named by its path below the animated object) the local rotation
// and, for the root of the figure, the local position, sampled with interpolation between keys
// (spherical for rotations, straight for positions) and held at the ends. Clip files live in
// content/Animations/ (see docs/animation.md):
//   {"length": 1.2, "loop": false,
//    "rotations": {"root/mixamorig:Hips": [[time, x, y, z], ...]},   local Euler degrees
//    "positions": {"root/mixamorig:Hips": [[time, x, y, z], ...]}}   local metres
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class ContentStore;

struct RotationKey {
    float time = 0.0f;
    Quat value{1.0f, 0.0f, 0.0f, 0.0f};
};
struct PositionKey {
    float time = 0.0f;
    Vec3 value{0.0f};
};

struct ClipTrack {
    std::string path;
    std::vector<RotationKey> rotations; // empty: the clip leaves the bone's rotation alone
    std::vector<PositionKey> positions; // empty: the clip leaves the bone's position alone
};

class AnimationClip {
public:
    std::string path;
    float length = 1.0f;
    bool loop = true;
    std::vector<ClipTrack> tracks;

    // The clip's own time for a time since it began: wrapped when it loops, else held.
    float localTime(float t) const;
    const ClipTrack* track(std::string_view bonePath) const;

    // Keys sorted by time; before the first and after the last the end key holds.
    static Quat sample(const std::vector<RotationKey>& keys, float t);
    static Vec3 sample(const std::vector<PositionKey>& keys, float t);
};

// False with `error` naming the file and the field.
bool loadClip(ContentStore& content, std::string_view path, AnimationClip& out, std::string& error);

} // namespace engine
