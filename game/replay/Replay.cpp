/*
 * Converts a recorded ride between its text form and a Replay. Parsing checks the format line,
 * sends each header line to a reader for its keyword, and from the line after "actions" gathers
 * the rest untouched as the body; it then makes sure that the required lines were seen and that
 * the clock matches the frame count. Faults are thrown as exceptions that name the file, mostly
 * with the line. Writing produces the header alone, ending in "actions", so that the action text
 * can follow directly.
 */
#include "game/replay/Replay.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "game/state/GameVersion.h"

namespace game {

namespace {

bool toDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // The number must use up the whole word, so "12x" is refused. strtod also takes hexadecimal
    // floats, which is how exactFloat writes them.
    return end == s.c_str() + s.size();
}

bool toLong(const std::string& s, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, 10);
    return end == s.c_str() + s.size();
}

// One line of the header: its words, and what it wants of them, told with the file and line.
class HeaderLine {
public:
    HeaderLine(const std::string& text, const std::string& file, int line)
        : text_(text), where_(file + ":" + std::to_string(line)) {
        std::istringstream words(text);
        for (std::string x; words >> x;) w.push_back(x);
    }

    [[noreturn]] void fail(const std::string& what) const { throw ReplayError(where_ + ": " + what); }

    double num(size_t i, const char* what) const {
        double v = 0;
        // A missing word and a malformed one get the same message. The message quotes w[0], so the
        // line must have at least one word; parseReplay skips blank lines before any reader is
        // called.
        if (i >= w.size() || !toDouble(w[i], v)) fail(std::string("\"") + w[0] + "\" wants " + what);
        return v;
    }

    long whole(size_t i, const char* what) const {
        long v = 0;
        if (i >= w.size() || !toLong(w[i], v)) fail(std::string("\"") + w[0] + "\" wants " + what);
        return v;
    }

    // The line's text after its first `from` words, spaces inside kept.
    std::string rest(size_t from) const {
        // Each pass steps over the blanks before a word and then over the word. For "constant a b
        // c" with from = 2, pos goes to 8, then 10, and the text returned is "b  c".
        size_t pos = 0;
        for (size_t i = 0; i < from; ++i) {
            pos = text_.find_first_not_of(" \t", pos);
            pos = text_.find_first_of(" \t", pos);
        }
        // When the line ends within the skipped words pos is npos; searching from the end instead
        // finds nothing and gives an empty string.
        pos = text_.find_first_not_of(" \t", pos == std::string::npos ? text_.size() : pos);
        return pos == std::string::npos ? std::string() : text_.substr(pos);
    }

    std::vector<std::string> w;

private:
    // A reference, not a copy: the line must outlive this object and stay unchanged, as it does
    // within one pass of parseReplay's loop.
    const std::string& text_;
    std::string where_;
};

// The header lines a replay cannot do without.
struct HeaderSeen {
    // Flags are kept apart from the values because a default in Replay cannot show whether its
    // line was present.
    bool version = false, level = false, bike = false, frames = false, clock = false, time = false;
};

void readVersion(const HeaderLine& h, Replay& r, const std::string& file) {
    if (h.w.size() != 2) h.fail("\"version\" wants the game's version");
    r.version = h.w[1];
    // Thrown as its own type, so a caller can tell a replay of another game version from a damaged
    // one.
    if (r.version != gameVersion)
        throw ReplayVersionError(file + " was recorded by Pedal Rush " + r.version + "; this is " + gameVersion +
                                 ", which would not ride it the same");
}

void readClock(const HeaderLine& h, Replay& r) {
    const auto& w = h.w;
    if (w.size() == 3 && w[1] == "fps") {
        r.fps = h.num(2, "fps F or ticks T");
        // Written as a negated range so that NaN, which strtod accepts, is refused too.
        if (!(r.fps > 0 && r.fps <= 1000)) h.fail("\"clock fps\" wants frames per second between 0 and 1000");
    } else if (w.size() == 3 && w[1] == "ticks") {
        const long tps = h.whole(2, "fps F or ticks T");
        // At least 1, because frameSeconds and the writer take a positive ticksPerSecond to mean a
        // tick clock.
        if (tps < 1 || tps > 100000) h.fail("\"clock ticks\" wants ticks per second from 1 to 100000");
        r.ticksPerSecond = static_cast<int>(tps);
    } else {
        h.fail("\"clock\" wants fps F or ticks T");
    }
}

// Each frame's ticks; "4*300" is 300 frames of 4.
void readTicks(const HeaderLine& h, Replay& r) {
    // Frames are appended, so several "ticks" lines join into one list in file order.
    for (size_t i = 1; i < h.w.size(); ++i) {
        const std::string& item = h.w[i];
        const size_t star = item.find('*');
        long n = 0, times = 1;
        // Without a star, find gives npos, the first substr takes the whole item and times stays
        // 1. For "4*300" the star is at 1, so n = 4 and times = 300. The limits also keep the cast
        // to int in range.
        if (!toLong(item.substr(0, star), n) || (star != std::string::npos && !toLong(item.substr(star + 1), times)) ||
            n < 0 || n > 1000000 || times < 1 || times > 10000000)
            h.fail("\"ticks\" wants each frame's ticks, N or N*FRAMES, not \"" + item + "\"");
        r.frameTicks.insert(r.frameTicks.end(), static_cast<size_t>(times), static_cast<int>(n));
    }
}

void readTime(const HeaderLine& h, Replay& r) {
    const char* what = "GAME REAL FIXED FRAMES SCALE DELTA REALDELTA";
    // The keyword and seven values make eight words.
    if (h.w.size() != 8) h.fail(std::string("\"time\" wants ") + what);
    r.gameTime = h.num(1, what);
    r.realTime = h.num(2, what);
    r.fixedTime = h.num(3, what);
    r.frameCount = h.whole(4, what);
    r.timeScale = static_cast<float>(h.num(5, what));
    r.deltaTime = static_cast<float>(h.num(6, what));
    r.unscaledDeltaTime = static_cast<float>(h.num(7, what));
}

void readSetting(const HeaderLine& h, Replay& r) {
    const auto& w = h.w;
    if (w.size() != 4 || (w[2] != "int" && w[2] != "float")) h.fail("\"setting\" wants KEY int|float VALUE");
    ReplaySetting s;
    s.key = w[1];
    s.isFloat = w[2] == "float";
    if (s.isFloat)
        s.f = static_cast<float>(h.num(3, "KEY int|float VALUE"));
    else
        s.i = static_cast<int>(h.whole(3, "KEY int|float VALUE"));
    r.settings.push_back(s);
}

// "best MODE LEVEL SECONDS [SPLIT,SPLIT,...]"
void readBest(const HeaderLine& h, Replay& r) {
    const auto& w = h.w;
    ReplayBestTime b;
    b.mode = static_cast<int>(h.whole(1, "MODE LEVEL SECONDS [SPLITS]"));
    b.level = static_cast<int>(h.whole(2, "MODE LEVEL SECONDS [SPLITS]"));
    b.seconds = static_cast<float>(h.num(3, "MODE LEVEL SECONDS [SPLITS]"));
    // Too few words have already failed in the reads above, so only an excess is left to catch.
    if (w.size() > 5) h.fail("\"best\" wants MODE LEVEL SECONDS [SPLIT,SPLIT,...]");
    for (size_t from = 0; w.size() == 5 && from < w[4].size();) {
        size_t comma = w[4].find(',', from);
        if (comma == std::string::npos) comma = w[4].size();
        double v = 0;
        if (!toDouble(w[4].substr(from, comma - from), v)) h.fail("\"best\" wants its splits as SPLIT,SPLIT,...");
        b.splits.push_back(static_cast<float>(v));
        from = comma + 1;
    }
    r.bestTimes.push_back(std::move(b));
}

// One header line after the first; false for "actions", after which the body follows.
bool readHeaderLine(const HeaderLine& h, int number, Replay& r, HeaderSeen& seen, const std::string& file) {
    // Order after the version is free. A repeated line with single values replaces the earlier
    // one, while ticks, settings, best times, constants and held lines add up.
    const std::string& k = h.w[0];
    if (number == 2 && k != "version") h.fail("the second line is the game's version");
    if (k == "version") {
        readVersion(h, r, file);
        seen.version = true;
    } else if (k == "level") {
        r.level = static_cast<int>(h.whole(1, "a level from 1 to 15"));
        if (r.level < 1 || r.level > 15) h.fail("\"level\" wants a level from 1 to 15");
        seen.level = true;
    } else if (k == "bike") {
        r.bike = static_cast<int>(h.whole(1, "a bike number from 1"));
        if (r.bike < 1) h.fail("\"bike\" wants a bike number from 1");
        seen.bike = true;
    } else if (k == "mode") {
        r.mode = static_cast<int>(h.whole(1, "the mode"));
    } else if (k == "upgrades") {
        r.speedUpgrade = static_cast<float>(h.num(1, "speed and brake upgrades"));
        r.brakeUpgrade = static_cast<float>(h.num(2, "speed and brake upgrades"));
    } else if (k == "screen") {
        r.screenWidth = static_cast<int>(h.whole(1, "a width and a height in pixels"));
        r.screenHeight = static_cast<int>(h.whole(2, "a width and a height in pixels"));
        if (r.screenWidth < 16 || r.screenHeight < 16 || r.screenWidth > 8192 || r.screenHeight > 8192)
            h.fail("\"screen\" wants sizes from 16 to 8192 pixels");
    } else if (k == "start") {
        if (h.w.size() != 2 || (h.w[1] != "open" && h.w[1] != "load")) h.fail("\"start\" wants open or load");
        r.loadedFromScene = h.w[1] == "load";
    } else if (k == "clock") {
        readClock(h, r);
        seen.clock = true;
    } else if (k == "ticks") {
        readTicks(h, r);
    } else if (k == "frames") {
        r.frames = h.whole(1, "the number of frames");
        if (r.frames < 0) h.fail("\"frames\" wants the number of frames");
        seen.frames = true;
    } else if (k == "finish") {
        const char* what = "FRAME SECONDS X Y Z";
        ReplayFinish f;
        f.frame = h.whole(1, what);
        f.seconds = h.num(2, what);
        f.position = {float(h.num(3, what)), float(h.num(4, what)), float(h.num(5, what))};
        r.finish = f;
    } else if (k == "end") {
        r.endPosition = {float(h.num(1, "X Y Z")), float(h.num(2, "X Y Z")), float(h.num(3, "X Y Z"))};
        r.hasEnd = true;
    } else if (k == "time") {
        readTime(h, r);
        seen.time = true;
    } else if (k == "setting") {
        readSetting(h, r);
    } else if (k == "best") {
        readBest(h, r);
    } else if (k == "constant") {
        if (h.w.size() < 2) h.fail("\"constant\" wants NAME VALUE");
        // The value is the rest of the line rather than one word, so it may contain spaces or be
        // empty.
        r.constants.emplace_back(h.w[1], h.rest(2));
    } else if (k == "held") {
        if (h.w.size() < 2) h.fail("\"held\" wants what is held");
        r.held.push_back(h.rest(1));
    } else if (k == "actions") {
        return false;
    } else {
        // An unknown keyword stops the load instead of being skipped, so a new header line needs a
        // branch here as well as in the writer.
        h.fail("unknown header line \"" + k + "\"");
    }
    return true;
}

} // namespace

std::string exactFloat(double v) {
    char buf[64];
    // Hexadecimal notation holds the binary value without decimal rounding, so reading it back
    // gives the same number; a float widened to double survives as well.
    std::snprintf(buf, sizeof buf, "%a", v);
    return buf;
}

double Replay::frameSeconds(long i) const {
    // On an fps clock every frame has the same length, and the index is not looked at.
    if (ticksPerSecond <= 0) return 1.0 / fps;
    // 4 ticks at 240 a second are 4 / 240, about 0.0167 seconds; the cast to double prevents an
    // integer division that would give 0. An index outside the list counts as no time.
    return i >= 0 && i < static_cast<long>(frameTicks.size()) ? frameTicks[static_cast<size_t>(i)] / double(ticksPerSecond) : 0.0;
}

// Adds up the frames anew on each call, so the cost grows with the length of the ride.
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
    HeaderSeen seen;
    // The body keeps the header's line count as empty lines, so that its line numbers are the file's.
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
        const HeaderLine h(line, file, number);
        // Tested before blank lines are skipped, so the format line has to be the very first.
        if (number == 1) {
            if (h.w.size() != 3 || h.w[0] != "pedalrush" || h.w[1] != "replay")
                h.fail("not a Pedal Rush replay (it starts with \"pedalrush replay\")");
            if (h.w[2] != std::to_string(Replay::formatVersion)) h.fail("a replay of format " + h.w[2] + ", this game reads format 1");
            continue;
        }
        if (h.w.empty()) continue;
        inBody = !readHeaderLine(h, number, r, seen, file);
    }
    // Throws, so the checks below report just the first thing missing; the line named is the last
    // one read.
    auto missing = [&](const char* what) { throw ReplayError(file + ":" + std::to_string(number) + ": the replay ends without its " + what); };
    if (number == 0) throw ReplayError(file + ":1: an empty file is no replay");
    if (!seen.version) missing("version");
    if (!seen.level) missing("level");
    if (!seen.bike) missing("bike");
    if (!seen.clock) missing("clock");
    if (!seen.frames) missing("frame count");
    if (!seen.time) missing("clocks");
    if (!inBody) missing("actions");
    // Only a tick clock lists its frames. A count that differed would leave frames of zero length
    // in frameSeconds, or listed frames that are never counted.
    if (r.ticksPerSecond > 0 && static_cast<long>(r.frameTicks.size()) != r.frames)
        throw ReplayError(file + ": the clock has " + std::to_string(r.frameTicks.size()) + " frames, the header says " +
                          std::to_string(r.frames));
    r.actions = std::move(body);
    return r;
}

Replay loadReplay(const std::string& file) {
    // Binary mode keeps the bytes as stored, with no newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ReplayError("cannot read the replay " + file);
    std::stringstream ss;
    ss << in.rdbuf();
    return parseReplay(ss.str(), file);
}

// The counterpart of parseReplay: each keyword and word order here must match its reader above.
std::string writeReplayHeader(const Replay& r) {
    std::string out;
    char buf[256];
    auto line = [&](const char* f, auto... a) {
        // snprintf cuts a line at 255 characters, so lines that hold free text or long lists are
        // added to out directly instead.
        std::snprintf(buf, sizeof buf, f, a...);
        out += buf;
        out += '\n';
    };
    line("pedalrush replay %d", Replay::formatVersion);
    line("version %s", r.version.c_str());
    line("level %d", r.level);
    line("bike %d", r.bike);
    line("mode %d", r.mode);
    // Nine significant digits are enough to bring a float back exactly; the double fps below needs
    // seventeen.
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
        // j runs to the end of a stretch of equal values: 4, 4, 4, 5 becomes "4*3 5", a single
        // frame having no star.
        for (size_t i = 0; i < r.frameTicks.size();) {
            size_t j = i;
            while (j < r.frameTicks.size() && r.frameTicks[j] == r.frameTicks[i]) ++j;
            ticks += " " + std::to_string(r.frameTicks[i]);
            if (j - i > 1) ticks += "*" + std::to_string(j - i);
            i = j;
            // The second test writes out a last line of fewer than twenty items. With no frames
            // there is no "ticks" line at all.
            if (++onLine == 20 || i == r.frameTicks.size()) {
                out += "ticks" + ticks + "\n";
                ticks.clear();
                onLine = 0;
            }
        }
    }
    line("frames %ld", r.frames);
    // Written only when the ride has a finish. Six decimals round its values, unlike the clocks
    // below, which are written exactly.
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
        // A space before the first split and commas between the others keep all splits in one
        // word, which readBest expects as the fifth. Without splits the line has four words.
        for (size_t i = 0; i < b.splits.size(); ++i) out += (i ? "," : " ") + exactFloat(b.splits[i]);
        out += "\n";
    }
    // The value runs to the end of its line, so it must not contain a line break, and blanks at
    // its front are lost when it is read.
    for (const auto& [name, value] : r.constants) out += "constant " + name + " " + value + "\n";
    for (const std::string& h : r.held) out += "held " + h + "\n";
    // Has to come last, since the parser takes everything after it as the body.
    out += "actions\n";
    return out;
}

} // namespace game
