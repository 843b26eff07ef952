/*
 * Keeps one running scene and takes it through each frame: beginFrame moves the clocks, then
 * runFrame calls the scene's passes and the subsystems in a fixed order. A StepScope writes the
 * name of the running step to step_, and that name doubles as a lock: while it is set, openScene
 * and openEmptyScene throw. Code inside a step uses loadSceneAsync instead, which only notes the
 * index until a later runFrame swaps the scene. Content errors met while instantiating or swapping
 * are collected and printed, so the game goes on, while those of openScene reach its caller.
 */
#include "engine/runtime/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/core/Notice.h"
#include "engine/kits/LocalAdNetwork.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Renderer.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
Engine* g_current = nullptr;

// Names the step that runs for as long as it lives, and puts back the outer one however the
// step ends (a behaviour's call may throw).
class StepScope {
public:
    // The slot is the engine's step_, held by reference, so scopes nest: during a swap "scene
    // change" covers "scene swap", which is back once replaceScene returns.
    explicit StepScope(const char*& slot) : slot_(slot), outer_(slot) {}
    ~StepScope() { slot_ = outer_; }
    StepScope(const StepScope&) = delete;
    StepScope& operator=(const StepScope&) = delete;
    void enter(const char* step) { slot_ = step; }

private:
    const char*& slot_;
    const char* outer_;
};
} // namespace

Engine* Engine::current() { return g_current; }

Engine::Engine(EngineOptions options)
    : options_(options), screenWidth_(options.screenWidth), screenHeight_(options.screenHeight) {
    // Set before the subsystems are built, so a constructor that asks current() gets this engine.
    // The earlier one is kept for the destructor to put back.
    previous_ = g_current;
    g_current = this;
    if (!options_.programName.empty()) setNoticeName(options_.programName);
    settings_ = std::make_unique<SettingsStore>();
    preferences_ = std::make_unique<Preferences>();
    physics_ = std::make_unique<PhysicsWorld>();
    audio_ = std::make_unique<AudioSystem>();
    input_ = std::make_unique<Input>();
    ui_ = std::make_unique<UiSystem>(*this);
    gui_ = std::make_unique<Gui>();
    animation_ = std::make_unique<AnimationSystem>(content_);
    renderAssets_ = std::make_unique<RenderAssets>(content_);
    ads_ = std::make_unique<LocalAdNetwork>(log_);
    // A folder given outright wins; defaultBase is asked only when there is none.
    content_.setBase(options_.contentFolder.empty() ? ContentStore::defaultBase(options_.installedContent)
                                                    : std::filesystem::path(options_.contentFolder));
}

Engine::~Engine() {
    // The scene goes first: its components still talk to the subsystems as they leave.
    StepScope step(step_);
    step.enter("engine shutdown");
    scene_.reset();
    scheduler_.clear();
    renderer_.reset();
    if (g_current == this) g_current = previous_;
}

void Engine::setSettings(std::unique_ptr<SettingsStore> store) { settings_ = std::move(store); }
void Engine::setPreferences(std::unique_ptr<Preferences> prefs) { preferences_ = std::move(prefs); }
void Engine::setRenderer(std::unique_ptr<Renderer> r) { renderer_ = std::move(r); }
void Engine::setAds(std::unique_ptr<AdNetwork> a) { ads_ = std::move(a); }
void Engine::setAudio(std::unique_ptr<AudioSystem> a) {
    // Sources keep their voice numbers, so the new back end carries on what is playing.
    if (audio_) a->takeOver(*audio_);
    // The takeover has to come before this line, which destroys the old audio system.
    audio_ = std::move(a);
}

void Engine::setScreenSize(int w, int h) {
    // A window reported as 0 x 0 counts as 1 x 1, so neither side is ever zero or negative.
    screenWidth_ = std::max(1, w);
    screenHeight_ = std::max(1, h);
}

void Engine::setQualityLevel(int level) {
    // Out of range levels are pulled in, 9 to 5 and -1 to 0, and the level is kept even when there
    // is no renderer.
    qualityLevel_ = std::clamp(level, 0, 5);
    if (renderer_) renderer_->applyQuality(qualityLevel_);
}

void Engine::openScene(int buildIndex) {
    refuseInsideStep("openScene");
    replaceScene(buildIndex, false);
}

void Engine::openEmptyScene(int buildIndex) {
    refuseInsideStep("openEmptyScene");
    replaceScene(buildIndex, true);
}

void Engine::refuseInsideStep(const char* call) const {
    // A pass walks the scene's objects and would go on over freed ones.
    if (!step_) return;
    throw std::logic_error(std::string("Engine::") + call + " called during the " + step_ +
                           ": the scene in use is replaced only between frames, or through loadSceneAsync");
}

void Engine::replaceScene(int buildIndex, bool empty) {
    // The old scene's last callbacks and the new one's awakes run in here.
    StepScope step(step_);
    step.enter("scene change");
    // A load still waiting is dropped, or it would replace the scene opened here in a later frame.
    pendingScene_ = -1;
    // Assigning the new scene straight over the old would construct it while the old one is still
    // alive. The reset ends the old one first, and the scheduler is cleared after it so that calls
    // queued by leaving components go too.
    scene_.reset();
    scheduler_.clear();
    // Time left over from the old scene must not count towards the new one's first fixed step.
    fixedAccumulator_ = 0.0;
    if (empty) {
        scene_ = std::make_unique<Scene>(*this, scheduler_, buildIndex, "empty");
        return;
    }
    scene_ = std::make_unique<Scene>(*this, scheduler_, buildIndex, TemplateLoader::scenePath(buildIndex));
    try {
        templates_.buildScene(*scene_, buildIndex);
    } catch (const ContentError&) {
        // The failed build may have left half a scene, so an empty one takes its place and scene_
        // is not null when the error goes on to openScene's caller or to swapScene.
        scene_ = std::make_unique<Scene>(*this, scheduler_, buildIndex);
        throw;
    }
}

void Engine::loadSceneAsync(int buildIndex, LoadSwap when) {
    // A second request before the swap overwrites the first, so the last one wins.
    pendingScene_ = buildIndex;
    // runFrame swaps once drawnFrames_ is greater than this. Asked for in the update of a frame
    // that began with 7 drawn, it stores 7; that frame's draw makes 8, and the next frame swaps.
    // AtNextFrame would store 6, which passes at the very next check.
    drawnAtLoadRequest_ = when == LoadSwap::AtNextFrame ? drawnFrames_ - 1 : drawnFrames_;
}

void Engine::swapScene() {
    // Copied first, since replaceScene sets pendingScene_ back to -1.
    const int index = pendingScene_;
    if (onSceneSwap) onSceneSwap(index);
    try {
        replaceScene(index, false);
    } catch (const ContentError& e) {
        reportContentError(e.what());
    }
}

void Engine::reportContentError(const std::string& message) {
    contentErrors_.push_back(message);
    printNotice(message);
}

Object* Engine::instantiate(std::string_view path, Transform* parent) {
    if (!scene_) return nullptr;
    try {
        return templates_.instantiate(*scene_, path, parent);
    } catch (const ContentError& e) {
        reportContentError(e.what());
        return nullptr;
    }
}

Object* Engine::instantiate(std::string_view path, const Vec3& position, const Quat& rotation) {
    Object* o = instantiate(path);
    if (o) o->transform().setPositionAndRotation(position, rotation);
    return o;
}

std::string Engine::validateContent() {
    // Built into a scratch scene that never wakes, then dropped.
    auto check = [&](auto&& build) -> std::string {
        Scene scratch(*this, scheduler_, -1, "validation");
        scratch.beginBuild();
        try {
            build(scratch);
        } catch (const ContentError& e) {
            scratch.endBuild();
            return e.what();
        }
        std::vector<Object*> roots;
        scratch.roots(roots);
        for (Object* r : roots) scratch.discard(*r);
        scratch.endBuild();
        return {};
    };
    for (const std::string& file : content_.list("Scenes", ".json")) {
        // Cuts the 7 characters of "Scenes/" and the 5 of ".json": "Scenes/3.json" has 13
        // characters, which leaves one, "3". Names that are not all digits have no build index and
        // are passed over.
        const std::string stem = file.substr(7, file.size() - 12);
        if (stem.empty() || !std::all_of(stem.begin(), stem.end(), ::isdigit)) continue;
        const int index = std::stoi(stem);
        if (auto err = check([&](Scene& s) { templates_.buildScene(s, index); }); !err.empty()) return err;
    }
    for (const std::string& file : content_.list("Resources", ".json")) {
        // Here the folder takes 10 characters and the ending 5, so "Resources/Hud.json" gives
        // "Hud", the form instantiate takes.
        const std::string path = file.substr(10, file.size() - 15);
        if (auto err = check([&](Scene& s) { templates_.instantiate(s, path); }); !err.empty()) return err;
    }
    return {};
}

void Engine::setApplicationPaused(bool paused) {
    // Repeated calls with the same state end here, so the scene hears only of changes.
    if (paused == appPaused_) return;
    appPaused_ = paused;
    audio_->setPaused(paused);
    StepScope step(step_);
    step.enter("application pause");
    if (scene_) scene_->sendApplicationPause(paused);
}

void Engine::beginFrame(float realDt) {
    // A long stall is cut to the maximum and a clock that ran backwards counts as 0, which keeps
    // one frame from owing a long run of fixed steps.
    const float unscaled = std::clamp(realDt, 0.0f, Time::maximumDeltaTime);
    time_.unscaledDeltaTime = unscaled;
    // At time scale 0.5 a frame of 0.02 s moves the scaled clock by 0.01 and the unscaled one by
    // the full 0.02.
    time_.deltaTime = unscaled * time_.timeScale;
    time_.unscaledTime += unscaled;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    input_->beginFrame(unscaled);
}

void Engine::runFrame() {
    // Each step is named while it runs: inside one, the scene cannot be swapped under it.
    StepScope step(step_);
    // 1. The interface's event system turns the frame's pointer input into bound calls.
    step.enter("interface events");
    if (scene_) ui_->processEvents(*scene_);
    // 2. A load asked for by this frame's buttons waits for the frame to be drawn first.
    step.enter("scene swap");
    if (pendingScene_ >= 0 && drawnFrames_ > drawnAtLoadRequest_) swapScene();
    if (!scene_) return;
    // Good for the rest of the frame: the only swap is above, and openScene throws while a step is
    // named.
    Scene& s = *scene_;
    // 3.
    step.enter("start pass");
    s.runStartPass();
    // 4. At time scale 0 there are no steps.
    fixedAccumulator_ += static_cast<double>(time_.deltaTime);
    const float frameDelta = time_.deltaTime;
    const double fixedStep = Time::fixedDeltaTime;
    // If the step is 0.02, an accumulated 0.05 runs two steps and carries 0.01 over. The small
    // tolerance lets a step run when rounding has left the sum just short of it.
    while (fixedAccumulator_ + 1e-7 >= fixedStep) {
        fixedAccumulator_ -= fixedStep;
        time_.inFixedStep = true;
        // Fixed updates and physics callbacks read deltaTime too, so it holds the step's length
        // while they run and gets the frame's value back after each step.
        time_.deltaTime = Time::fixedDeltaTime;
        time_.fixedTime += fixedStep;
        step.enter("fixed update pass");
        physics_->beginFixedStep();
        s.runFixedUpdate();
        step.enter("physics step");
        physics_->step(Time::fixedDeltaTime);
        step.enter("physics callbacks");
        physics_->dispatchEvents();
        time_.inFixedStep = false;
        time_.deltaTime = frameDelta;
    }
    // The tolerance can leave a remainder just below zero, which would make fixedStepFraction
    // negative.
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
    // Interpolated bodies show their placement between the last two steps until the next one.
    physics_->interpolate(fixedStepFraction());
    // 5.
    step.enter("update pass");
    s.runUpdate();
    step.enter("delayed calls and routines");
    scheduler_.service();
    // 6.
    step.enter("animation");
    animation_->evaluate(s, time_.deltaTime);
    step.enter("IK pass");
    s.runAnimatorIK();
    step.enter("animation");
    animation_->solveIK(s);
    // 7.
    step.enter("late update pass");
    s.runLateUpdate();
    // 8.
    step.enter("sound");
    // Real time, so sound is still serviced at time scale 0.
    audio_->update(time_.unscaledDeltaTime);
    step.enter("GUI pass");
    gui_->begin(screenWidth_, screenHeight_);
    s.runGUI(*gui_);
    step.enter("drawing");
    if (renderer_) renderer_->render(s, *gui_);
    // Counted without a renderer as well, so a headless run releases a waiting scene load just as
    // a window does.
    ++drawnFrames_;
    // 9.
    step.enter("destroy flush");
    // Last, so that objects marked for destruction by an earlier pass are flushed when no pass is
    // walking the scene.
    s.flushDestroyed();
}

} // namespace engine
