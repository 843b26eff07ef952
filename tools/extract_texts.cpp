// The game's texts for translators (docs/localisation.md).
//   extract_texts pot SOURCE_ROOT OUT.pot      writes the template of every text to translate
//   extract_texts check SOURCE_ROOT FILE.pot   fails, naming the texts, when FILE is out of date
//   extract_texts pseudo IN.pot OUT.po         the pseudo-locale: every text 40 % longer, accented
// A text to translate is the "text" of every Text label in content/ (but those marked
// "translate": false, and those without a letter, such as "15" or "00:00"), and every
// tr("...") and N_("...") in the code of app/, engine/ and game/.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

struct Entry {
    std::string msgid;
    std::set<std::string> where; // source files, relative to the root
};

// Texts in the order they are first met (files sorted by path), each with where it is used.
class Catalogue {
public:
    void add(const std::string& msgid, const std::string& where) {
        auto [it, fresh] = index_.emplace(msgid, entries_.size());
        if (fresh) entries_.push_back({msgid, {}});
        entries_[it->second].where.insert(where);
    }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
    std::map<std::string, size_t> index_;
};

bool hasLetter(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

std::vector<fs::path> filesUnder(const fs::path& dir, const std::set<std::string>& extensions) {
    std::vector<fs::path> out;
    if (!fs::is_directory(dir)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && extensions.count(e.path().extension().string())) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void walkContent(const nlohmann::json& node, const std::string& where, Catalogue& out) {
    if (node.is_object()) {
        const auto type = node.find("type");
        const auto text = node.find("text");
        const auto translate = node.find("translate");
        if (type != node.end() && *type == "Text" && text != node.end() && text->is_string() &&
            !(translate != node.end() && *translate == false) && hasLetter(text->get<std::string>()))
            out.add(text->get<std::string>(), where);
        for (const auto& [key, value] : node.items()) walkContent(value, where, out);
    } else if (node.is_array()) {
        for (const auto& value : node) walkContent(value, where, out);
    }
}

// The C escapes the code's literals use.
std::string unescapeC(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
    }
    return out;
}

Catalogue extract(const fs::path& root) {
    Catalogue cat;
    for (const fs::path& f : filesUnder(root / "content", {".json"})) {
        const std::string where = fs::relative(f, root).generic_string();
        const auto json = nlohmann::json::parse(slurp(f), nullptr, false);
        if (json.is_discarded()) throw std::runtime_error(where + ": not JSON");
        walkContent(json, where, cat);
    }
    // tr("...") and N_("..."), one literal each, never a name that merely ends in tr.
    static const std::regex marked(R"re((?:^|[^A-Za-z0-9_])(?:tr|N_)\("((?:[^"\\]|\\.)*)"\))re");
    for (const char* dir : {"app", "engine", "game"})
        for (const fs::path& f : filesUnder(root / dir, {".cpp", ".h"})) {
            if (f.filename() == "Translation.h") continue; // the macro's own comment
            const std::string where = fs::relative(f, root).generic_string();
            const std::string code = slurp(f);
            for (std::sregex_iterator it(code.begin(), code.end(), marked), end; it != end; ++it) {
                const std::string msgid = unescapeC((*it)[1].str());
                if (!msgid.empty()) cat.add(msgid, where);
            }
        }
    return cat;
}

std::string quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else out += c;
    }
    return out + "\"";
}

std::string header() {
    return "# The texts of Pedal Rush, for translators. Written by tools/extract_texts: do not edit.\n"
           "msgid \"\"\n"
           "msgstr \"\"\n"
           "\"Project-Id-Version: pedalrush\\n\"\n"
           "\"Language: \\n\"\n"
           "\"MIME-Version: 1.0\\n\"\n"
           "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
           "\"Content-Transfer-Encoding: 8bit\\n\"\n";
}

std::string potText(const Catalogue& cat) {
    std::string out = header();
    for (const Entry& e : cat.entries()) {
        out += "\n#:";
        for (const std::string& w : e.where) out += " " + w;
        out += "\nmsgid " + quote(e.msgid) + "\nmsgstr \"\"\n";
    }
    return out;
}

// The msgids of a .pot or .po written as above (one line each).
std::vector<std::string> msgidsOf(const std::string& po) {
    std::vector<std::string> out;
    std::istringstream in(po);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("msgid \"", 0) != 0) continue;
        const std::string lit = line.substr(7, line.size() - 8);
        if (!lit.empty()) out.push_back(unescapeC(lit));
    }
    return out;
}

// --- the pseudo-locale ---

std::vector<unsigned> codePoints(const std::string& s) {
    std::vector<unsigned> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : 3;
        unsigned cp = extra == 0 ? c : c & (0x3Fu >> extra);
        for (int k = 1; k <= extra && i + static_cast<size_t>(k) < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

void appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

unsigned accented(unsigned c) {
    static const std::map<unsigned, unsigned> table = {
        {'a', 0xE1}, {'c', 0xE7}, {'d', 0x10F}, {'e', 0xE9}, {'g', 0x11F}, {'i', 0xED}, {'l', 0x13E}, {'n', 0xF1},
        {'o', 0xF6}, {'r', 0x159}, {'s', 0x161}, {'t', 0x163}, {'u', 0xFC}, {'y', 0xFD}, {'z', 0x17E},
        {'A', 0xC5}, {'C', 0xC7}, {'D', 0x10E}, {'E', 0xC9}, {'G', 0x11E}, {'I', 0xCE}, {'L', 0x13D}, {'N', 0xD1},
        {'O', 0xD6}, {'R', 0x158}, {'S', 0x160}, {'T', 0x162}, {'U', 0xDC}, {'Y', 0xDD}, {'Z', 0x17D}};
    const auto it = table.find(c);
    return it == table.end() ? c : it->second;
}

// One line 40 % longer: "[" + its letters accented + filler + "]", the {places} kept as they are.
std::string pseudoLine(const std::string& line) {
    if (line.empty()) return line;
    const std::vector<unsigned> cps = codePoints(line);
    int upper = 0, lower = 0;
    for (unsigned c : cps) upper += c >= 'A' && c <= 'Z', lower += c >= 'a' && c <= 'z';
    std::string out = "[";
    size_t count = 1;
    bool inPlace = false;
    for (unsigned c : cps) {
        if (c == '{') inPlace = true;
        appendUtf8(out, inPlace ? c : accented(c));
        if (c == '}') inPlace = false;
        ++count;
    }
    const size_t target = static_cast<size_t>(std::ceil(static_cast<double>(cps.size()) * 1.4));
    static const unsigned lowerFill[] = {0xEB, 'x', 0x163, 0x159, 0xE5, 0x13C, 0xF6, 0xF1, 0x11D};
    static const unsigned upperFill[] = {0xCB, 'X', 0x162, 0x158, 0xC5, 0x13B, 0xD6, 0xD1, 0x11C};
    const unsigned* fill = upper > lower ? upperFill : lowerFill;
    for (size_t k = 0; count + 1 < target; ++k, ++count) appendUtf8(out, fill[k % std::size(lowerFill)]);
    return out + "]";
}

std::string pseudo(const std::string& msgid) {
    std::string out;
    size_t begin = 0;
    while (true) {
        const size_t end = msgid.find('\n', begin);
        out += pseudoLine(msgid.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos) break;
        out += '\n';
        begin = end + 1;
    }
    return out;
}

int usage() {
    std::fprintf(stderr, "usage: extract_texts pot SOURCE_ROOT OUT.pot | check SOURCE_ROOT FILE.pot | pseudo IN.pot OUT.po\n");
    return 2;
}

bool write(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return usage();
    const std::string mode = argv[1];
    try {
        if (mode == "pot") {
            if (!write(argv[3], potText(extract(argv[2])))) {
                std::fprintf(stderr, "extract_texts: cannot write %s\n", argv[3]);
                return 1;
            }
            return 0;
        }
        if (mode == "check") {
            const std::string want = potText(extract(argv[2]));
            const std::string have = slurp(argv[3]);
            if (want == have) return 0;
            const auto wantIds = msgidsOf(want), haveIds = msgidsOf(have);
            const std::set<std::string> w(wantIds.begin(), wantIds.end()), h(haveIds.begin(), haveIds.end());
            std::fprintf(stderr, "extract_texts: %s is out of date (run scripts/update-texts)\n", argv[3]);
            for (const std::string& id : w)
                if (!h.count(id)) std::fprintf(stderr, "  new text: %s\n", quote(id).c_str());
            for (const std::string& id : h)
                if (!w.count(id)) std::fprintf(stderr, "  no longer used: %s\n", quote(id).c_str());
            if (w == h) std::fprintf(stderr, "  the same texts, in another order or used elsewhere\n");
            return 1;
        }
        if (mode == "pseudo") {
            const std::string pot = slurp(argv[2]);
            if (pot.empty()) {
                std::fprintf(stderr, "extract_texts: cannot read %s\n", argv[2]);
                return 1;
            }
            std::string po = header();
            po.replace(po.find("Language: "), 10, "Language: pseudo");
            for (const std::string& id : msgidsOf(pot)) po += "\nmsgid " + quote(id) + "\nmsgstr " + quote(pseudo(id)) + "\n";
            if (!write(argv[3], po)) {
                std::fprintf(stderr, "extract_texts: cannot write %s\n", argv[3]);
                return 1;
            }
            return 0;
        }
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "extract_texts: %s\n", ex.what());
        return 1;
    }
    return usage();
}
