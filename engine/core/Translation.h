#pragma once
// The game's texts in the player's language, through gettext (glibc's libintl) and the
// game's catalogues: <folder>/<language>/LC_MESSAGES/<domain>.mo, built from po/*.po.
// English is the source language: every text in the content and the code is its own msgid,
// and a text without a translation is shown as it stands. tools/extract_texts gathers the
// msgids into po/<domain>.pot from the content's Text labels and from tr("...") and N_("...")
// in the code (docs/localisation.md).
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Marks a text the extractor gathers where it is kept untranslated (a table of labels, a
// caption a label translates when it shows it); tr() translates it where it is shown.
#define N_(text) text

namespace engine {

// The text in the current language; the msgid itself when it has no translation (and for "").
const char* tr(const char* msgid);
std::string tr(const std::string& msgid);

// A translated pattern with its "{name}" places filled in: fill(tr("Time  {time}"), {{"time", t}}).
// A place whose name is not given is left as it stands.
std::string fill(std::string_view pattern, std::initializer_list<std::pair<std::string_view, std::string_view>> values);

namespace language {

// The catalogues' name, the game's: it names them as it starts (<domain>.mo); while the name
// is empty nothing is translated.
const std::string& domain();
void setDomain(std::string name);
inline constexpr const char* source = "en"; // the language the texts are written in
// The pseudo-locale built with the catalogues: every text 40 % longer, its letters accented,
// to see that layouts leave room for longer languages.
inline constexpr const char* pseudo = "pseudo";

// Where the catalogues are looked for: "locale" beside the executable (in a build folder, a
// link to the catalogues the build compiled), else share/locale beside an installed copy's bin/.
std::filesystem::path defaultFolder();
void setFolder(const std::filesystem::path& folder);
const std::filesystem::path& folder();

// The source language and every language with a catalogue in the folder, sorted.
std::vector<std::string> available();

// The language to show: the player's choice when one was made and is available, else the
// first available language the environment asks for (LANGUAGE, a colon-separated list, then
// LC_ALL, LC_MESSAGES, LANG), else English. "de_AT.UTF-8@euro" asks for de_AT, then de. As
// with gettext, LANGUAGE is not heard when the locale is plainly "C" or "POSIX".
struct Environment {
    std::string languageList, all, messages, lang; // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
    // The process's own, as it was started (the game hands gettext its choice through LANGUAGE).
    static Environment current();
};
std::string choose(std::string_view preference, const Environment& env, const std::vector<std::string>& available);

// Shows every text in `code` from now on (an unknown code shows English); false when the
// catalogue could not be opened. Labels pick the change up when they are next drawn.
bool set(const std::string& code);
const std::string& current();
// Counts the changes of language, so that a label knows when its translation is out of date.
unsigned generation();

} // namespace language

} // namespace engine
