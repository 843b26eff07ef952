#pragma once
// The game's version, from the project's version in the top CMakeLists.txt. A replay records
// it and plays only on the same version, so raise it there with every change that makes the
// same input ride differently (physics, controls, courses), and re-record the golden replays
// of tests/replays with it (scripts/record-goldens).
namespace game {

inline constexpr const char* gameVersion = PEDALRUSH_VERSION;

} // namespace game
