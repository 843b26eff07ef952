/*
 * Turns a controller's JSON document into the layers, clip list and limb setup an animator plays,
 * and computes how strongly each motion counts in a 2D blend. loadController checks the top level,
 * then hands each layer and the optional humanoid block to a Reader, which fills a controller held
 * locally. The first failed check writes its message to the shared error string, and false travels
 * back up through the callers. Only after every part has passed is the result moved to the caller.
 * blendWeights stands apart from loading: it works on the motion positions the loader stored.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/ContentError.h"
#include "engine/core/ContentStore.h"

namespace engine {

// Each motion starts at weight 1 and is cut down by every other motion, according to how far p has
// moved from it toward that other one. With motions at (0,0), (1,0) and (0,1) and p at (0.25,0),
// the first gets min(0.75, 1) = 0.75, the second min(0.25, 0.625) = 0.25 and the third 0. The list
// must hold at least one motion.
void AnimatorController::blendWeights(const std::vector<BlendMotion>& motions, Vec2 p, std::vector<float>& out) {
    out.resize(motions.size());
    if (motions.size() == 1) {
        out[0] = 1.0f;
        return;
    }
    float sum = 0.0f;
    for (size_t i = 0; i < motions.size(); ++i) {
        float w = 1.0f;
        const Vec2 pi = motions[i].at;
        // The weight can only shrink, so the scan stops once it reaches zero.
        for (size_t j = 0; j < motions.size() && w > 0.0f; ++j) {
            if (j == i) continue;
            const Vec2 d = motions[j].at - pi;
            const float len2 = glm::dot(d, d);
            // Motions at the same point have no direction between them, and dividing by len2 would
            // fail. Skipping the pair gives both the same weight, so they share it evenly.
            if (len2 <= 1e-12f) continue;
            w = std::min(w, std::clamp(1.0f - glm::dot(p - pi, d) / len2, 0.0f, 1.0f));
        }
        out[i] = w;
        sum += w;
    }
    if (sum <= 0.0f) {
        // Outside every band: the nearest motion alone.
        size_t best = 0;
        // The strict comparison keeps the earlier motion when two are equally near.
        for (size_t i = 1; i < motions.size(); ++i)
            if (glm::length(p - motions[i].at) < glm::length(p - motions[best].at)) best = i;
        std::fill(out.begin(), out.end(), 0.0f);
        out[best] = 1.0f;
        return;
    }
    // The raw weights need not add up to 1. At (0.5,0.5) between motions at (0,0), (1,0) and (0,1)
    // each gets 0.5, a sum of 1.5, so each ends at one third.
    for (float& w : out) w /= sum;
}

namespace {

using Json = nlohmann::json;

// Holds references to the controller being filled and to the caller's error string, so both must
// outlive it. A failed read can leave the controller half filled.
struct Reader {
    AnimationSystem& system;
    AnimatorController& c;
    std::string file;
    std::string& error;

    // Returns false so that a check can report and leave in one statement. For path "a/b" a
    // message reads "a/b.json: /layers/0/weight: expected a number".
    bool fail(const std::string& at, const std::string& what) {
        error = file + ": /" + at + ": " + what;
        return false;
    }
    // Empty text is refused because an empty string elsewhere means not given, as IKLimb::defined
    // does with the limb's end.
    bool string(const Json& j, const std::string& at, std::string& out) {
        if (!j.is_string() || j.get<std::string>().empty()) return fail(at, "expected a name");
        out = j.get<std::string>();
        return true;
    }
    bool number(const Json& j, const std::string& at, float& out) {
        if (!j.is_number()) return fail(at, "expected a number");
        out = j.get<float>();
        return true;
    }
    // Gives back an index into c.clips rather than the clip itself. A path already in the list
    // reuses its slot, so layers and states naming one clip share it. Entries are only appended,
    // which keeps earlier indices valid.
    bool clip(const Json& j, const std::string& at, int& out) {
        if (!j.is_string()) return fail(at, "expected the path of a clip, such as \"Animations/rider/ride\"");
        const std::string path = j.get<std::string>();
        for (size_t i = 0; i < c.clips.size(); ++i)
            if (c.clips[i]->path == path) {
                out = static_cast<int>(i);
                return true;
            }
        std::string err;
        auto loaded = system.clip(path, err);
        if (!loaded) return fail(at, err);
        // The size is taken before the push, so it is the new clip's index.
        out = static_cast<int>(c.clips.size());
        c.clips.push_back(std::move(loaded));
        return true;
    }
    bool layer(const Json& j, const std::string& at, AnimatorLayer& l) {
        if (!j.is_object()) return fail(at, "expected a layer {\"name\": ..., \"motion\" or \"blend\", \"states\": [...]}");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string k = it.key(), kat = at + "/" + k;
            const Json& v = it.value();
            if (k == "name") {
                if (!string(v, kat, l.name)) return false;
            } else if (k == "weight") {
                if (!number(v, kat, l.weight)) return false;
            } else if (k == "motion") {
                BlendMotion m;
                if (!clip(v, kat, m.clip)) return false;
                l.motions.assign(1, m);
            } else if (k == "blend") {
                // The order of these tests matters: indexing a const JSON object by a key it lacks
                // is undefined, so contains must come before v["motions"].
                if (!v.is_object() || !v.contains("x") || !v.contains("y") || !v.contains("motions") || !v["motions"].is_array() ||
                    v["motions"].empty())
                    return fail(kat, "expected {\"x\": parameter, \"y\": parameter, \"motions\": [{\"clip\": ..., \"at\": [x, y]}, ...]}");
                if (!string(v["x"], kat + "/x", l.blendX) || !string(v["y"], kat + "/y", l.blendY)) return false;
                l.motions.clear();
                for (size_t i = 0; i < v["motions"].size(); ++i) {
                    const Json& mj = v["motions"][i];
                    const std::string mat = kat + "/motions/" + std::to_string(i);
                    BlendMotion m;
                    if (!mj.is_object() || !mj.contains("clip") || !mj.contains("at") || !mj["at"].is_array() || mj["at"].size() != 2 ||
                        !mj["at"][0].is_number() || !mj["at"][1].is_number())
                        return fail(mat, "expected {\"clip\": ..., \"at\": [x, y]}");
                    if (!clip(mj["clip"], mat + "/clip", m.clip)) return false;
                    m.at = Vec2(mj["at"][0].get<float>(), mj["at"][1].get<float>());
                    l.motions.push_back(m);
                }
            } else if (k == "states") {
                if (!v.is_array()) return fail(kat, "expected an array of {\"trigger\": ..., \"clip\": ...}");
                for (size_t i = 0; i < v.size(); ++i) {
                    const Json& sj = v[i];
                    const std::string sat = kat + "/" + std::to_string(i);
                    TriggerState s;
                    if (!sj.is_object() || !sj.contains("trigger") || !sj.contains("clip"))
                        return fail(sat, "expected {\"trigger\": ..., \"clip\": ..., \"fadeIn\": s, \"fadeOut\": s}");
                    if (!string(sj["trigger"], sat + "/trigger", s.trigger) || !clip(sj["clip"], sat + "/clip", s.clip)) return false;
                    // An absent fade keeps the default from TriggerState, 0.1 for fading in and
                    // 0.2 for fading out.
                    if (sj.contains("fadeIn") && !number(sj["fadeIn"], sat + "/fadeIn", s.fadeIn)) return false;
                    if (sj.contains("fadeOut") && !number(sj["fadeOut"], sat + "/fadeOut", s.fadeOut)) return false;
                    l.states.push_back(s);
                }
            } else {
                // A misspelt key stops the load instead of being silently ignored.
                return fail(kat, "unknown key; expected one of name, weight, motion, blend, states");
            }
        }
        return true;
    }
    bool humanoid(const Json& j) {
        if (!j.is_object()) return fail("humanoid", "expected an object of limbs, head and neck");
        // The order must match AvatarIKGoal, since the position found here indexes c.limbs:
        // "leftHand" gives 2.
        static const char* const limbNames[4] = {"leftFoot", "rightFoot", "leftHand", "rightHand"};
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string k = it.key(), at = "humanoid/" + k;
            const Json& v = it.value();
            int limb = -1;
            for (int i = 0; i < 4; ++i)
                if (k == limbNames[i]) limb = i;
            if (limb >= 0) {
                IKLimb& l = c.limbs[limb];
                if (!v.is_object() || !v.contains("upper") || !v.contains("lower") || !v.contains("end"))
                    return fail(at, "expected {\"upper\": path, \"lower\": path, \"end\": path, \"pole\": [x, y, z], \"reach\": path, \"reachLimit\": degrees}");
                if (!string(v["upper"], at + "/upper", l.upper) || !string(v["lower"], at + "/lower", l.lower) ||
                    !string(v["end"], at + "/end", l.end))
                    return false;
                if (v.contains("pole")) {
                    const Json& p = v["pole"];
                    if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number())
                        return fail(at + "/pole", "expected a direction [x, y, z]");
                    l.pole = Vec3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
                    // Checked before normalizing, which would divide by zero. A pole of (0,0,2) is
                    // stored as (0,0,1); without one the limb keeps its default, +Z.
                    if (glm::length(l.pole) < 1e-6f) return fail(at + "/pole", "expected a direction, not zero");
                    l.pole = glm::normalize(l.pole);
                }
                if (v.contains("reach") && !string(v["reach"], at + "/reach", l.reach)) return false;
                if (v.contains("reachLimit")) {
                    if (!number(v["reachLimit"], at + "/reachLimit", l.reachLimit)) return false;
                    // Both ends are allowed. When the key is absent the limit stays 0, at which
                    // reachToward makes no turn.
                    if (l.reachLimit < 0.0f || l.reachLimit > 90.0f) return fail(at + "/reachLimit", "expected degrees from 0 to 90");
                }
            } else if (k == "head") {
                if (!string(v, at, c.head)) return false;
            } else if (k == "neck") {
                if (!string(v, at, c.neck)) return false;
            } else if (k == "lookAtLimit") {
                if (!number(v, at, c.lookAtLimit)) return false;
            } else {
                return fail(at, "unknown key; expected one of leftFoot, rightFoot, leftHand, rightHand, head, neck, lookAtLimit");
            }
        }
        return true;
    }
};

} // namespace

// Works on a local controller, so a failed load leaves `out` as it was.
bool loadController(AnimationSystem& system, std::string_view path, AnimatorController& out, std::string& error) {
    const std::string file = std::string(path) + ".json";
    const auto doc = system.content().json(file, error, "no animator controller \"" + file + "\" in the content");
    if (!doc) return false;
    AnimatorController c;
    c.path = std::string(path);
    Reader r{system, c, file, error};
    if (!doc->is_object() || !doc->contains("layers") || !(*doc)["layers"].is_array() || (*doc)["layers"].empty())
        return r.fail("layers", "expected an array of layers");
    for (auto it = doc->begin(); it != doc->end(); ++it)
        if (it.key() != "layers" && it.key() != "humanoid") return r.fail(it.key(), "unknown key; expected layers or humanoid");
    const Json& layers = (*doc)["layers"];
    // File order is kept, so a layer's place in the array is its index.
    for (size_t i = 0; i < layers.size(); ++i) {
        AnimatorLayer l;
        if (!r.layer(layers[i], "layers/" + std::to_string(i), l)) return false;
        c.layers.push_back(std::move(l));
    }
    // Without this block the limbs stay undefined and the head and neck names empty.
    if (doc->contains("humanoid") && !r.humanoid((*doc)["humanoid"])) return false;
    out = std::move(c);
    return true;
}

} // namespace engine
