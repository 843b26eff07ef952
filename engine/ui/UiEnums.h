/*
 * Maps names in content to enumeration values. Each codec hands its own list of pairs to
 * readEnumName, which tries them in turn and stops at the first match. An enumerator without a
 * pair here cannot be chosen from content.
 */
#pragma once
// Content spellings of the canvas's enumerations: "scaleWithScreenSize", "filled", "left"...
#include <initializer_list>
#include <utility>

#include "engine/core/FieldCodec.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace engine {

template <class E>
void readEnumName(const Json& j, E& v, BuildContext& ctx, const std::string& p,
                  std::initializer_list<std::pair<const char*, E>> names) {
    // Grows as names are passed over, so a failure lists them all: "up" for a FillOrigin reports
    // "expected one of bottom, right, top, left".
    std::string expected;
    for (const auto& [name, value] : names) {
        // A value that is not a string matches no name and ends in that same failure.
        if (j.is_string() && j.get<std::string>() == name) {
            v = value;
            return;
        }
        expected += expected.empty() ? name : std::string(", ") + name;
    }
    ctx.fail(p, "expected one of " + expected);
}

template <>
struct FieldCodec<CanvasScaleMode> {
    static void read(const Json& j, CanvasScaleMode& v, BuildContext& ctx, const std::string& p) {
        readEnumName(j, v, ctx, p, {{"constantPixelSize", CanvasScaleMode::ConstantPixelSize},
                                    {"scaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}});
    }
};

template <>
struct FieldCodec<ImageType> {
    static void read(const Json& j, ImageType& v, BuildContext& ctx, const std::string& p) {
        readEnumName(j, v, ctx, p, {{"simple", ImageType::Simple}, {"filled", ImageType::Filled}});
    }
};

template <>
struct FieldCodec<FillOrigin> {
    // The match is exact, case included: "left" is read, "Left" fails.
    static void read(const Json& j, FillOrigin& v, BuildContext& ctx, const std::string& p) {
        readEnumName(j, v, ctx, p, {{"bottom", FillOrigin::Bottom}, {"right", FillOrigin::Right},
                                    {"top", FillOrigin::Top}, {"left", FillOrigin::Left}});
    }
};

} // namespace engine
