/*
 * Looks up texts through gettext and picks the language to show. choose() matches a preference and
 * the environment against a list of languages, and set() switches gettext over to a code; from
 * then on tr() asks the catalogue, or returns its argument while the source language is current.
 * One State holds the settings, and domain and folder have to be in place before set(), which
 * checks for the catalogue and binds both. set() also writes LANGUAGE into the process environment
 * and puts the starting value back when returning to the source language.
 */
#include "engine/core/Translation.h"

#include <libintl.h>
#include <locale.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <system_error>

// glibc's count of catalogue changes: raised after LANGUAGE changes so that dgettext looks again.
extern "C" int _nl_msg_cat_cntr;

namespace engine {

namespace fs = std::filesystem;

namespace {

struct State {
    // LANGUAGE as the game was started with: set() hands gettext its choice through it.
    std::optional<std::string> startedWith = [] {
        const char* v = std::getenv("LANGUAGE");
        return v ? std::optional<std::string>(v) : std::nullopt;
    }();
    std::string domain;
    fs::path folder = language::defaultFolder();
    std::string current = language::source;
    bool translating = false; // false while English shows: no lookups at all
    unsigned generation = 0;
};

// Built on first use. set() calls this before it writes LANGUAGE, so the value captured is still
// the starting one. defaultFolder() runs during construction and must not call state() itself.
State& state() {
    static State s;
    return s;
}

// With domain "game" and code "de" this looks for de/LC_MESSAGES/game.mo in the folder, the layout
// gettext expects. A path that cannot be examined counts as no catalogue.
bool hasCatalogue(const fs::path& folder, const std::string& code) {
    if (state().domain.empty()) return false;
    std::error_code ec;
    return fs::is_regular_file(folder / code / "LC_MESSAGES" / (state().domain + ".mo"), ec);
}

// "de_AT.UTF-8@euro" asks for de_AT, then de; "C" and "POSIX" ask for nothing.
std::string matching(std::string_view wanted, const std::vector<std::string>& available) {
    const size_t cut = wanted.find_first_of(".@");
    const std::string name(wanted.substr(0, cut));
    if (name.empty() || name == "C" || name == "POSIX") return {};
    auto has = [&](const std::string& c) { return std::find(available.begin(), available.end(), c) != available.end(); };
    if (has(name)) return name;
    const std::string lang = name.substr(0, name.find('_'));
    // Only the bare language is tried next: a wish for pt_BR finds pt, but not pt_PT.
    return has(lang) ? lang : std::string();
}

} // namespace

const char* tr(const char* msgid) {
    const State& s = state();
    // gettext answers an empty id with the catalogue's header, so empty texts are returned as they
    // came.
    if (!s.translating || !msgid || !*msgid) return msgid;
    return dgettext(s.domain.c_str(), msgid);
}

std::string tr(const std::string& msgid) { return tr(msgid.c_str()); }

// Replaces {name} marks in one pass; inserted values are not searched for marks again. "{n} of
// {max}" with only n = 3 gives "3 of {max}": unknown names stay as written, and so does the rest
// after an unclosed brace.
std::string fill(std::string_view pattern, std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
    std::string out;
    out.reserve(pattern.size() + 16);
    size_t i = 0;
    while (i < pattern.size()) {
        const size_t open = pattern.find('{', i);
        const size_t close = open == std::string_view::npos ? open : pattern.find('}', open);
        if (close == std::string_view::npos) {
            out.append(pattern.substr(i));
            break;
        }
        out.append(pattern.substr(i, open - i));
        const std::string_view name = pattern.substr(open + 1, close - open - 1);
        const auto* v = std::find_if(values.begin(), values.end(), [&](const auto& p) { return p.first == name; });
        if (v != values.end()) out.append(v->second);
        else out.append(pattern.substr(open, close + 1 - open));
        i = close + 1;
    }
    return out;
}

namespace language {

fs::path defaultFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path() / "locale";
    // The build's own executables have a link to the catalogues it compiles (made before them).
    const fs::path beside = exe.parent_path() / "locale";
    // symlink_status() looks at the link itself, so a link whose target does not exist yet counts
    // too.
    if (fs::exists(fs::symlink_status(beside, ec))) return beside;
    // For an executable in /usr/bin this gives /usr/share/locale.
    return exe.parent_path().parent_path() / "share/locale";
}

const std::string& domain() { return state().domain; }
void setDomain(std::string name) { state().domain = std::move(name); }

void setFolder(const fs::path& f) { state().folder = f; }
const fs::path& folder() { return state().folder; }

std::vector<std::string> available() {
    std::vector<std::string> out{source};
    std::error_code ec;
    for (fs::directory_iterator it(state().folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string code = it->path().filename().string();
        if (code != source && hasCatalogue(state().folder, code)) out.push_back(code);
    }
    std::sort(out.begin(), out.end());
    return out;
}

Environment Environment::current() {
    auto get = [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
    };
    // LANGUAGE comes from the value at the start, since set() may have overwritten the variable.
    return {state().startedWith.value_or(""), get("LC_ALL"), get("LC_MESSAGES"), get("LANG")};
}

// The first match wins: the preference, then the LANGUAGE list, then the locale, then the source
// language. With LANGUAGE "fr:de_AT", LANG "en_US.UTF-8" and de and en available, fr finds nothing
// and de_AT gives de.
std::string choose(std::string_view preference, const Environment& env, const std::vector<std::string>& available) {
    if (!preference.empty())
        if (std::string c = matching(preference, available); !c.empty()) return c;
    const std::string& locale = !env.all.empty() ? env.all : !env.messages.empty() ? env.messages : env.lang;
    if (!env.languageList.empty() && locale != "C" && locale != "POSIX") {
        std::string_view list = env.languageList;
        while (!list.empty()) {
            const size_t colon = list.find(':');
            if (std::string c = matching(list.substr(0, colon), available); !c.empty()) return c;
            list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        }
    }
    const std::string c = matching(locale, available);
    return c.empty() ? std::string(source) : c;
}

// Returns false when the code has no catalogue, and falls back to the source language then.
bool set(const std::string& code) {
    State& s = state();
    const bool english = code.empty() || code == source;
    const bool ok = english || hasCatalogue(s.folder, code);
    const std::string next = ok && !english ? code : std::string(source);
    if (next == s.current && s.translating == (next != source)) return ok;
    s.current = next;
    s.translating = next != source;
    if (s.translating) {
        // gettext reads LANGUAGE, which it hears under any locale but plain C; the catalogues
        // are UTF-8 and are handed out as they are, whatever the system's character set.
        bindtextdomain(s.domain.c_str(), s.folder.c_str());
        bind_textdomain_codeset(s.domain.c_str(), "UTF-8");
        if (!setlocale(LC_MESSAGES, "C.UTF-8")) setlocale(LC_MESSAGES, "");
        setenv("LANGUAGE", next.c_str(), 1);
        ++_nl_msg_cat_cntr;
    } else {
        // Back to English: the environment is as the game was given it again, for the programs it starts.
        if (s.startedWith) setenv("LANGUAGE", s.startedWith->c_str(), 1);
        else unsetenv("LANGUAGE");
        ++_nl_msg_cat_cntr;
    }
    // Raised on each actual switch, so holders of translated text can tell that theirs is out of
    // date.
    ++s.generation;
    return ok;
}

const std::string& current() { return state().current; }
unsigned generation() { return state().generation; }

} // namespace language

} // namespace engine
