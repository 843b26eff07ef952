// The game in the player's language: which language a launch picks, the shipped catalogues
// (complete, their places kept, every letter in the fonts), labels that switch with the
// language, and every label of every menu and of the ride's HUD inside its rectangle at
// 800x600 in English, in each translation and in the 40 % longer pseudo-locale.
#include <gtest/gtest.h>

#include <stb_truetype.h>

#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "TestSupport.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/Translation.h"
#include "engine/platform/Preferences.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/FontLibrary.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/state/Constants.h"
#include "game/menus/SettingsMenu.h"
#include "game/state/DesktopPrefs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The parent of the source content directory that the build passes in as a macro; the tests find
// po/ beside the content there.
fs::path sourceRoot() { return fs::path(PEDALRUSH_SOURCE_CONTENT).parent_path(); }

// Reads in binary, so the bytes arrive unchanged. A file that cannot be opened gives an empty
// string, not an error, so callers have to check that they got something.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// msgid -> msgstr of a .po file ("" for a fuzzy one); strings may run over several lines.
std::map<std::string, std::string> readPo(const fs::path& p) {
    // Takes the text between the first and last quote of a line and resolves escapes: \n and \t
    // become the control characters, and a backslash before anything else, such as a quote or
    // another backslash, just drops away.
    auto literal = [](const std::string& line) {
        std::string out;
        const size_t open = line.find('"'), close = line.rfind('"');
        for (size_t i = open + 1; i < close; ++i) {
            if (line[i] == '\\' && i + 1 < close) {
                const char c = line[++i];
                out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
            } else {
                out += line[i];
            }
        }
        return out;
    };
    // A small state machine: `reading` points at the string that continuation lines extend,
    // `haveEntry` says that a msgstr has been seen, and `fuzzy` belongs to the entry being
    // gathered.
    std::map<std::string, std::string> out;
    std::istringstream in(slurp(p));
    std::string line, id, str;
    std::string* reading = nullptr;
    bool fuzzy = false, haveEntry = false;
    // Stores the entry and clears the state for the next one. The header entry has an empty msgid
    // and is dropped here. A fuzzy entry is stored as "", so the tests see it as untranslated.
    auto finish = [&] {
        if (haveEntry && !id.empty()) out[id] = fuzzy ? std::string() : str;
        id.clear(), str.clear(), fuzzy = false, haveEntry = false, reading = nullptr;
    };
    while (std::getline(in, line)) {
        // An entry ends where the next one's comments or msgid begin.
        if (haveEntry && (line.empty() || line[0] == '#' || line.rfind("msgid ", 0) == 0)) finish();
        // A long text begins with an empty literal and goes on in lines that start with a quote,
        // which are appended to whatever `reading` points at.
        if (line.rfind("msgid ", 0) == 0) {
            reading = &id, *reading = literal(line);
        } else if (line.rfind("msgstr ", 0) == 0) {
            reading = &str, *reading = literal(line), haveEntry = true;
        } else if (line.rfind("\"", 0) == 0 && reading) {
            *reading += literal(line);
        } else if (line.rfind("#,", 0) == 0) {
            // The flag stands before its msgid. It survives until then because the previous entry
            // was finished, and the flag cleared, by this same comment line or an earlier one.
            fuzzy = line.find("fuzzy") != std::string::npos;
        } else if (line.rfind("#~", 0) == 0) {
            reading = nullptr; // a text no longer used, kept by msgmerge
        }
    }
    // The last entry has no following line to close it.
    finish();
    return out;
}

// The places such as {best} in a text. As a set it ignores order and repeats, so a translation may
// move a place within the sentence but may not drop, rename or add one.
std::set<std::string> placesOf(const std::string& s) {
    std::set<std::string> out;
    static const std::regex place(R"(\{[a-z]+\})");
    for (std::sregex_iterator it(s.begin(), s.end(), place), end; it != end; ++it) out.insert(it->str());
    return out;
}

// The catalogues translated by hand in po/. English is the source language and the pseudo-locale
// is read from the build directory, so neither belongs here.
const char* const kTranslations[] = {"de", "fr"};

class Localisation : public ::testing::Test {
protected:
    // The language is shared by the whole process. GoogleTest runs TearDown after a failed ASSERT
    // too, so the next test starts in the source language either way.
    void TearDown() override { language::set(language::source); }
};

} // namespace

TEST(LanguageChoice, FollowsThePlayersChoiceThenTheLocaleAndFallsBackToEnglish) {
    // The shipped languages are passed in, so these cases do not depend on what the build really
    // contains.
    const std::vector<std::string> shipped = {"de", "en", "fr", "pseudo"};
    struct Case {
        const char* name;
        const char* preference;
        // Filled by position below: LANGUAGE, LC_ALL, LC_MESSAGES, LANG. An empty string stands
        // for a variable that is not set.
        language::Environment env;
        const char* expected;
    };
    const Case cases[] = {
        {"nothing set", "", {}, "en"},
        {"LANG", "", {"", "", "", "de_DE.UTF-8"}, "de"},
        {"LC_MESSAGES over LANG", "", {"", "", "fr_FR.UTF-8", "de_DE.UTF-8"}, "fr"},
        {"LC_ALL over both", "", {"", "de_AT.UTF-8@euro", "fr_FR.UTF-8", "en_GB.UTF-8"}, "de"},
        {"LANGUAGE over the locale", "", {"de", "", "", "fr_FR.UTF-8"}, "de"},
        {"LANGUAGE under C.UTF-8", "", {"fr", "", "", "C.UTF-8"}, "fr"},
        {"LANGUAGE with no locale", "", {"de", "", "", ""}, "de"},
        {"LANGUAGE unheard under plain C", "", {"de", "C", "", ""}, "en"},
        {"LANGUAGE's first shipped entry", "", {"sv:fr_CA:de", "", "", ""}, "fr"},
        {"a region we have not, its language", "", {"", "", "", "fr_BE.UTF-8"}, "fr"},
        {"a language we have not", "", {"", "", "", "sv_SE.UTF-8"}, "en"},
        {"English asked for", "", {"en_GB:de", "", "", "de_DE.UTF-8"}, "en"},
        {"the player's choice over everything", "fr", {"de", "de_DE.UTF-8", "", ""}, "fr"},
        {"the pseudo-locale by name", "", {"pseudo", "", "", "C.UTF-8"}, "pseudo"},
        {"an unknown choice follows the system", "klingon", {"", "", "", "de_DE.UTF-8"}, "de"},
    };
    // For "sv:fr_CA:de", sv is not shipped, fr_CA comes down to fr, which is, and de is never
    // reached. A plain C locale silences LANGUAGE, while C.UTF-8 or no locale at all lets it
    // speak.
    for (const Case& c : cases) EXPECT_EQ(language::choose(c.preference, c.env, shipped), c.expected) << c.name;
}

TEST(LanguageChoice, TheBuildShipsEnglishGermanFrenchAndThePseudoLocale) {
    // The comparison is exact and ordered, so adding a language to the build means changing this
    // list as well.
    EXPECT_EQ(language::available(), (std::vector<std::string>{"de", "en", "fr", "pseudo"}));
}

TEST(Catalogues, EveryTextIsTranslatedWithItsPlacesKept) {
    // The template supplies the list of texts; only its msgids matter here, and its msgstrs are
    // ignored.
    const auto pot = readPo(sourceRoot() / "po/pedalrush.pot");
    // A missing or unreadable template reads as an empty map, and the loop over it below would
    // then pass without checking anything.
    ASSERT_GT(pot.size(), 100u);
    for (const char* lang : kTranslations) {
        const auto po = readPo(sourceRoot() / "po" / (std::string(lang) + ".po"));
        for (const auto& [id, ignored] : pot) {
            const auto it = po.find(id);
            // Fatal, since the next lines dereference the iterator.
            ASSERT_NE(it, po.end()) << lang << " lacks " << id;
            EXPECT_FALSE(it->second.empty()) << lang << " has no translation of " << id;
            EXPECT_EQ(placesOf(it->second), placesOf(id)) << lang << ": " << it->second;
            EXPECT_EQ(std::count(it->second.begin(), it->second.end(), '\n'), std::count(id.begin(), id.end(), '\n'))
                << lang << " breaks the lines of " << id << " otherwise";
        }
        // The other direction: a text left in a catalogue after the template has dropped it is
        // reported too.
        for (const auto& [id, ignored] : po) EXPECT_TRUE(pot.count(id)) << lang << " translates " << id << ", a text no longer used";
    }
}

TEST(Catalogues, EveryLetterOfEveryTranslationHasAGlyphInTheFonts) {
    std::vector<fs::path> files;
    for (const char* lang : kTranslations) files.push_back(sourceRoot() / "po" / (std::string(lang) + ".po"));
    // The pseudo catalogue comes from the build directory, so that directory must have been built
    // before this test runs.
    files.push_back(fs::path(PEDALRUSH_BUILD_DIR) / "po/pseudo.po");
    // Needed only for its content, from which the font library loads the files.
    Engine e;
    FontLibrary fonts(e.content());
    std::vector<stbtt_fontinfo> faces;
    // stbtt_InitFont does not copy the font data, it keeps a pointer into it. These shared
    // pointers hold the bytes for as long as the faces are used.
    std::vector<std::shared_ptr<const std::vector<unsigned char>>> keep;
    for (const char* font : {Text::defaultFont, "Fonts/DejaVuSans-Bold.ttf"}) {
        keep.push_back(fonts.file(font));
        ASSERT_TRUE(keep.back()) << font;
        faces.emplace_back();
        ASSERT_TRUE(stbtt_InitFont(&faces.back(), keep.back()->data(), 0)) << font;
    }
    for (const fs::path& f : files) {
        const auto po = readPo(f);
        ASSERT_FALSE(po.empty()) << f;
        // One set per catalogue, so each letter is looked up once and a missing one is reported
        // once per file, with the first text that holds it.
        std::set<unsigned> seen;
        for (const auto& [id, str] : po)
            for (size_t i = 0; i < str.size();) {
                // nextCodePoint moves `i` past the character it decodes, which is why the loop has
                // no step of its own.
                const unsigned cp = FontAtlas::nextCodePoint(str, i);
                if (cp == '\n' || !seen.insert(cp).second) continue;
                // Two separate conditions: the atlas must accept the code point and each font file
                // must have a glyph for it. stb_truetype answers 0 for a character the font lacks.
                EXPECT_TRUE(FontAtlas::covers(cp)) << f.filename() << ": U+" << std::hex << cp << " in " << str;
                for (const stbtt_fontinfo& face : faces)
                    EXPECT_NE(stbtt_FindGlyphIndex(&face, static_cast<int>(cp)), 0) << f.filename() << ": U+" << std::hex << cp;
            }
        // Guards against a catalogue that parses but yields next to no letters, which would pass
        // the checks above.
        EXPECT_GT(seen.size(), 40u) << f;
    }
}

TEST_F(Localisation, LabelsShowTheChosenLanguageAndFollowItWhenItChanges) {
    Engine e;
    e.openEmptyScene();
    // Returned as a copy, because a later setenv may invalidate what getenv points to. The
    // optional keeps an unset variable apart from an empty one.
    const auto environmentLanguage = [] {
        const char* v = std::getenv("LANGUAGE");
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    // Must be taken before the first language::set, as the comparison near the end is against the
    // environment from before any switch.
    const std::optional<std::string> startedWith = environmentLanguage();
    Text& label = e.scene().createObject("Label").addComponent<Text>();
    label.text = "PLAY";
    EXPECT_EQ(label.shown(), "PLAY");
    ASSERT_TRUE(language::set("de"));
    // The label's text is not assigned again after the switch; `text` keeps the English source and
    // shown() follows the language.
    EXPECT_EQ(label.shown(), "SPIELEN");
    ASSERT_TRUE(language::set("fr"));
    EXPECT_EQ(label.shown(), "JOUER");
    label.text = "QUIT";
    EXPECT_EQ(label.shown(), "QUITTER");
    label.text = "12:30"; // not a text of the game's: shown as it stands
    EXPECT_EQ(label.shown(), "12:30");
    label.text = "PLAY";
    // The language is still French here, so the English word shows that the label is left
    // untranslated.
    label.translate = false;
    EXPECT_EQ(label.shown(), "PLAY");
    label.translate = true;
    ASSERT_TRUE(language::set("pseudo"));
    // The brackets count towards the extra 40 %: 4 letters times 1.4 is 5.6, and 6 characters are
    // shown, so this word needs no filler.
    EXPECT_EQ(label.shown(), "[PĽÅÝ]");
    label.text = "Main menu";
    EXPECT_EQ(label.shown(), "[Máíñ méñüëx]"); // 9 letters become 13
    label.text = "PLAY";
    // An unknown language is refused, but it does not leave the previous one standing: the
    // pseudo-locale gives way to English.
    EXPECT_FALSE(language::set("xx"));
    EXPECT_EQ(language::current(), "en");
    EXPECT_EQ(label.shown(), "PLAY");
    // Back in English, the programs the game starts get the environment it was started with.
    EXPECT_EQ(environmentLanguage(), startedWith);
    // The texts the code makes keep their numbers in the translation's places.
    ASSERT_TRUE(language::set("de"));
    // The pattern is translated first and filled afterwards. Filled first, it would no longer
    // match a msgid in the catalogue.
    EXPECT_EQ(fill(tr("Best  {best}  (was {previous})"), {{"best", "0:41.20"}, {"previous", "0:45.00"}}),
              "Bestzeit  0:41.20  (vorher 0:45.00)");
    // In a .po file the empty msgid carries the header, so an empty text must come back empty and
    // not as that header.
    EXPECT_STREQ(tr(""), "");
}

namespace {

// Walks up through the parents and puts each name in front, giving paths such as
// "Settings(Clone)/Panel/Title". The root is included.
std::string pathOf(const Object& o) {
    std::string path = o.name();
    for (const Transform* t = o.transform().parent(); t; t = t->parent()) path = t->object().name() + "/" + path;
    return path;
}

// What the code writes into labels, beyond what the content holds: each label (found by the
// end of its path) with the longest texts it can be given. A text in the catalogue shows
// translated by the label; a pattern is filled in here as the code fills it.
struct Filled {
    // With no values the text goes into the label as it is and the label translates it; with
    // values, written() translates and fills it beforehand.
    const char* pattern;
    // A value may itself be a pattern. The list then also has to hold the values for the places of
    // that inner pattern.
    std::vector<std::pair<std::string_view, std::string_view>> values;
};
struct DynamicLabel {
    // Compared with the end of the path. The leading slash in "/Key0/Caption" makes the whole
    // object name count, so that an object whose name merely ends in Key0 is not taken.
    const char* pathEnd;
    std::vector<Filled> texts;
};
// Has to be kept in step with the code that writes these labels: a longer text that is not listed
// here is not measured.
std::vector<DynamicLabel> dynamicLabels() {
    const Filled refusal{"{control} already plays {action}", {{"control", "D-pad right"}, {"action", "Steer right"}}};
    return {
        {"Panel/Message",
         {{"Press a pad button for {action}, the left shoulder held for a chord (Back leaves it)", {{"action", "Bunny shift"}}},
          {"Press a pad button for {action} (Back leaves it)", {{"action", "Accelerate"}}},
          {"Press a key for {action} (Escape leaves it)", {{"action", "Steer right"}}},
          {"Every control is back to its first keys and buttons", {}},
          {"{action}: {control}", {{"action", "Steer right"}, {"control", "Keypad Enter"}}},
          {"{reason}: not changed", {{"reason", "{control} already plays {action}"}, {"control", "D-pad right"}, {"action", "Steer right"}}},
          {"{reason}: not changed", {{"reason", "{key} is kept for the menus and the window"}, {"key", "Keypad Enter"}}},
          refusal, {"LB is kept for the stunt chords", {}}, {"Left as it was", {}}}},
        {"Panel/Display/Mode/Caption", {{"FULL SCREEN", {}}, {"WINDOWED", {}}}},
        {"Panel/Touch/Toggle/Caption", {{"SHOWN", {}}, {"HIDDEN", {}}}},
        {"/Key0/Caption", {{"Keypad Enter", {}}, {"Right Shift", {}}, {"Backspace", {}}, {"press a key", {}}}},
        {"/Key1/Caption", {{"Keypad Enter", {}}, {"Right Ctrl", {}}, {"Backspace", {}}, {"press a key", {}}}},
        {"/Pad/Caption", {{"D-pad right", {}}, {"D-pad down", {}}, {"press a button", {}}}},
        {"Panel/RideTime", {{"Time  {time}", {{"time", "10:00.00"}}}}},
        {"Panel/BestTime", {{"Best  {best}  (was {previous})", {{"best", "10:00.00"}, {"previous", "10:00.00"}}}}},
        {"Panel/Score", {{"Score  {score}", {{"score", "300"}}}}},
        {"Panel/Hint", {{"You hit a hurdle", {}}, {"Time is up", {}}}},
        {"Ghost/Caption", {{"GHOST: ON", {}}, {"GHOST: OFF", {}}}},
        {"ErrandCanvas/PassengerHint",
         {{"Stop in the green zone to pick up two passengers", {}}, {"Take them to the orange zone", {}}, {"Stand still: {seconds} s", {{"seconds", "3"}}}}},
        {"PassengerOverlay/Words", {{"THANKS FOR THE RIDE!", {}}, {"ALL ABOARD!", {}}}},
    };
}

// The code's own texts go in as it writes them: translated where it translates them.
std::string written(const Filled& f) {
    // Left untranslated on purpose of the lookup: shown() finds this text in the catalogue, while
    // a filled text is not in it and is shown as it stands.
    if (f.values.empty()) return f.pattern;
    std::string out(tr(f.pattern));
    for (const auto& [name, value] : f.values) {
        const std::string place = "{" + std::string(name) + "}";
        const size_t at = out.find(place);
        // Values for an inner pattern have no place in the outer one. In "{reason}: not changed"
        // the entries for control and action are passed over here.
        if (at == std::string::npos) continue;
        // A value that is a pattern itself (a refusal inside a message) is filled the same way.
        out.replace(at, place.size(), value.find('{') != std::string_view::npos ? written({value.data(), f.values}) : tr(std::string(value)));
    }
    return out;
}

struct Overflow {
    std::string where, text;
    // Both in screen pixels: what the fitted line takes and what the rectangle leaves for it.
    float width, room;
};

// A shown label whose rectangle leaves the screen.
bool offScreen(const UiRect& r, Vec2 screen) {
    // One pixel over an edge is tolerated: on an 800 pixel wide screen a right edge at 800.6
    // passes and one at 801.5 does not.
    return r.min.x < -1.0f || r.min.y < -1.0f || r.max.x > screen.x + 1.0f || r.max.y > screen.y + 1.0f;
}

// Every label of the open scene, at the size it is drawn at: its line fits the room its
// rectangle leaves, shrinking no further than the painter shrinks.
void measure(Engine& e, FontLibrary& fonts, std::vector<Overflow>& out, std::set<std::string>& outside, int& labels,
             std::vector<std::string>* shrunk = nullptr) {
    const auto dynamic = dynamicLabels();
    for (Object* o : e.scene().objects()) {
        Text* text = o->getComponent<Text>();
        if (!text || o->destroyed()) continue;
        const std::string path = pathOf(*o);
        // A label normally has one version, the text from the scene. If its path is in the table,
        // the listed texts replace that one.
        std::vector<std::string> versions{text->text};
        for (const DynamicLabel& d : dynamic)
            if (path.ends_with(d.pathEnd)) {
                versions.clear();
                for (const Filled& f : d.texts) versions.push_back(written(f));
            }
        const float scale = canvasScaleOf(*o);
        const UiRect rect = screenRectOf(*o);
        const Vec2 screen(static_cast<float>(e.screenWidth()), static_cast<float>(e.screenHeight()));
        // Only labels that are active and have a text of their own can be off the screen. The fit
        // below is measured for hidden labels as well, since their panels can open later.
        if (o->activeInHierarchy() && !text->text.empty() && offScreen(rect, screen)) outside.insert(path);
        // The label is borrowed for measuring: each version is put into it in turn, and the
        // original goes back after the loop.
        const std::string original = text->text;
        for (const std::string& v : versions) {
            text->text = v;
            // Asking the label itself applies the same translation as in the game. The copy keeps
            // the string independent of later changes to the label.
            const std::string shown(text->shown());
            if (shown.empty()) continue;
            // Counts versions, not objects, so a label with ten possible texts adds ten.
            ++labels;
            const float room = textRoom(rect);
            // The wanted size is the font size times the canvas scale, rounded to whole pixels: 25
            // at a scale of 0.5 gives 12.5 and so 13.
            const TextFit fit = fitText(fonts, shown, text->fontPath(), static_cast<int>(std::lround(text->fontSize * scale)), room);
            // Inside a helper a failed ASSERT only returns from the helper, and it requires a void
            // function, which is why the results go out through parameters.
            ASSERT_TRUE(fit.font) << path;
            if (!fit.fitsWidth) out.push_back({path, shown, fit.width, room});
            // Stricter than the overflow check: the text may fit, but only in a font smaller than
            // the wanted size. Callers that accept shrinking pass no list.
            if (shrunk && fit.font->pixelSize() < static_cast<int>(std::lround(text->fontSize * scale))) shrunk->push_back(path + ": " + shown);
        }
        text->text = original;
    }
}

// Names under Menus/ that are instantiated together over the menu scene.
const char* const kMenus[] = {"GameMode", "LevelSelection", "LevelSelection1", "Settings", "PauseMenu",
                              "LevelClearMenu", "LevelFailMenu", "Loading"};

} // namespace

// The menu scene with both notices still to accept, the garage and every menu over it; then the
// ride's HUD, and a level with the passengers' errand.
void measureEverything(int width, int height, std::vector<Overflow>& overflows, std::set<std::string>& outside, int& labels,
                       std::vector<std::string>* shrunk = nullptr) {
    {
        // These values are static and outlive an Engine, so each round has to reset them or it
        // would begin with what the last one left.
        game::Constants::resetToLaunch();
        Engine e;
        e.setScreenSize(width, height);
        FontLibrary fonts(e.content());
        e.openScene(0);
        e.frame(1 / 60.0f);
        // All the menus lie over each other at once. That does not disturb the result, because
        // each label is measured against its own rectangle.
        for (const char* menu : kMenus) e.instantiate(std::string("Menus/") + menu);
        // Gives the new menus a frame before they are measured.
        e.frame(1 / 60.0f);
        measure(e, fonts, overflows, outside, labels, shrunk);
    }
    for (int level : {1, 9}) {
        game::Constants::resetToLaunch();
        // Set after the reset, so the reset cannot undo it, and before openScene, so it is in
        // place when the ride is opened.
        game::Constants::currentlevel = level;
        Engine e;
        e.setScreenSize(width, height);
        FontLibrary fonts(e.content());
        e.openScene(1);
        e.frame(1 / 60.0f);
        measure(e, fonts, overflows, outside, labels, shrunk);
    }
}

TEST_F(Localisation, EnglishShowsEveryLabelAtItsOwnSizeOnTheLayoutsScreen) {
    std::vector<Overflow> overflows;
    std::set<std::string> outside;
    std::vector<std::string> shrunk;
    int labels = 0;
    // No language is set here: the test counts on the source language being in force, which the
    // fixture's TearDown restores after each of its tests.
    measureEverything(1280, 720, overflows, outside, labels, &shrunk);
    // If the menus failed to load, there would be nothing to overflow and the checks below would
    // pass; the count rules that out.
    EXPECT_GT(labels, 300);
    EXPECT_TRUE(overflows.empty());
    // begin() is dereferenced only when the check fails, so the set is not empty then: GoogleTest
    // evaluates the streamed message only on failure.
    EXPECT_TRUE(outside.empty()) << *outside.begin();
    for (const std::string& s : shrunk) ADD_FAILURE() << "drawn smaller than its size: " << s;
}

TEST_F(Localisation, EveryLabelOfEveryMenuAndTheRideFitsAt800x600InEveryLanguage) {
    for (const char* lang : {"en", "de", "fr", "pseudo"}) {
        // Set before measureEverything builds its engines, so the scenes are opened in this
        // language.
        ASSERT_TRUE(language::set(lang)) << lang;
        std::vector<Overflow> overflows;
        std::set<std::string> outside;
        int labels = 0;
        measureEverything(800, 600, overflows, outside, labels);
        EXPECT_GT(labels, 300) << lang;
        // ADD_FAILURE does not stop the test, so one run lists every misfit in all four languages.
        for (const std::string& where : outside) ADD_FAILURE() << lang << ": " << where << " is shown off the screen";
        for (const Overflow& o : overflows)
            ADD_FAILURE() << lang << ": \"" << o.text << "\" (" << o.width << " px) overflows " << o.where << " (" << o.room << " px)";
    }
}

TEST_F(Localisation, TheSettingsChangeTheLanguageAtOnceAndTheNextLaunchKeepsIt) {
    // Both engines below open their preferences here, which is what links the first launch to the
    // next.
    testing_support::TempDir config;
    std::vector<std::string> shown, kept;
    {
        game::Constants::resetToLaunch();
        Engine e;
        e.setPreferences(Preferences::open(config.path()));
        e.openScene(0);
        e.frame(1 / 60.0f);
        e.instantiate("Menus/Settings");
        e.frame(1 / 60.0f);
        auto* menu = e.scene().findObjectOfType<game::SettingsMenu>();
        ASSERT_TRUE(menu);
        Text* title = e.scene().find("Settings(Clone)/Panel/Title")->getComponent<Text>();
        Text* caption = e.scene().find("Settings(Clone)/Panel/Language/Toggle/Caption")->getComponent<Text>();
        ASSERT_TRUE(title && caption);
        // The system's language (English in the suite) first, then English, German and French, then round.
        for (int press = 0; press < 5; ++press) {
            shown.push_back(std::string(caption->shown()) + " / " + std::string(title->shown()));
            // The fallback "-" makes a missing choice visible: following the system reads as no
            // stored value, both at the start and after going round.
            kept.push_back(e.preferences().getString(game::prefs::language, "-"));
            menu->NextLanguage();
        }
        menu->NextLanguage(); // after English: German, kept for the next launch
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"SYSTEM / Settings", "ENGLISH / Settings", "DEUTSCH / Einstellungen",
                                               "FRANÇAIS / Paramètres", "SYSTEM / Settings"}));
    EXPECT_EQ(kept, (std::vector<std::string>{"-", "en", "de", "fr", "-"}));
    // Puts the process back to English, so the German found at the end can only come from the
    // saved preference.
    language::set(language::source);
    Engine later;
    later.setPreferences(Preferences::open(config.path()));
    game::prefs::applyAtLaunch(later);
    EXPECT_EQ(language::current(), "de");
}

TEST(LanguageAtLaunch, TheGameFollowsTheEnvironmentUnlessThePlayerChoseALanguage) {
    struct Case {
        const char* name;
        const char* LANGUAGE; // nullptr: unset
        const char* LANG;
        const char* preferences; // preferences.json, or nullptr
        const char* expected;
    };
    // An empty stored choice counts as none, so the last case falls through to LANGUAGE.
    const Case cases[] = {
        {"LANGUAGE", "de", "C.UTF-8", nullptr, "de"},
        {"LANG alone", nullptr, "fr_FR.UTF-8", nullptr, "fr"},
        {"neither", nullptr, "C.UTF-8", nullptr, "en"},
        {"the player's choice", "de", "de_DE.UTF-8", R"({"language": "fr"})", "fr"},
        {"a choice of the system's", "de", "C.UTF-8", R"({"language": ""})", "de"},
    };
    // The values are copied at once, because the setenv calls below may invalidate the pointers.
    // The pointers themselves are used later only to tell set from unset.
    const char* const savedLanguage = std::getenv("LANGUAGE");
    const std::string keptLanguage = savedLanguage ? savedLanguage : "";
    const char* const savedLang = std::getenv("LANG");
    const std::string keptLang = savedLang ? savedLang : "";
    for (const Case& c : cases) {
        // A fresh data directory for each case, so a choice stored for one does not reach the
        // next.
        testing_support::TempDir data;
        if (c.preferences) data.write("preferences.json", c.preferences);
        // The game runs as a child process and inherits these variables, so they have to be set
        // before runGame.
        if (c.LANGUAGE) setenv("LANGUAGE", c.LANGUAGE, 1);
        else unsetenv("LANGUAGE");
        setenv("LANG", c.LANG, 1);
        const auto r = testing_support::runGame({"--headless", "--seconds", "0.1", "--log", "-", "--data-dir", data.path().string()});
        EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
        // The log line is the word and the code run together, such as "languagede". The newline
        // put in front of the output lets a match on the very first line count, and the one behind
        // excludes longer names.
        EXPECT_NE(("\n" + r.out).find(std::string("\nlanguage") + c.expected + "\n"), std::string::npos) << c.name << ":\n" << r.out.substr(0, 400);
    }
    // A variable that was not set is removed again, not left behind as an empty one.
    if (savedLanguage) setenv("LANGUAGE", keptLanguage.c_str(), 1);
    else unsetenv("LANGUAGE");
    if (savedLang) setenv("LANG", keptLang.c_str(), 1);
    else unsetenv("LANG");
}
