#pragma once
// SDL's events into the engine's input: mouse, fingers, keys and game controllers. Screen
// positions become pixels of the drawing surface with the origin bottom left.
#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>

namespace engine {

class Input;

class SdlInput {
public:
    // Tells the input whether a touch screen is attached.
    explicit SdlInput(Input& input);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // The window in SDL's coordinates and its drawing surface in pixels (they differ on
    // high-density screens).
    void setScreen(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    // True when the event was input; window events are left to the loop (focus loss also
    // lets go of everything held).
    bool handle(const SDL_Event& e);

    // SDL's key code as the game numbers keys; 0 for keys the game does not know.
    static int keyCode(SDL_Keycode k);

    // Controllers SDL's own database does not know are described in a file of SDL's mapping
    // lines (the community's gamecontrollerdb.txt format) that the player puts here.
    static constexpr const char* mappingsFile = "gamecontrollerdb.txt";
    // Adds the mappings of a file; a missing file is no news. Returns how many were read;
    // `note` says what was read or what was wrong with the file (naming it).
    static int addMappingsFrom(const std::filesystem::path& file, std::string& note);

private:
    Input& input_;
    std::vector<SDL_GameController*> pads_;
    int windowW_ = 1, windowH_ = 1, pixelW_ = 1, pixelH_ = 1;
};

} // namespace engine
