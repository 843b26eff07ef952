#pragma once
// The content folders: the game's own, with overlay folders laid over it (later ones win).
// Paths are relative ("Resources/Menus/PauseMenu.json") and never leave a content root.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class ContentStore {
public:
    void setBase(std::filesystem::path dir);
    void addOverlay(std::filesystem::path dir);
    const std::vector<std::filesystem::path>& roots() const { return roots_; }

    // The file that serves a relative path, or nothing (unsafe paths never resolve).
    std::optional<std::filesystem::path> resolve(std::string_view relPath) const;
    bool exists(std::string_view relPath) const { return resolve(relPath).has_value(); }
    // Parsed and cached; throws ContentError on a file that is not JSON. A big file (a
    // course's template, a mesh) is cached only while someone holds its document: parsed, it
    // takes about ten times its size, and what is built from it is kept instead.
    std::shared_ptr<const nlohmann::json> json(std::string_view relPath);
    static constexpr size_t kKeptParsedUpTo = 100 * 1024; // bytes of text
    // The same, for readers that report rather than throw: null with `problem` set to the
    // ContentError's text for a broken file, or to `ifMissing` for a file that is not there.
    std::shared_ptr<const nlohmann::json> json(std::string_view relPath, std::string& problem, std::string_view ifMissing);
    std::optional<std::vector<unsigned char>> bytes(std::string_view relPath) const;
    // Every relative path under `dir` with the extension, across all roots, sorted.
    std::vector<std::string> list(std::string_view dir, std::string_view extension) const;

    static bool isSafeRelative(std::string_view relPath);
    // The content folder that ships with the program: "content" beside the executable (in a
    // build folder, a link to the source tree's, read at the place it leads to), else
    // `installed` below the installation prefix (the executable's folder's parent), as in
    // "share/<program>/content". When neither is there, the place it should have been, so
    // that the complaint says where it looked.
    static std::filesystem::path defaultBase(const std::filesystem::path& installed = {});

private:
    std::vector<std::filesystem::path> roots_; // base first
    std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> cache_;
    std::map<std::string, std::weak_ptr<const nlohmann::json>, std::less<>> bigCache_;
};

} // namespace engine
