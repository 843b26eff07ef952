/*
 * Reads JSON values into typed fields, checking each number, text or flag before storing it and
 * reporting a bad one as a ContentError with its file and JSON path. The compiler picks the codec
 * from the field's type; a vector's codec calls that of its elements and adds the index to the
 * path. Plain values are written at once, while a handle passes a setter to
 * BuildContext::deferRef, to be run when the target object exists. Such a setter refers to the
 * field itself, so the field must not move or die before then.
 */
#pragma once
// How a field's value is read from a content file. Each field type has a FieldCodec; modules
// add their own (sound clips, textures, curves) next to their asset types.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ContentError.h"
#include "engine/core/Handle.h"
#include "engine/core/JsonNumbers.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

using Json = nlohmann::json;
class Engine;

// What a field reader may ask of the build in progress.
class BuildContext {
public:
    virtual ~BuildContext() = default;
    virtual const std::string& file() const = 0;
    virtual Engine& engine() = 0;
    // {"ref": "path/below/the/file's/root"}: resolved once the whole tree exists.
    virtual void deferRef(const Json& j, const std::string& jsonPath, std::function<void(Object&)> set) = 0;
    // Never returns, which is why the codecs below go straight on after a failed check without an
    // else.
    [[noreturn]] void fail(const std::string& jsonPath, const std::string& what) const {
        throw ContentError(file(), jsonPath, what);
    }
};

// Enable is there for the enable_if specialisations below: where the condition is false, that
// specialisation drops out and another may match.
template <class T, class Enable = void>
struct FieldCodec; // no codec: the field's type cannot be set from content

template <>
struct FieldCodec<bool> {
    static void read(const Json& j, bool& v, BuildContext& ctx, const std::string& p) {
        if (!j.is_boolean()) ctx.fail(p, "expected true or false");
        v = j.get<bool>();
    }
};

// C++ counts bool as integral, so the condition leaves it to the codec above.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void read(const Json& j, T& v, BuildContext& ctx, const std::string& p) {
        if (!j.is_number_integer()) ctx.fail(p, "expected a whole number");
        // The conversion below would silently wrap a number too big for T. For an unsigned char,
        // 300 passes the first test and is refused here with the range 0 to 255, while 3.0 already
        // fails the first because the parser stores it as a floating-point number.
        if (!isWholeNumberOf<T>(j))
            ctx.fail(p, "expected a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                            std::to_string(std::numeric_limits<T>::max()));
        v = j.get<T>();
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void read(const Json& j, T& v, BuildContext& ctx, const std::string& p) {
        if (!j.is_number()) ctx.fail(p, "expected a number");
        // The limit is a float's even when T is double, so 1e39 is refused for both.
        if (!isFloatNumber(j)) ctx.fail(p, "expected a number within a float's range");
        v = j.get<T>();
    }
};

template <>
struct FieldCodec<std::string> {
    static void read(const Json& j, std::string& v, BuildContext& ctx, const std::string& p) {
        if (!j.is_string()) ctx.fail(p, "expected a text");
        v = j.get<std::string>();
    }
};

// Writes N floats from out onwards, so callers pass the first member of a type whose floats lie
// one after another in x, y, z, w order.
template <int N>
inline void readFloats(const Json& j, float* out, BuildContext& ctx, const std::string& p) {
    if (!j.is_array() || j.size() != N) ctx.fail(p, "expected an array of " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
        // The index joins the path, so a bad second number under "/pos" is reported at "/pos/1".
        // Numbers before it have already been written when this throws.
        if (!j[i].is_number()) ctx.fail(p + "/" + std::to_string(i), "expected a number");
        if (!isFloatNumber(j[i])) ctx.fail(p + "/" + std::to_string(i), "expected a number within a float's range");
        out[i] = j[i].get<float>();
    }
}

template <>
struct FieldCodec<Vec2> {
    static void read(const Json& j, Vec2& v, BuildContext& ctx, const std::string& p) { readFloats<2>(j, &v.x, ctx, p); }
};
template <>
struct FieldCodec<Vec3> {
    static void read(const Json& j, Vec3& v, BuildContext& ctx, const std::string& p) { readFloats<3>(j, &v.x, ctx, p); }
};
// Colours are [r, g, b] or [r, g, b, a], each 0..1.
template <>
struct FieldCodec<Vec4> {
    static void read(const Json& j, Vec4& v, BuildContext& ctx, const std::string& p) {
        // Three numbers mean an opaque colour: [1, 0, 0] becomes (1, 0, 0, 1). Anything else, even
        // a value that is no array, goes to the four-number reader and gets its message.
        if (j.is_array() && j.size() == 3) {
            readFloats<3>(j, &v.x, ctx, p);
            v.w = 1.0f;
        } else {
            readFloats<4>(j, &v.x, ctx, p);
        }
    }
};
// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
    static void read(const Json& j, Quat& v, BuildContext& ctx, const std::string& p) {
        // The angles go into a temporary, so v keeps its old rotation if one of them is bad.
        Vec3 e;
        readFloats<3>(j, &e.x, ctx, p);
        v = eulerToQuat(e);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void read(const Json& j, std::vector<T>& v, BuildContext& ctx, const std::string& p) {
        if (!j.is_array()) ctx.fail(p, "expected an array");
        // Clearing first makes each element start from its default instead of a value left from
        // before.
        v.clear();
        // The full size is set before any element is read, because handle codecs keep references
        // to the elements and a vector growing step by step would move them.
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::read(j[i], v[i], ctx, p + "/" + std::to_string(i));
    }
};

template <>
struct FieldCodec<Handle<Object>> {
    static void read(const Json& j, Handle<Object>& v, BuildContext& ctx, const std::string& p) {
        // Null empties the handle at once, with nothing to look up later.
        if (j.is_null()) { v.reset(); return; }
        // The lambda holds v by reference, so the field must stay at this address until the
        // reference is resolved.
        ctx.deferRef(j, p, [&v](Object& o) { v = Handle<Object>(&o); });
    }
};

template <>
struct FieldCodec<Handle<Transform>> {
    static void read(const Json& j, Handle<Transform>& v, BuildContext& ctx, const std::string& p) {
        if (j.is_null()) { v.reset(); return; }
        ctx.deferRef(j, p, [&v](Object& o) { v = Handle<Transform>(&o.transform()); });
    }
};

// A reference to a component: {"ref": "path", "component": "TypeName"}; without
// "component" the first component of the field's type on that object.
template <class T>
struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void read(const Json& j, Handle<T>& v, BuildContext& ctx, const std::string& p) {
        if (j.is_null()) { v.reset(); return; }
        std::string wanted = j.is_object() && j.contains("component") && j["component"].is_string()
                                 ? j["component"].get<std::string>() : std::string();
        // The setter can run after this call has returned, so the path and the wanted name are
        // copied, while the context is kept as a pointer and must outlive it.
        BuildContext* c = &ctx;
        ctx.deferRef(j, p, [&v, wanted, c, p](Object& o) {
            T* found = nullptr;
            // A named component of another type makes the cast give null, and is then reported
            // just like a missing one.
            if (!wanted.empty())
                found = dynamic_cast<T*>(o.getComponent(wanted));
            else
                found = o.getComponent<T>();
            // This can only be checked once the object is known, so the error surfaces while
            // references are resolved, not while the field is read.
            if (!found) c->fail(p, "the object \"" + o.name() + "\" has no component of the expected type");
            v = Handle<T>(found);
        });
    }
};

} // namespace engine
