/*
 * Evaluates a curve through timed keys and reads such curves from content. The constructor sorts
 * the keys, and evaluate depends on that order for its end checks and its search.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>

namespace engine {

AnimationCurve::AnimationCurve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
    // Stable, so keys sharing a time keep their given order and form a step there.
    std::stable_sort(keys_.begin(), keys_.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

float AnimationCurve::evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The end checks above leave a key on both sides of time, so next and next - 1 are valid.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const CurveKey& k) { return t < k.time; });
    const CurveKey& b = *next;
    const CurveKey& a = *(next - 1);
    const float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    const float u = (time - a.time) / span;
    // Tangents are slopes per unit of time while u runs from 0 to 1, hence their factor span. From
    // (0, 0) to (2, 4) at time 1, u is 0.5: flat tangents give 2, and an outTangent of 1 adds
    // 0.125 * 2 = 0.25.
    const float u2 = u * u, u3 = u2 * u;
    const float h00 = 2 * u3 - 3 * u2 + 1;
    const float h10 = u3 - 2 * u2 + u;
    const float h01 = -2 * u3 + 3 * u2;
    const float h11 = u3 - u2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

void FieldCodec<AnimationCurve>::read(const Json& j, AnimationCurve& v, BuildContext& ctx, const std::string& p) {
    if (!j.is_array()) ctx.fail(p, "expected an array of keys, each [time, value] or [time, value, inTangent, outTangent]");
    std::vector<CurveKey> keys;
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& k = j[i];
        const std::string at = p + "/" + std::to_string(i);
        if (!k.is_array() || (k.size() != 2 && k.size() != 4))
            ctx.fail(at, "expected [time, value] or [time, value, inTangent, outTangent]");
        float f[4] = {0, 0, 0, 0};
        for (size_t n = 0; n < k.size(); ++n) {
            if (!isFloatNumber(k[n])) ctx.fail(at + "/" + std::to_string(n), "expected a number within a float's range");
            f[n] = k[n].get<float>();
        }
        keys.push_back({f[0], f[1], f[2], f[3]});
    }
    v = AnimationCurve(std::move(keys));
}

} // namespace engine
