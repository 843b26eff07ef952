#include "game/replay/Replay.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "game/state/GameVersion.h"

namespace game {

namespace {

class LineReader {
public:
    LineReader(const std::string& file, int line) : where_(file + ":" + std::to_string(line)) {}
    [[noreturn]] void fail(const std::string& what) const { throw ReplayError(where_ + ": " + what); }
    const std::string& where() const { return where_; }

private:
    std::string where_;
};

bool toDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size();
}

bool toLong(const std::string& s, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, 10);
    return end == s.c_str() + s.size();
}

} // namespace

std::string exactFloat(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%a", v);
    return buf;
}

double Replay::frameSeconds(long i) const {
    if (ticksPerSecond <= 0) return 1.0 / fps;
    return i >= 0 && i < static_cast<long>(frameTicks.size()) ? frameTicks[static_cast<size_t>(i)] / double(ticksPerSecond) : 0.0;
}

double Replay::seconds() const {
    double t = 0;
    for (long i = 0; i < frames; ++i) t += frameSeconds(i);
    return t;
}

Replay parseReplay(const std::string& text, const std::string& file) {
    Replay r;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool sawVersion = false, sawLevel = false, sawBike = false, sawFrames = false, sawClock = false, sawTime = false;
    std::string body;
    bool inBody = false;
    while (std::getline(in, line)) {
        ++number;
        if (inBody) {
            body += line;
            body += '\n';
            continue;
        }
        body += '\n';
        const LineReader at(file, number);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string x; words >> x;) w.push_back(x);
        auto rest = [&](size_t from) {
            // The line's text after its first `from` words, spaces inside kept.
            size_t pos = 0;
            for (size_t i = 0; i < from; ++i) {
                pos = line.find_first_not_of(" \t", pos);
                pos = line.find_first_of(" \t", pos);
            }
            pos = line.find_first_not_of(" \t", pos == std::string::npos ? line.size() : pos);
            return pos == std::string::npos ? std::string() : line.substr(pos);
        };
        auto num = [&](size_t i, const char* what) {
            double v = 0;
            if (i >= w.size() || !toDouble(w[i], v)) at.fail(std::string("\"") + w[0] + "\" wants " + what);
            return v;
        };
        auto whole = [&](size_t i, const char* what) {
            long v = 0;
            if (i >= w.size() || !toLong(w[i], v)) at.fail(std::string("\"") + w[0] + "\" wants " + what);
            return v;
        };
        if (number == 1) {
            if (w.size() != 3 || w[0] != "pedalrush" || w[1] != "replay")
                at.fail("not a Pedal Rush replay (it starts with \"pedalrush replay\")");
            if (w[2] != std::to_string(Replay::formatVersion)) at.fail("a replay of format " + w[2] + ", this game reads format 1");
            continue;
        }
        if (w.empty()) continue;
        const std::string& k = w[0];
        if (number == 2 && k != "version") at.fail("the second line is the game's version");
        if (k == "version") {
            if (w.size() != 2) at.fail("\"version\" wants the game's version");
            r.version = w[1];
            sawVersion = true;
            if (r.version != gameVersion)
                throw ReplayVersionError(file + " was recorded by Pedal Rush " + r.version + "; this is " + gameVersion +
                                         ", which would not ride it the same");
        } else if (k == "level") {
            r.level = static_cast<int>(whole(1, "a level from 1 to 15"));
            if (r.level < 1 || r.level > 15) at.fail("\"level\" wants a level from 1 to 15");
            sawLevel = true;
        } else if (k == "bike") {
            r.bike = static_cast<int>(whole(1, "a bike number from 1"));
            if (r.bike < 1) at.fail("\"bike\" wants a bike number from 1");
            sawBike = true;
        } else if (k == "mode") {
            r.mode = static_cast<int>(whole(1, "the mode"));
        } else if (k == "upgrades") {
            r.speedUpgrade = static_cast<float>(num(1, "speed and brake upgrades"));
            r.brakeUpgrade = static_cast<float>(num(2, "speed and brake upgrades"));
        } else if (k == "screen") {
            r.screenWidth = static_cast<int>(whole(1, "a width and a height in pixels"));
            r.screenHeight = static_cast<int>(whole(2, "a width and a height in pixels"));
            if (r.screenWidth < 16 || r.screenHeight < 16 || r.screenWidth > 8192 || r.screenHeight > 8192)
                at.fail("\"screen\" wants sizes from 16 to 8192 pixels");
        } else if (k == "start") {
            if (w.size() != 2 || (w[1] != "open" && w[1] != "load")) at.fail("\"start\" wants open or load");
            r.loadedFromScene = w[1] == "load";
        } else if (k == "clock") {
            if (w.size() == 3 && w[1] == "fps") {
                r.fps = num(2, "fps F or ticks T");
                if (!(r.fps > 0 && r.fps <= 1000)) at.fail("\"clock fps\" wants frames per second between 0 and 1000");
            } else if (w.size() == 3 && w[1] == "ticks") {
                const long tps = whole(2, "fps F or ticks T");
                if (tps < 1 || tps > 100000) at.fail("\"clock ticks\" wants ticks per second from 1 to 100000");
                r.ticksPerSecond = static_cast<int>(tps);
            } else {
                at.fail("\"clock\" wants fps F or ticks T");
            }
            sawClock = true;
        } else if (k == "ticks") {
            // Each frame's ticks; "4*300" is 300 frames of 4.
            for (size_t i = 1; i < w.size(); ++i) {
                const size_t star = w[i].find('*');
                long n = 0, times = 1;
                if (!toLong(w[i].substr(0, star), n) || (star != std::string::npos && !toLong(w[i].substr(star + 1), times)) ||
                    n < 0 || n > 1000000 || times < 1 || times > 10000000)
                    at.fail("\"ticks\" wants each frame's ticks, N or N*FRAMES, not \"" + w[i] + "\"");
                r.frameTicks.insert(r.frameTicks.end(), static_cast<size_t>(times), static_cast<int>(n));
            }
        } else if (k == "frames") {
            r.frames = whole(1, "the number of frames");
            if (r.frames < 0) at.fail("\"frames\" wants the number of frames");
            sawFrames = true;
        } else if (k == "finish") {
            ReplayFinish f;
            f.frame = whole(1, "FRAME SECONDS X Y Z");
            f.seconds = num(2, "FRAME SECONDS X Y Z");
            f.position = {float(num(3, "FRAME SECONDS X Y Z")), float(num(4, "FRAME SECONDS X Y Z")), float(num(5, "FRAME SECONDS X Y Z"))};
            r.finish = f;
        } else if (k == "end") {
            r.endPosition = {float(num(1, "X Y Z")), float(num(2, "X Y Z")), float(num(3, "X Y Z"))};
            r.hasEnd = true;
        } else if (k == "time") {
            const char* what = "GAME REAL FIXED FRAMES SCALE DELTA REALDELTA";
            if (w.size() != 8) at.fail(std::string("\"time\" wants ") + what);
            r.gameTime = num(1, what);
            r.realTime = num(2, what);
            r.fixedTime = num(3, what);
            r.frameCount = whole(4, what);
            r.timeScale = static_cast<float>(num(5, what));
            r.deltaTime = static_cast<float>(num(6, what));
            r.unscaledDeltaTime = static_cast<float>(num(7, what));
            sawTime = true;
        } else if (k == "setting") {
            if (w.size() != 4 || (w[2] != "int" && w[2] != "float")) at.fail("\"setting\" wants KEY int|float VALUE");
            ReplaySetting s;
            s.key = w[1];
            s.isFloat = w[2] == "float";
            if (s.isFloat)
                s.f = static_cast<float>(num(3, "KEY int|float VALUE"));
            else
                s.i = static_cast<int>(whole(3, "KEY int|float VALUE"));
            r.settings.push_back(s);
        } else if (k == "best") {
            // "best MODE LEVEL SECONDS [SPLIT,SPLIT,...]"
            ReplayBestTime b;
            b.mode = static_cast<int>(whole(1, "MODE LEVEL SECONDS [SPLITS]"));
            b.level = static_cast<int>(whole(2, "MODE LEVEL SECONDS [SPLITS]"));
            b.seconds = static_cast<float>(num(3, "MODE LEVEL SECONDS [SPLITS]"));
            if (w.size() > 5) at.fail("\"best\" wants MODE LEVEL SECONDS [SPLIT,SPLIT,...]");
            for (size_t from = 0; w.size() == 5 && from < w[4].size();) {
                size_t comma = w[4].find(',', from);
                if (comma == std::string::npos) comma = w[4].size();
                double v = 0;
                if (!toDouble(w[4].substr(from, comma - from), v)) at.fail("\"best\" wants its splits as SPLIT,SPLIT,...");
                b.splits.push_back(static_cast<float>(v));
                from = comma + 1;
            }
            r.bestTimes.push_back(std::move(b));
        } else if (k == "constant") {
            if (w.size() < 2) at.fail("\"constant\" wants NAME VALUE");
            r.constants.emplace_back(w[1], rest(2));
        } else if (k == "held") {
            if (w.size() < 2) at.fail("\"held\" wants what is held");
            r.held.push_back(rest(1));
        } else if (k == "actions") {
            inBody = true;
        } else {
            at.fail("unknown header line \"" + k + "\"");
        }
    }
    auto missing = [&](const char* what) { throw ReplayError(file + ":" + std::to_string(number) + ": the replay ends without its " + what); };
    if (number == 0) throw ReplayError(file + ":1: an empty file is no replay");
    if (!sawVersion) missing("version");
    if (!sawLevel) missing("level");
    if (!sawBike) missing("bike");
    if (!sawClock) missing("clock");
    if (!sawFrames) missing("frame count");
    if (!sawTime) missing("clocks");
    if (!inBody) missing("actions");
    if (r.ticksPerSecond > 0 && static_cast<long>(r.frameTicks.size()) != r.frames)
        throw ReplayError(file + ": the clock has " + std::to_string(r.frameTicks.size()) + " frames, the header says " +
                          std::to_string(r.frames));
    r.actions = std::move(body);
    return r;
}

Replay loadReplay(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ReplayError("cannot read the replay " + file);
    std::stringstream ss;
    ss << in.rdbuf();
    return parseReplay(ss.str(), file);
}

std::string writeReplayHeader(const Replay& r) {
    std::string out;
    char buf[256];
    auto line = [&](const char* f, auto... a) {
        std::snprintf(buf, sizeof buf, f, a...);
        out += buf;
        out += '\n';
    };
    line("pedalrush replay %d", Replay::formatVersion);
    line("version %s", r.version.c_str());
    line("level %d", r.level);
    line("bike %d", r.bike);
    line("mode %d", r.mode);
    line("upgrades %.9g %.9g", r.speedUpgrade, r.brakeUpgrade);
    line("screen %d %d", r.screenWidth, r.screenHeight);
    line("start %s", r.loadedFromScene ? "load" : "open");
    if (r.ticksPerSecond <= 0) {
        line("clock fps %.17g", r.fps);
    } else {
        line("clock ticks %d", r.ticksPerSecond);
        // Runs of equal frames as N*FRAMES, twenty to a line.
        std::string ticks;
        int onLine = 0;
        for (size_t i = 0; i < r.frameTicks.size();) {
            size_t j = i;
            while (j < r.frameTicks.size() && r.frameTicks[j] == r.frameTicks[i]) ++j;
            ticks += " " + std::to_string(r.frameTicks[i]);
            if (j - i > 1) ticks += "*" + std::to_string(j - i);
            i = j;
            if (++onLine == 20 || i == r.frameTicks.size()) {
                out += "ticks" + ticks + "\n";
                ticks.clear();
                onLine = 0;
            }
        }
    }
    line("frames %ld", r.frames);
    if (r.finish)
        line("finish %ld %.6f %.6f %.6f %.6f", r.finish->frame, r.finish->seconds, r.finish->position.x, r.finish->position.y,
             r.finish->position.z);
    if (r.hasEnd) line("end %.6f %.6f %.6f", r.endPosition.x, r.endPosition.y, r.endPosition.z);
    out += "time " + exactFloat(r.gameTime) + " " + exactFloat(r.realTime) + " " + exactFloat(r.fixedTime) + " " +
           std::to_string(r.frameCount) + " " + exactFloat(r.timeScale) + " " + exactFloat(r.deltaTime) + " " +
           exactFloat(r.unscaledDeltaTime) + "\n";
    for (const ReplaySetting& s : r.settings)
        out += "setting " + s.key + (s.isFloat ? " float " + exactFloat(s.f) : " int " + std::to_string(s.i)) + "\n";
    for (const ReplayBestTime& b : r.bestTimes) {
        out += "best " + std::to_string(b.mode) + " " + std::to_string(b.level) + " " + exactFloat(b.seconds);
        for (size_t i = 0; i < b.splits.size(); ++i) out += (i ? "," : " ") + exactFloat(b.splits[i]);
        out += "\n";
    }
    for (const auto& [name, value] : r.constants) out += "constant " + name + " " + value + "\n";
    for (const std::string& h : r.held) out += "held " + h + "\n";
    out += "actions\n";
    return out;
}

} // namespace game
