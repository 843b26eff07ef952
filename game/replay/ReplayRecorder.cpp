/*
 * Records a ride while it is played, and puts an engine back to a ride's start. begin() takes the
 * starting state into the header and registers the recorder as the input's observer; from then on
 * the input callbacks go through action(), which adds timed lines to the body. frameBegin() and
 * frameEnd() must bracket each frame, since they move the ride clock that stamps those lines.
 * end() detaches and joins header and body into the replay's text. restoreRideStart() reverses the
 * snapshot, reading back the same constant texts and held-input lines.
 */
#include "game/replay/ReplayRecorder.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "engine/runtime/Engine.h"
#include "engine/platform/SettingsStore.h"
#include "game/ride/playercontrol.h"
#include "game/state/BestTimes.h"
#include "game/state/Constants.h"
#include "game/state/ConstantsFields.h"
#include "game/state/GameVersion.h"
#include "game/state/SettingsKeys.h"

namespace game {

namespace {

// Indexed by the enum's value, so the order must follow engine::GamepadButton; the asserts below
// compare counts and would not notice two names swapped. Recorded lines contain these names, so
// renaming one stops existing replays from reading.
constexpr const char* kButtonNames[] = {"a", "b", "x", "y", "back", "start", "leftshoulder", "rightshoulder",
                                        "dpadup", "dpaddown", "dpadleft", "dpadright"};
constexpr const char* kAxisNames[] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};
static_assert(std::size(kButtonNames) == size_t(engine::GamepadButton::Count));
static_assert(std::size(kAxisNames) == size_t(engine::GamepadAxis::Count));

const char* phaseName(engine::TouchPhase p) {
    switch (p) {
    case engine::TouchPhase::Began: return "began";
    case engine::TouchPhase::Moved: return "moved";
    case engine::TouchPhase::Stationary: return "stationary";
    case engine::TouchPhase::Ended: return "ended";
    case engine::TouchPhase::Canceled: return "canceled";
    }
    return "canceled";
}

std::string joinFloats(const float* v, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += (i ? "," : "") + exactFloat(v[i]);
    return out;
}

} // namespace

const char* gamepadButtonName(engine::GamepadButton b) { return kButtonNames[int(b)]; }

bool gamepadButtonFromName(const std::string& name, engine::GamepadButton& b) {
    for (int i = 0; i < int(engine::GamepadButton::Count); ++i)
        if (name == kButtonNames[i]) { b = engine::GamepadButton(i); return true; }
    return false;
}

bool gamepadAxisFromName(const std::string& name, engine::GamepadAxis& a) {
    for (int i = 0; i < int(engine::GamepadAxis::Count); ++i)
        if (name == kAxisNames[i]) { a = engine::GamepadAxis(i); return true; }
    return false;
}

// Picks the text form by the type the field points to; floats go through exactFloat, so they come
// back bit for bit. An unknown name gives an empty string, just as an empty string constant does.
std::string constantValueText(const char* name) {
    for (const ConstantsField& f : constantsFields()) {
        if (std::strcmp(f.name, name) != 0) continue;
        return std::visit([](auto* p) -> std::string {
            using T = std::remove_pointer_t<decltype(p)>;
            if constexpr (std::is_same_v<T, bool>) return *p ? "true" : "false";
            else if constexpr (std::is_same_v<T, int>) return std::to_string(*p);
            else if constexpr (std::is_same_v<T, float>) return exactFloat(*p);
            else if constexpr (std::is_same_v<T, std::string>) return *p;
            else if constexpr (std::is_same_v<T, engine::Vec3>) return joinFloats(&p->x, 3);
            else return joinFloats(p->data(), p->size());
        }, f.value);
    }
    return {};
}

// Parses leveltime here and hands other names to setConstantsField. For "1.5,2" the first pass
// takes "1.5" and moves from to 4; the second finds no comma, takes "2" and ends. An empty item,
// as in "1,,2", or leftover characters fail. The list is assigned after the loop, so a bad value
// leaves the old one in place.
bool applyConstantValue(const std::string& name, const std::string& value, std::string& error) {
    if (name == "leveltime") {
        std::vector<float> times;
        size_t from = 0;
        while (from < value.size()) {
            size_t comma = value.find(',', from);
            if (comma == std::string::npos) comma = value.size();
            const std::string item = value.substr(from, comma - from);
            char* end = nullptr;
            times.push_back(std::strtof(item.c_str(), &end));
            if (item.empty() || end != item.c_str() + item.size()) {
                error = "Constants.leveltime cannot take \"" + value + "\"";
                return false;
            }
            from = comma + 1;
        }
        Constants::leveltime = std::move(times);
        return true;
    }
    return setConstantsField(name, value, error);
}

// These capacities are limits: action() and frameBegin() stop recording when body_ or clock_ would
// outgrow them, so neither reallocates during a ride.
ReplayRecorder::ReplayRecorder() {
    body_.reserve(bodyCapacity);
    clock_.reserve(clockCapacity);
    track_.reserve(trackCapacity);
}

// The input holds a pointer to this recorder while a ride is recorded, so it must be taken back
// first.
ReplayRecorder::~ReplayRecorder() {
    if (engine_) engine_->input().setObserver(nullptr);
}

// Beginning while a ride is still being recorded drops that ride. Clearing keeps the reserved
// capacity, which the full checks depend on, and the observer is set last, so no event is recorded
// before the header is taken.
void ReplayRecorder::begin(engine::Engine& engine, bool loaded, double fps, int ticksPerSecond) {
    if (engine_) engine_->input().setObserver(nullptr);
    engine_ = &engine;
    body_.clear();
    clock_.clear();
    track_.clear();
    full_ = false;
    rideTime_ = 0;
    lastFrameTime_ = -1;
    frames_ = 0;
    finish_.reset();
    player_ = {};
    course_ = {};
    snapshot(engine, loaded, fps, ticksPerSecond);
    engine.input().setObserver(this);
}

void ReplayRecorder::snapshot(engine::Engine& e, bool loaded, double fps, int ticksPerSecond) {
    Replay& h = header_;
    h = Replay{};
    h.version = gameVersion;
    h.level = Constants::currentlevel;
    // currentcar counts from 0 and the replay's bike from 1: currentcar 2 becomes bike 3, while
    // the upgrade keys take 2.
    h.bike = Constants::currentcar + 1;
    const engine::SettingsStore& store = e.settings();
    h.mode = store.getInt(keys::Mode);
    h.speedUpgrade = store.getFloat(keys::speedbike(Constants::currentcar));
    h.brakeUpgrade = store.getFloat(keys::brakebike(Constants::currentcar));
    h.screenWidth = e.screenWidth();
    h.screenHeight = e.screenHeight();
    h.loadedFromScene = loaded;
    // Zero or negative ticks mean a fixed rate, and an fps that is not positive becomes 60.
    // Otherwise clock_ keeps the length of each recorded frame.
    fixedClock_ = ticksPerSecond <= 0;
    h.fps = fps > 0 ? fps : 60.0;
    h.ticksPerSecond = fixedClock_ ? 0 : ticksPerSecond;
    const engine::Time& t = e.time();
    h.gameTime = t.time;
    h.realTime = t.unscaledTime;
    h.fixedTime = t.fixedTime;
    h.frameCount = t.frameCount;
    h.timeScale = t.timeScale;
    h.deltaTime = t.deltaTime;
    h.unscaledDeltaTime = t.unscaledDeltaTime;
    // Ride time 0 is the game clock before the ride's first frame, as the ghost counts it.
    gameStart_ = loaded ? t.time - t.deltaTime : t.time;
    for (const auto& [key, value] : store.all()) {
        ReplaySetting s;
        s.key = key;
        if (const int* i = std::get_if<int>(&value)) {
            s.i = *i;
        } else {
            s.isFloat = true;
            s.f = std::get<float>(value);
        }
        h.settings.push_back(s);
    }
    // The best times the HUD's splits compare against (they live beside the settings).
    BestTimes& bests = BestTimes::of(e.settings());
    for (int mode = 1; mode <= 2; ++mode)
        for (int level = 1; level <= static_cast<int>(Constants::levelTimeTable.size()); ++level)
            if (const BestRide* b = bests.best(mode, level)) h.bestTimes.push_back({mode, level, b->seconds, b->splits});
    for (const ConstantsField& f : constantsFields()) h.constants.emplace_back(f.name, constantValueText(f.name));
    // The input held as the ride begins: the replay holds it too before its first frame. Inside
    // a frame, what went down in that frame is "pressed" (the frame's behaviours see it so).
    const engine::Input& in = e.input();
    auto pressed = [&](bool down) { return loaded && down ? " pressed" : ""; };
    in.forEachHeldKey([&](int code) { h.held.push_back("key " + std::to_string(code) + pressed(in.keyDown(code))); });
    char buf[96];
    // Nine significant digits are enough to bring a float back exactly.
    std::snprintf(buf, sizeof buf, "pointer %.9g %.9g", in.mousePosition().x, in.mousePosition().y);
    h.held.push_back(buf);
    for (int i = 0; i < in.touchCount(); ++i) {
        const engine::Touch& touch = in.touch(i);
        // These fingers are already up; a held line would put them down again, since holdInput()
        // starts a touch with Began.
        if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled) continue;
        std::snprintf(buf, sizeof buf, "touch %d %.9g %.9g%s", touch.fingerId, touch.position.x, touch.position.y,
                      pressed(touch.phase == engine::TouchPhase::Began));
        h.held.push_back(buf);
    }
    // Must come after the pointer line, because holdInput() presses the button wherever the
    // pointer then is.
    if (in.mouseButton(0)) h.held.push_back(std::string("mouse") + pressed(in.mouseButtonDown(0)));
    const engine::Gamepad& pad = in.gamepad();
    if (pad.connected) h.held.push_back("pad connected");
    for (int b = 0; b < int(engine::GamepadButton::Count); ++b)
        if (pad.held[b]) h.held.push_back(std::string("pad button ") + kButtonNames[b] + pressed(pad.down[b]));
    for (int a = 0; a < int(engine::GamepadAxis::Count); ++a)
        if (pad.axis[a] != 0.0f) {
            std::snprintf(buf, sizeof buf, "pad axis %s %.9g", kAxisNames[a], pad.axis[a]);
            h.held.push_back(buf);
        }
}

// Keeps the frame's length for frameEnd() and, without a fixed rate, stores it rounded to ticks:
// 0.0166 s at 1000 ticks a second is 16.6, kept as 17. At capacity the recording stops and this
// frame is not counted.
void ReplayRecorder::frameBegin(double realDt) {
    if (!engine_) return;
    frameDt_ = realDt;
    if (!fixedClock_ && !full_) {
        if (clock_.size() == clock_.capacity()) full_ = true;
        else clock_.push_back(static_cast<int>(std::lround(realDt * header_.ticksPerSecond)));
    }
}

// rideTime_ is when the current frame starts, so it moves on here, after the frame's actions were
// stamped. In the second frame at 60 fps, lastFrameTime_ is 0 and rideTime_ about 0.0167.
void ReplayRecorder::frameEnd() {
    if (!engine_ || full_) return;
    lastFrameTime_ = rideTime_;
    rideTime_ += frameDt_;
    ++frames_;
    if (!engine_->hasScene()) return;
    engine::Scene& scene = engine_->scene();
    if (!player_) player_ = scene.findWithTag("Player");
    if (!course_) course_ = scene.findObjectOfType<playercontrol>();
    if (!player_) return;
    const engine::Transform& t = player_->transform();
    const engine::Vec3 p = t.position();
    track_.offer(engine_->time().time - gameStart_, p, t.rotation());
    // The first clearing frame is kept and later ones do not move it. frames_ is already counted
    // up, so a clear in the first frame gives 1.
    if (!finish_ && course_ && course_->clearing()) finish_ = ReplayFinish{frames_, engine_->time().time - gameStart_, p};
}

// Gives the origin when no player was found; hasEnd, set in end(), tells that from a real
// position.
engine::Vec3 ReplayRecorder::playerPosition() const {
    return player_ ? player_->transform().position() : engine::Vec3(0.0f);
}

// The script runs an action in the first frame whose time has reached it. The time written is
// the shortest decimal that this frame's time has reached and the previous frame's has not,
// so that the action runs in this frame and the line stays short.
int ReplayRecorder::writeTime(char* buf, size_t size) const {
    const double hi = rideTime_, lo = lastFrameTime_;
    if (lo < 0) return std::snprintf(buf, size, "0 ");
    double scale = 1;
    for (int digits = 0; digits < 6; ++digits, scale *= 10) {
        // The smallest number with this many decimals past the previous frame. For lo 0.016667 and
        // hi 0.033333, no decimals give 1 and one gives 0.1, both too late; two give 0.02, which
        // fits. The 2e-9 moves past a lo that is itself round, so 0.02 leads to 0.03.
        const double t = std::ceil((lo + 2e-9) * scale) / scale;
        const int n = std::snprintf(buf, size, "%.*f ", digits, t);
        // Tests the printed text read back, because that is the number a reader of the line gets.
        const double back = std::strtod(buf, nullptr);
        if (back > lo + 1e-9 && back <= hi + 1e-9) return n;
    }
    // Rounded down to the microsecond always does.
    const long us = static_cast<long>(std::floor(hi * 1e6));
    return std::snprintf(buf, size, "%ld.%06ld ", us / 1000000, us % 1000000);
}

void ReplayRecorder::action(const char* format, ...) {
    if (!engine_ || full_) return;
    char buf[256];
    int n = writeTime(buf, sizeof buf);
    va_list args;
    va_start(args, format);
    // One byte is held back for the newline. vsnprintf returns the length the full text needed, so
    // the check below recognises a line that was cut and drops it whole.
    n += std::vsnprintf(buf + n, sizeof buf - static_cast<size_t>(n) - 1, format, args);
    va_end(args);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buf - 1) return;
    buf[n++] = '\n';
    // The first line that does not fit ends the recording until the next begin(): later lines are
    // refused and frameEnd() stops counting, so frames_ stays at the last completed frame.
    if (body_.size() + static_cast<size_t>(n) > body_.capacity()) {
        full_ = true;
        return;
    }
    body_.append(buf, static_cast<size_t>(n));
}

// Joins the words with single spaces into one command; one too long for the buffer is left out
// whole. It is passed through "%s" so that a percent sign in a word is not read as a format.
void ReplayRecorder::note(const std::vector<std::string>& words) {
    if (!engine_ || full_) return;
    char line[240];
    size_t at = 0;
    for (const std::string& w : words) {
        if (at + w.size() + 2 >= sizeof line) return;
        if (at) line[at++] = ' ';
        std::memcpy(line + at, w.data(), w.size());
        at += w.size();
    }
    line[at] = '\0';
    action("%s", line);
}

void ReplayRecorder::touchEvent(int fingerId, engine::TouchPhase phase, engine::Vec2 p) {
    action("touch %d %s %.9g %.9g", fingerId, phaseName(phase), p.x, p.y);
}
void ReplayRecorder::pointerMove(engine::Vec2 p) { action("pointer move %.9g %.9g", p.x, p.y); }
void ReplayRecorder::pointerButton(int button, bool down, engine::Vec2 p) {
    // Only the primary button takes part in the game; the others only move the pointer.
    if (button == 0)
        action("pointer %s %.9g %.9g", down ? "down" : "up", p.x, p.y);
    else
        action("pointer move %.9g %.9g", p.x, p.y);
}
void ReplayRecorder::keyEvent(int code, bool down) { action("key %d %s", code, down ? "down" : "up"); }
void ReplayRecorder::gamepadButton(engine::GamepadButton b, bool down) {
    if (int(b) < 0 || b >= engine::GamepadButton::Count) return;
    action("pad button %s %s", kButtonNames[int(b)], down ? "down" : "up");
}
void ReplayRecorder::gamepadAxis(engine::GamepadAxis a, float v) {
    if (int(a) < 0 || a >= engine::GamepadAxis::Count) return;
    action("pad axis %s %.9g", kAxisNames[int(a)], v);
}
void ReplayRecorder::gamepadConnected(bool on) { action("pad %s", on ? "connected" : "disconnected"); }
void ReplayRecorder::releaseAll() { action("release"); }

namespace {

// One "held" line of a replay's header into the input; false when it does not read.
bool holdInput(engine::Input& in, const std::string& h) {
    std::istringstream words(h);
    std::string kind, what, name;
    words >> kind;
    // Stays empty for other kinds, so the last three tests below match pad lines alone. The
    // conditions also read the arguments: "key x" fails its read, falls through and gives false.
    if (kind == "pad") words >> what;
    int i = 0;
    float x = 0, y = 0;
    engine::GamepadButton b;
    engine::GamepadAxis a;
    if (kind == "key" && words >> i) in.keyEvent(i, true);
    else if (kind == "pointer" && words >> x >> y) in.pointerMove({x, y});
    else if (kind == "mouse") in.pointerButton(0, true, in.mousePosition());
    else if (kind == "touch" && words >> i >> x >> y) in.touchEvent(i, engine::TouchPhase::Began, {x, y});
    else if (what == "connected") in.gamepadConnected(true);
    else if (what == "button" && words >> name && gamepadButtonFromName(name, b)) in.gamepadButton(b, true);
    else if (what == "axis" && words >> name >> x && gamepadAxisFromName(name, a)) in.gamepadAxis(a, x);
    else return false;
    return true;
}

} // namespace

// An error returns at once without undoing the earlier steps, so after false the engine holds part
// of the replay's state.
bool restoreRideStart(engine::Engine& e, const Replay& r, std::string& error) {
    // The settings and best times go into a new store, filled before it replaces the engine's, so
    // the replay's values are not written over the ones in the old store.
    auto store = std::make_unique<engine::SettingsStore>();
    for (const ReplaySetting& s : r.settings) {
        if (s.isFloat) store->setFloat(s.key, s.f);
        else store->setInt(s.key, s.i);
    }
    BestTimes& bests = BestTimes::of(*store);
    for (const ReplayBestTime& b : r.bestTimes) bests.record(b.mode, b.level, b.seconds, b.splits);
    e.setSettings(std::move(store));
    for (const auto& [name, value] : r.constants)
        if (!applyConstantValue(name, value, error)) return false;
    e.setScreenSize(r.screenWidth, r.screenHeight);
    // The input held when the ride began, without the edges a press makes (a frame's start
    // clears them); then what went down in the frame the ride began inside, edges and all.
    engine::Input& in = e.input();
    constexpr std::string_view pressed = " pressed";
    for (int pass = 0; pass < 2; ++pass) {
        for (const std::string& h : r.held) {
            // "key 119" goes in during the first pass; "key 119 pressed" waits for the second,
            // where the suffix is cut before holdInput() sees it.
            const bool now = h.size() > pressed.size() && h.ends_with(pressed);
            if (now != (pass == 1)) continue;
            if (!holdInput(in, now ? h.substr(0, h.size() - pressed.size()) : h)) {
                error = "the held input \"" + h + "\" does not read";
                return false;
            }
        }
        if (pass == 0) in.beginFrame(0.0f);
    }
    engine::Time& t = e.time();
    t.time = r.gameTime;
    t.unscaledTime = r.realTime;
    t.fixedTime = r.fixedTime;
    t.frameCount = r.frameCount;
    t.timeScale = r.timeScale;
    t.deltaTime = r.deltaTime;
    t.unscaledDeltaTime = r.unscaledDeltaTime;
    return true;
}

// With no ride being recorded the result is empty, and keepRide() takes its zero frames as nothing
// to keep. The returned replay has the header's data but an empty actions string; the actions are
// in text.
ReplayRecorder::Result ReplayRecorder::end() {
    Result r;
    if (!engine_) return r;
    engine_->input().setObserver(nullptr);
    header_.frames = frames_;
    // clock_ can be one entry ahead when a frame has begun but was not counted, so the list is cut
    // to frames_: 101 entries with 100 counted frames give 100.
    if (!fixedClock_) header_.frameTicks.assign(clock_.begin(), clock_.begin() + frames_);
    header_.finish = finish_;
    header_.endPosition = playerPosition();
    header_.hasEnd = static_cast<bool>(player_);
    r.replay = header_;
    r.text = writeReplayHeader(header_) + body_;
    r.track = track_;
    engine_ = nullptr;
    return r;
}

} // namespace game
