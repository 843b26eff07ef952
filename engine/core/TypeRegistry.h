#pragma once
// Every component type registers its name, its editable fields and its operations callable
// by name, in one short block next to its class:
//
//   ENGINE_REGISTER(Slider, "Slider") {
//       t.field(ENGINE_MEMBER(minValue)).field("value", &Slider::value_);
//       t.op("SetValue", &Slider::setValue);
//   }
//
// ENGINE_MEMBER(m) registers the member m under its own name; a field or operation whose
// content name differs from its member names both.
//
// Templates set fields through it; interface bindings, delayed calls by name and animation
// events call operations through it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include "engine/core/FieldCodec.h"

namespace engine {

class Component;

// The argument of an operation called by name: none, or one int, float or text.
using OpArg = std::variant<std::monostate, int, float, std::string>;
enum class ArgKind { None, Int, Float, Text };

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const Json&, BuildContext&, const std::string& jsonPath)> read;
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OpArg&)> call;
};

struct TypeInfo {
    std::string name;
    const std::type_info* cppType = nullptr;
    const std::type_info* baseType = nullptr; // resolved lazily: registration order is free
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
    const TypeInfo* base() const;
};

class TypeRegistry {
public:
    static TypeRegistry& instance();
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(const std::type_info& t) const;
    TypeInfo& add(std::string name, const std::type_info& t);

    template <class T, class Fn>
    static bool registerType(const char* name, Fn fn);

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
};

// Converts an operation argument to what the operation takes, as an interface binding would.
OpArg convertArg(const OpArg& in, ArgKind to);
// Calls an operation by name on a component; false when the type has no such operation.
bool callOperation(Component& c, std::string_view op, const OpArg& arg = {});

template <class T>
class TypeBuilder {
public:
    using Registered = T;

    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class M, class C>
    TypeBuilder& field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        info_.fields.push_back({name, [member](Component& c, const Json& j, BuildContext& ctx, const std::string& path) {
                                    FieldCodec<M>::read(j, static_cast<T&>(c).*member, ctx, path);
                                }});
        return *this;
    }
    // A field read through the type's own setter, for values that need checking.
    template <class M, class C>
    TypeBuilder& property(const char* name, void (C::*setter)(M)) {
        static_assert(std::is_base_of_v<C, T>);
        using V = std::decay_t<M>;
        info_.fields.push_back({name, [setter](Component& c, const Json& j, BuildContext& ctx, const std::string& path) {
                                    V v{};
                                    FieldCodec<V>::read(j, v, ctx, path);
                                    (static_cast<T&>(c).*setter)(v);
                                }});
        return *this;
    }
    template <class C>
    TypeBuilder& op(const char* name, void (C::*fn)()) {
        info_.ops.push_back({name, ArgKind::None, [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class C>
    TypeBuilder& op(const char* name, void (C::*fn)(int)) {
        info_.ops.push_back({name, ArgKind::Int, [fn](Component& c, const OpArg& a) {
                                 (static_cast<T&>(c).*fn)(std::get<int>(a));
                             }});
        return *this;
    }
    template <class C>
    TypeBuilder& op(const char* name, void (C::*fn)(float)) {
        info_.ops.push_back({name, ArgKind::Float, [fn](Component& c, const OpArg& a) {
                                 (static_cast<T&>(c).*fn)(std::get<float>(a));
                             }});
        return *this;
    }
    template <class C>
    TypeBuilder& op(const char* name, void (C::*fn)(const std::string&)) {
        info_.ops.push_back({name, ArgKind::Text, [fn](Component& c, const OpArg& a) {
                                 (static_cast<T&>(c).*fn)(std::get<std::string>(a));
                             }});
        return *this;
    }
    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.baseType = &typeid(B);
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T, class Fn>
bool TypeRegistry::registerType(const char* name, Fn fn) {
    TypeInfo& info = instance().add(name, typeid(T));
    if constexpr (!std::is_abstract_v<T>) info.create = [] { return std::unique_ptr<Component>(new T()); };
    TypeBuilder<T> b(info);
    fn(b);
    return true;
}

} // namespace engine

#define ENGINE_REGISTER_CAT2(a, b) a##b
#define ENGINE_REGISTER_CAT(a, b) ENGINE_REGISTER_CAT2(a, b)
// Registers Type under Name; the block that follows receives `t`, a TypeBuilder<Type>.
#define ENGINE_REGISTER(Type, Name)                                                                  \
    static void ENGINE_REGISTER_CAT(engineRegister_, __LINE__)(::engine::TypeBuilder<Type> & t);     \
    [[maybe_unused]] static const bool ENGINE_REGISTER_CAT(engineRegistered_, __LINE__) =             \
        ::engine::TypeRegistry::registerType<Type>(Name, &ENGINE_REGISTER_CAT(engineRegister_, __LINE__)); \
    static void ENGINE_REGISTER_CAT(engineRegister_, __LINE__)([[maybe_unused]] ::engine::TypeBuilder<Type> & t)

// The name and the member pointer of a member of the type being registered, for t.field and
// t.op wherever `t` is its TypeBuilder (an ENGINE_REGISTER block, or a helper handed `t`):
// t.field(ENGINE_MEMBER(speed)).
#define ENGINE_MEMBER(member) #member, &std::remove_reference_t<decltype(t)>::Registered::member
