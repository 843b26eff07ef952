#include "engine/core/Notice.h"

#include <cerrno>
#include <cstdio>

namespace engine {

namespace {
std::string& name() {
    // The C library's name for the program (from argv[0]); a browser build may have none.
    static std::string n = program_invocation_short_name ? program_invocation_short_name : "";
    return n;
}
} // namespace

void setNoticeName(std::string n) { name() = std::move(n); }

void printNotice(std::string_view message) {
    std::fprintf(stderr, "%s: %.*s\n", name().c_str(), static_cast<int>(message.size()), message.data());
}

} // namespace engine
