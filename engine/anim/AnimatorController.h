#pragma once
// What an animator plays, kept as a file in content/Animations/ (see docs/animation.md): its
// layers, top one last, each with a motion (one clip, or clips blended by two float
// parameters) and one-shot states that a trigger starts, that play their clip once and hand
// back to the motion; and the figure's limbs and head for inverse kinematics.
//   {"layers": [
//      {"name": "Riding", "blend": {"x": "lean", "y": "moveAlong",
//                                   "motions": [{"clip": "Animations/rider/ride", "at": [0, 0]}, ...]},
//       "states": [{"trigger": "bunnyHop", "clip": "Animations/rider/bunnyHop", "fadeIn": 0.1, "fadeOut": 0.2}]},
//      {"name": "FootDown", "weight": 0, "motion": "Animations/rider/footDown"}],
//    "humanoid": {"leftHand": {"upper": "path", "lower": "path", "end": "path", "pole": [x, y, z]},
//                 "rightHand": ..., "leftFoot": ..., "rightFoot": ...,
//                 "head": "path", "neck": "path", "lookAtLimit": 60}}
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

class AnimationSystem;

struct BlendMotion {
    int clip = -1; // into AnimatorController::clips
    Vec2 at{0.0f};
};

struct TriggerState {
    std::string trigger;
    int clip = -1;
    float fadeIn = 0.1f;
    float fadeOut = 0.2f;
};

struct AnimatorLayer {
    std::string name;
    float weight = 1.0f; // at the start; the game sets it from then on
    // Blend parameters; empty when the layer plays one clip (or none).
    std::string blendX, blendY;
    std::vector<BlendMotion> motions;
    std::vector<TriggerState> states;
};

// Upper joint, lower joint and end of a limb (shoulder-elbow-hand, hip-knee-foot), and the
// way its middle joint bends, in the figure's own axes. A limb may name the bone above its upper
// joint (the collarbone) that turns, up to `reachLimit` degrees, to bring the limb within reach
// of a goal a stretched limb would miss.
struct IKLimb {
    std::string upper, lower, end;
    Vec3 pole{0.0f, 0.0f, 1.0f};
    std::string reach;
    float reachLimit = 0.0f;
    bool defined() const { return !end.empty(); }
};

struct AnimatorController {
    std::string path;
    std::vector<std::shared_ptr<const AnimationClip>> clips;
    std::vector<AnimatorLayer> layers;
    IKLimb limbs[4]; // by AvatarIKGoal: left foot, right foot, left hand, right hand
    std::string head, neck;
    float lookAtLimit = 60.0f; // degrees the look may turn the head from where the clip holds it

    // The 2D blend's weights for a point (gradient bands between every pair of motions), one
    // per motion, adding up to 1. Allocates nothing once `out` has its size.
    static void blendWeights(const std::vector<BlendMotion>& motions, Vec2 p, std::vector<float>& out);
};

// False with `error` naming the file and the field; the clips come from `system`'s cache.
bool loadController(AnimationSystem& system, std::string_view path, AnimatorController& out, std::string& error);

} // namespace engine
