#pragma once
// What a player should read even without the debug log (a broken content file, settings that
// cannot be saved, a mesh with triangles left out): one line on standard error, after the
// program's name, as command-line programs write their complaints ("name: message").
// The name is the application's (EngineOptions::programName, set for the whole process when
// an engine is made with one), else the executable's file name.
#include <string>
#include <string_view>

namespace engine {

void printNotice(std::string_view message);
void setNoticeName(std::string name);

} // namespace engine
