/*
 * Turns relative content paths into files on disk and parsed documents. Folders are searched from
 * the last added to the first, so an overlay's file hides the base's file of the same path.
 * Reading bytes or JSON goes through resolve, which refuses an unsafe path before touching the
 * disk. Parsed documents are kept in two maps, strongly for small texts and weakly for big ones,
 * and changing the folders empties both.
 */
#include "engine/core/ContentStore.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <system_error>
#include <unistd.h>

#include "engine/core/ContentError.h"

namespace fs = std::filesystem;

namespace engine {

void ContentStore::setBase(fs::path dir) {
    // The front entry is taken to be the base, so the base has to be set before overlays are
    // added; later calls swap it and leave the overlays in place.
    if (roots_.empty())
        roots_.push_back(std::move(dir));
    else
        roots_.front() = std::move(dir);
    // A cached document may come from a folder that no longer serves its path. Documents still
    // held by callers live on through their own shared_ptr.
    cache_.clear();
    bigCache_.clear();
}

void ContentStore::addOverlay(fs::path dir) {
    roots_.push_back(std::move(dir));
    cache_.clear();
    bigCache_.clear();
}

bool ContentStore::isSafeRelative(std::string_view p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos || p.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    // The bound includes p.size() so that a trailing slash is caught: "a/" comes round again with
    // start 2, finds an empty part and is refused. "a/b" moves start through 0, 2 and 4, then
    // passes.
    while (start <= p.size()) {
        const size_t end = std::min(p.find('/', start), p.size());
        const std::string_view part = p.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<fs::path> ContentStore::resolve(std::string_view relPath) const {
    if (!isSafeRelative(relPath)) return std::nullopt;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) {
        fs::path candidate = *it / fs::path(std::string(relPath));
        std::error_code ec;
        if (!fs::is_regular_file(candidate, ec)) continue;
        // A link inside the content folder must not lead out of it.
        const fs::path real = fs::weakly_canonical(candidate, ec);
        // The root is resolved too, since it may itself be a link and both sides must be real
        // paths to compare. With root /a/content, a file really at /a/other/x.json becomes
        // ../other/x.json and is skipped, so the next folder down gets its turn.
        const fs::path root = fs::weakly_canonical(*it, ec);
        const auto rel = real.lexically_relative(root);
        if (rel.empty() || *rel.begin() == "..") continue;
        return candidate;
    }
    return std::nullopt;
}

namespace {

// The whole file in one read, sized beforehand (a sound is megabytes: byte by byte it would
// cost more than the rest of the launch).
template <class Buffer>
bool readWhole(const fs::path& file, Buffer& out) {
    // Opened at the end, so that tellg gives the size.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    out.resize(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(size));
    // A short read counts as failure; an empty file succeeds with 0 equal to 0.
    return in.gcount() == static_cast<std::streamsize>(size);
}

} // namespace

std::optional<std::vector<unsigned char>> ContentStore::bytes(std::string_view relPath) const {
    auto file = resolve(relPath);
    if (!file) return std::nullopt;
    std::vector<unsigned char> data;
    if (!readWhole(*file, data)) return std::nullopt;
    return data;
}

std::shared_ptr<const nlohmann::json> ContentStore::json(std::string_view relPath, std::string& problem,
                                                       std::string_view ifMissing) {
    try {
        auto doc = json(relPath);
        if (!doc) problem = std::string(ifMissing);
        return doc;
    } catch (const ContentError& e) {
        problem = e.what();
        return nullptr;
    }
}

std::shared_ptr<const nlohmann::json> ContentStore::json(std::string_view relPath) {
    if (auto it = cache_.find(relPath); it != cache_.end()) return it->second;
    // An expired entry falls through to a fresh parse, which overwrites it below.
    if (auto it = bigCache_.find(relPath); it != bigCache_.end())
        if (auto held = it->second.lock()) return held;
    auto file = resolve(relPath);
    if (!file) return nullptr;
    std::string text;
    if (!readWhole(*file, text)) throw ContentError(file->string(), "", "cannot be read");
    std::shared_ptr<const nlohmann::json> parsed;
    try {
        parsed = std::make_shared<const nlohmann::json>(nlohmann::json::parse(text));
    } catch (const nlohmann::json::exception& e) {
        // Bad syntax, and numbers beyond what a double holds (1e400).
        throw ContentError(file->string(), "", std::string("not valid JSON (") + e.what() + ")");
    }
    // Assignment replaces an expired entry, where emplace would leave it. A text of exactly 102400
    // bytes still goes to the lasting cache.
    if (text.size() > kKeptParsedUpTo)
        bigCache_[std::string(relPath)] = parsed;
    else
        cache_.emplace(std::string(relPath), parsed);
    return parsed;
}

std::vector<std::string> ContentStore::list(std::string_view dir, std::string_view extension) const {
    // The set gives the sorted order and merges a path found in several roots into one entry.
    std::set<std::string> found;
    for (const auto& root : roots_) {
        const fs::path base = root / fs::path(std::string(dir));
        std::error_code ec;
        if (!fs::is_directory(base, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(base, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (ec) break;
            // The extension is compared with its leading dot, as in ".json".
            if (!it->is_regular_file() || it->path().extension() != extension) continue;
            found.insert((fs::path(std::string(dir)) / it->path().lexically_relative(base)).generic_string());
        }
    }
    return {found.begin(), found.end()};
}

fs::path ContentStore::defaultBase(const fs::path& installed) {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path() / "content";
    const fs::path beside = exe.parent_path() / "content";
    // A "content" folder counts only if it holds "Scenes"; otherwise the installed place is tried.
    if (fs::is_directory(beside / "Scenes", ec)) {
        const fs::path real = fs::weakly_canonical(beside, ec);
        return ec ? beside : real;
    }
    if (installed.empty()) return beside;
    // With the executable at /usr/bin/game and "share/game/content" this gives
    // /usr/share/game/content.
    return exe.parent_path().parent_path() / installed;
}

} // namespace engine
