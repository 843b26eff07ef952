/*
 * Reads pointer bindings from content and calls the operations they name. Reading checks the
 * behaviour, then its operation, then the argument against the type registry. The target is
 * settled in one of three ways: the element itself, a name to look up at each call, or a reference
 * resolved later by the build context. When an event comes, invoke chooses the object by the same
 * three ways, finds the behaviour on it and passes the stored argument on.
 */
#include "engine/ui/UiBinding.h"

#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

// In the order of PointerEventType, since the index is cast to it: "drag" at index 3 becomes
// PointerEventType::Drag. The loop bound of 6 in read must match this list.
constexpr const char* eventNames[] = {"down", "up", "click", "drag", "beginDrag", "endDrag"};

const char* argKindName(ArgKind k) {
    switch (k) {
    case ArgKind::Int: return "a whole number";
    case ArgKind::Float: return "a number";
    case ArgKind::Text: return "a text";
    default: return "nothing";
    }
}

// The argument must be what the operation takes, so a typo in content shows at load.
OpArg readArg(const Json& j, const OpInfo& op, BuildContext& ctx, const std::string& p) {
    const bool has = j.contains("arg");
    if (op.arg == ArgKind::None) {
        if (has) ctx.fail(p + "/arg", "the operation \"" + op.name + "\" takes no argument");
        return std::monostate{};
    }
    if (!has) ctx.fail(p, "the operation \"" + op.name + "\" takes " + argKindName(op.arg) + " as \"arg\"");
    const Json& a = j["arg"];
    switch (op.arg) {
    case ArgKind::Int:
        if (!isWholeNumberOf<int>(a)) ctx.fail(p + "/arg", "expected a whole number that fits an int");
        return a.get<int>();
    case ArgKind::Float:
        if (!isFloatNumber(a)) ctx.fail(p + "/arg", "expected a number within a float's range");
        return a.get<float>();
    default:
        if (!a.is_string()) ctx.fail(p + "/arg", "expected a text");
        return a.get<std::string>();
    }
}

} // namespace

bool UiBinding::invoke(Object& self) const {
    Object* o = ownObject ? &self : !findName.empty() ? self.scene().find(findName) : target.get();
    if (!o) return false;
    Component* c = o->getComponent(behaviour);
    if (!c) return false;
    return callOperation(*c, op, arg);
}

void FieldCodec<UiBinding>::read(const Json& j, UiBinding& v, BuildContext& ctx, const std::string& p) {
    if (!j.is_object()) ctx.fail(p, "expected a binding {\"event\", \"target\", \"behaviour\", \"op\", \"arg\"}");
    // A misspelt "event" would otherwise go unnoticed and leave the event as it was, Click in a
    // fresh binding.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "event" && it.key() != "target" && it.key() != "behaviour" && it.key() != "op" && it.key() != "arg")
            ctx.fail(p + "/" + it.key(), "unknown key of a binding (event, target, behaviour, op, arg)");
    if (j.contains("event")) {
        const Json& e = j["event"];
        bool found = false;
        for (int i = 0; i < 6 && e.is_string(); ++i)
            if (e.get<std::string>() == eventNames[i]) {
                v.event = static_cast<PointerEventType>(i);
                found = true;
            }
        if (!found) ctx.fail(p + "/event", "expected one of down, up, click, drag, beginDrag, endDrag");
    }
    if (!j.contains("behaviour") || !j["behaviour"].is_string()) ctx.fail(p + "/behaviour", "expected the behaviour's type name");
    if (!j.contains("op") || !j["op"].is_string()) ctx.fail(p + "/op", "expected the operation's name");
    v.behaviour = j["behaviour"].get<std::string>();
    v.op = j["op"].get<std::string>();
    const TypeInfo* type = TypeRegistry::instance().find(v.behaviour);
    // The steps below count on fail not returning, as type is dereferenced straight after its
    // check.
    if (!type) ctx.fail(p + "/behaviour", "no component type is called \"" + v.behaviour + "\"");
    const OpInfo* op = type->op(v.op);
    if (!op) ctx.fail(p + "/op", v.behaviour + " has no operation \"" + v.op + "\"");
    v.arg = readArg(j, *op, ctx, p);
    v.ownObject = !j.contains("target") || j["target"].is_null();
    // A binding read over an earlier one must not keep its target or name; invoke tries the name
    // before the handle.
    v.target.reset();
    v.findName.clear();
    if (!v.ownObject && j["target"].is_object() && j["target"].contains("find")) {
        const Json& f = j["target"]["find"];
        if (!f.is_string() || f.get<std::string>().empty()) ctx.fail(p + "/target/find", "expected an object's name or path");
        v.findName = f.get<std::string>();
    } else if (!v.ownObject) {
        BuildContext* c = &ctx;
        const std::string behaviour = v.behaviour;
        // The handle and the check for the behaviour wait until the reference is resolved. The
        // callback holds v by reference and the context by pointer, so both must stay alive and in
        // place until it has run.
        ctx.deferRef(j["target"], p + "/target", [&v, c, p, behaviour](Object& o) {
            if (!o.getComponent(behaviour)) c->fail(p + "/target", "the object \"" + o.name() + "\" has no " + behaviour);
            v.target = Handle<Object>(&o);
        });
    }
}

} // namespace engine
