/*
 * Finds registered component types by name or C++ type and calls their operations by name. Lookups
 * scan the types in the order they were added, so the first match wins, and member lookups climb
 * from a type to its bases. callOperation converts the argument before the call, because the
 * registered wrappers read one exact alternative of the variant.
 */
#include "engine/core/TypeRegistry.h"

#include <charconv>
#include <cmath>

#include "engine/core/Component.h"

namespace engine {

// The nearest type wins: a derived type's field hides one of the same name in its base.
const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (const auto& o : t->ops)
            if (o.name == n) return &o;
    return nullptr;
}

// A base that was never registered gives nullptr, just like no base, and ends the climb.
const TypeInfo* TypeInfo::base() const {
    return baseType ? TypeRegistry::instance().find(*baseType) : nullptr;
}

TypeRegistry& TypeRegistry::instance() {
    // Built on first use, so static registrations work in whatever order source files are
    // initialised.
    static TypeRegistry registry;
    return registry;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    for (const auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const TypeInfo* TypeRegistry::find(const std::type_info& ti) const {
    for (const auto& t : types_)
        if (*t->cppType == ti) return t.get();
    return nullptr;
}

// Each entry has its own allocation, so the returned reference stays valid while types_ grows.
TypeInfo& TypeRegistry::add(std::string name, const std::type_info& ti) {
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->cppType = &ti;
    types_.push_back(std::move(info));
    return *types_.back();
}

OpArg convertArg(const OpArg& in, ArgKind to) {
    switch (to) {
    case ArgKind::None:
        return std::monostate{};
    case ArgKind::Int:
        if (auto* i = std::get_if<int>(&in)) return *i;
        if (auto* f = std::get_if<float>(&in)) {
            // Only what an int holds: no NaN, nothing beyond 2^31.
            if (!(std::fabs(*f) < 2147483520.0f)) return 0;
            return static_cast<int>(*f);
        }
        if (auto* s = std::get_if<std::string>(&in)) {
            int v = 0;
            // Reads a leading integer: "12abc" gives 12, while "abc" or a number too big for int
            // leaves v at 0.
            std::from_chars(s->data(), s->data() + s->size(), v);
            return v;
        }
        return 0;
    case ArgKind::Float:
        if (auto* f = std::get_if<float>(&in)) return *f;
        if (auto* i = std::get_if<int>(&in)) return static_cast<float>(*i);
        if (auto* s = std::get_if<std::string>(&in)) {
            float v = 0.0f;
            try { v = std::stof(*s); } catch (...) { return 0.0f; }
            // stof accepts "inf" and "nan" without throwing, so they become 0 here.
            return std::isfinite(v) ? v : 0.0f;
        }
        return 0.0f;
    case ArgKind::Text:
        if (auto* s = std::get_if<std::string>(&in)) return *s;
        if (auto* i = std::get_if<int>(&in)) return std::to_string(*i);
        if (auto* f = std::get_if<float>(&in)) return std::to_string(*f);
        return std::string();
    }
    return std::monostate{};
}

bool callOperation(Component& c, std::string_view name, const OpArg& arg) {
    if (!c.type()) return false;
    const OpInfo* op = c.type()->op(name);
    if (!op) return false;
    op->call(c, convertArg(arg, op->arg));
    return true;
}

} // namespace engine
