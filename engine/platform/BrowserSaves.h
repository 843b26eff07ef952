#pragma once
// In a browser page the home folder, where the settings, preferences and replays are written,
// is a copy of what the browser keeps in its IndexedDB (web/pre.js loads it before the game
// starts). A save reaches the browser's lasting storage only when the page copies the folder
// back, which keepSaves() asks for, in the background. Elsewhere it does nothing: a file
// written is kept.
namespace engine {

void keepSaves();

} // namespace engine
