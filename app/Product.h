#pragma once
// The product's own words, which the engine is given rather than knowing: the name before
// every notice on standard error and of the folders the game keeps its files in, the
// window's caption, and the engine's version as the game reports it.
namespace app::product {

inline constexpr const char* programName = "pedalrush";
inline constexpr const char* windowTitle = "Pedal Rush";
inline constexpr const char* installedContent = "share/pedalrush/content";
// The browser build packages its content at this place of its file system (app/CMakeLists.txt).
inline constexpr const char* browserContent = "/content";
inline constexpr const char* engineVersion = "PedalRush engine 0.1";

} // namespace app::product
