#pragma once
// A pointer binding: which pointer event of an element calls which operation, by name, of
// which behaviour on which object, with an optional argument. In content:
//   {"event": "down", "target": {"ref": "Canvas/HUD"}, "behaviour": "inputcontrols", "op": "Acceldown"}
// "target" left out means the element's own object; {"find": "UIManager"} looks an active
// object up by name or path when the event comes (for templates whose partners live in the
// scene); "arg" is a number or a text.
#include <string>
#include <string_view>

#include "engine/core/FieldCodec.h"
#include "engine/core/Handle.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Object;

enum class PointerEventType { Down, Up, Click, Drag, BeginDrag, EndDrag };

struct UiBinding {
    PointerEventType event = PointerEventType::Click;
    Handle<Object> target;
    bool ownObject = true; // no target given: the binding's own object
    std::string findName;  // looked up in the scene at each call
    std::string behaviour;
    std::string op;
    OpArg arg;

    // Calls the operation; false when its target or behaviour is gone.
    bool invoke(Object& self) const;
};

template <>
struct FieldCodec<UiBinding> {
    static void read(const Json& j, UiBinding& v, BuildContext& ctx, const std::string& p);
};

} // namespace engine
