#pragma once
// The engine: owns the clocks, the log, the content, the running scene and the subsystems,
// and runs one frame in the agreed order:
//   1 input (and the interface's pointer events)   2 swap in a finished scene load (one
//     that has had a frame drawn since it was asked for)
//   3 start pass   4 fixed steps (fixed update, physics step, trigger/collision callbacks)
//   5 update, then delayed calls and routines   6 animation and inverse kinematics
//   7 late update   8 draw: cameras, canvas, immediate-mode GUI   9 destroy what was marked
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ContentError.h"
#include "engine/core/ContentStore.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TemplateLoader.h"
#include "engine/core/Time.h"

namespace engine {

class PhysicsWorld;
class AudioSystem;
class Input;
class UiSystem;
class Preferences;
class Gui;
class Renderer;
class SettingsStore;
class AnimationSystem;
class RenderAssets;
class AdNetwork;

struct EngineOptions {
    bool headless = true;
    int screenWidth = 1280;
    int screenHeight = 720;
    // The engine names no product: the application gives its own words here.
    // The name before each notice on standard error (engine/core/Notice.h; empty: the
    // executable's file name), for the whole process.
    std::string programName{};
    // Where an installed copy keeps its content, below the installation prefix
    // ("share/<program>/content"; ContentStore::defaultBase).
    std::string installedContent{};
    // The content folder itself, when the application knows it (the browser build's packaged
    // /content); empty: ContentStore::defaultBase looks for it.
    std::string contentFolder{};
    // The engine's version as the game reports it (the ad network's start-up writes it).
    std::string versionText{};
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine (the one made last of those alive), for static entry points that
    // have no component to ask: the input kit's polls (InputKit::getKey and friends) and the
    // menu manager's static calls (game::UIManager). Everything else reaches its engine
    // through what it was given: a component's engine(), a scene's engine(), a constructor's
    // Engine&.
    static Engine* current();

    Time& time() { return time_; }
    Log& log() { return log_; }
    ContentStore& content() { return content_; }
    TemplateLoader& templates() { return templates_; }
    Scheduler& scheduler() { return scheduler_; }
    PhysicsWorld& physics() { return *physics_; }
    AudioSystem& audio() { return *audio_; }
    Input& input() { return *input_; }
    UiSystem& ui() { return *ui_; }
    Gui& gui() { return *gui_; }
    AnimationSystem& animation() { return *animation_; }
    SettingsStore& settings() { return *settings_; }
    void setSettings(std::unique_ptr<SettingsStore> store);
    // The desktop preferences (engine/platform/Preferences.h); in memory until the runner opens the file.
    Preferences& preferences() { return *preferences_; }
    void setPreferences(std::unique_ptr<Preferences> prefs);
    // Materials, textures and meshes by content path; kept across scenes, also headless.
    RenderAssets& renderAssets() { return *renderAssets_; }
    Renderer* renderer() { return renderer_.get(); }
    void setRenderer(std::unique_ptr<Renderer> r);
    void setAudio(std::unique_ptr<AudioSystem> a);
    // The advertising network: a local stand-in that shows and sends nothing, unless the
    // platform installs its SDK's adapter.
    AdNetwork& ads() { return *ads_; }
    void setAds(std::unique_ptr<AdNetwork> a);
    const EngineOptions& options() const { return options_; }

    // Screen size in pixels (the window's, or the headless canvas's).
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int w, int h);

    // Scenes by build index.
    Scene& scene() { return *scene_; }
    bool hasScene() const { return scene_ != nullptr; }
    // Opens a scene at once (launch); throws ContentError on a broken scene file. Between
    // frames only: inside a step of the frame (or while a scene is being replaced) the scene
    // is in use, so both throw std::logic_error, and a running game changes scene through
    // loadSceneAsync.
    void openScene(int buildIndex);
    // A scene with nothing in it, for scenes built by code (tests, tools).
    void openEmptyScene(int buildIndex = -1);
    // Starts an asynchronous load; the new scene replaces the old one at the start of a later
    // frame, never before the old scene has drawn one frame after the call, so what the caller
    // put up for the wait (a loading screen) is seen. `AtNextFrame` swaps at the start of the
    // next frame whatever was drawn: for a replay that resumes a load whose wait is long over.
    enum class LoadSwap { AfterADrawnFrame, AtNextFrame };
    void loadSceneAsync(int buildIndex, LoadSwap when = LoadSwap::AfterADrawnFrame);
    bool sceneLoadPending() const { return pendingScene_ >= 0; }
    // The step of the frame that is running ("update", "fixed update", ...), or of the scene's
    // life ("scene change", "application pause"); nullptr between frames.
    const char* runningStep() const { return step_; }
    // How far the frame has gone into the next fixed step (0..1): the blend for drawing bodies.
    float fixedStepFraction() const { return static_cast<float>(fixedAccumulator_ / Time::fixedDeltaTime); }

    // Templates by path under Resources/. nullptr when none; a broken file is reported on
    // stderr and in contentErrors(), and opens nothing.
    Object* instantiate(std::string_view templatePath, Transform* parent = nullptr);
    Object* instantiate(std::string_view templatePath, const Vec3& position, const Quat& rotation);
    const std::vector<std::string>& contentErrors() const { return contentErrors_; }
    // Builds every scene and template once without waking anything; returns the first error.
    std::string validateContent();

    // One frame: begin (clocks, input state), then the caller feeds events, then run.
    void beginFrame(float realDeltaSeconds);
    void runFrame();
    void frame(float realDeltaSeconds) { beginFrame(realDeltaSeconds); runFrame(); }

    // Application.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    void setApplicationPaused(bool paused);
    int qualityLevel() const { return qualityLevel_; }
    void setQualityLevel(int level);
    std::function<bool(const std::string&)> openUrl; // the platform's browser
    // The window's mode and windowed size, as the settings choose them; empty without a window.
    std::function<void(bool fullscreen, int width, int height)> setWindowMode;
    // Called in step 2 of a frame just before a scene load swaps in the scene of this index
    // (the replay recorder ends one ride and begins the next there).
    std::function<void(int buildIndex)> onSceneSwap;
    const std::string& versionText() const { return options_.versionText; }

private:
    void swapScene();
    void replaceScene(int buildIndex, bool empty);
    void refuseInsideStep(const char* call) const;
    void reportContentError(const std::string& message);

    EngineOptions options_;
    Time time_;
    Log log_;
    ContentStore content_;
    TemplateLoader templates_{*this, content_};
    Scheduler scheduler_{time_};
    std::unique_ptr<SettingsStore> settings_;
    std::unique_ptr<Preferences> preferences_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<Gui> gui_;
    std::unique_ptr<AnimationSystem> animation_;
    std::unique_ptr<RenderAssets> renderAssets_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<AdNetwork> ads_;
    std::unique_ptr<Scene> scene_;
    std::vector<std::string> contentErrors_;
    double fixedAccumulator_ = 0.0;
    int pendingScene_ = -1;
    long drawnFrames_ = 0;       // frames that have reached the draw step
    long drawnAtLoadRequest_ = 0;
    int screenWidth_, screenHeight_;
    int qualityLevel_ = 2;
    bool quitRequested_ = false;
    bool appPaused_ = false;
    const char* step_ = nullptr;
    Engine* previous_ = nullptr;
};

} // namespace engine
