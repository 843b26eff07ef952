#pragma once
// A curve of keys with in and out tangents, evaluated as cubic Hermite segments between keys
// and clamped to the first and last key's value outside them.
//   content: [[time, value], [time, value, inTangent, outTangent], ...] (tangents default to 0)
#include <vector>

#include "engine/core/FieldCodec.h"

namespace engine {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;  // slope arriving at the key
    float outTangent = 0.0f; // slope leaving the key
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys in any order; they are kept sorted by time.
    explicit AnimationCurve(std::vector<CurveKey> keys);

    float evaluate(float time) const;
    const std::vector<CurveKey>& keys() const { return keys_; }

private:
    std::vector<CurveKey> keys_;
};

template <>
struct FieldCodec<AnimationCurve> {
    static void read(const Json& j, AnimationCurve& v, BuildContext& ctx, const std::string& p);
};

} // namespace engine
