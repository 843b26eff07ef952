/*
 * Runs the page module's keepSaves hook when it has one, otherwise does nothing.
 */
#include "engine/platform/BrowserSaves.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

void keepSaves() {
#ifdef __EMSCRIPTEN__
    EM_ASM({ if (Module["keepSaves"]) Module["keepSaves"](); });
#endif
}

} // namespace engine
