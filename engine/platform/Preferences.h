#pragma once
// The desktop player's preferences (window, volumes, graphics level, key bindings): one small
// JSON object in `preferences.json` in the user's config folder, apart from the saved game.
// Every change is written at once (to a scratch file, then renamed over the old one). A file
// that is not a JSON object is kept aside as `preferences.json.damaged-<unix time>`, reported,
// and the defaults are used; a value of the wrong type reads as its default.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class Preferences {
public:
    // In memory only (tests, or when no folder can be had).
    Preferences() = default;
    // Reads (or starts) dir/preferences.json; problems met on the way are in notices().
    static std::unique_ptr<Preferences> open(const std::filesystem::path& dir);

    int getInt(const std::string& key, int fallback) const;
    float getFloat(const std::string& key, float fallback) const;
    bool getBool(const std::string& key, bool fallback) const;
    std::string getString(const std::string& key, const std::string& fallback) const;
    // The raw value, null when absent.
    const nlohmann::json& get(const std::string& key) const;

    void set(const std::string& key, nlohmann::json value);
    void remove(const std::string& key);

    const nlohmann::json& values() const { return values_; }
    const std::vector<std::string>& notices() const { return notices_; }
    const std::filesystem::path& file() const { return file_; }
    // The folder the file lives in (empty in memory): the user's controller mappings sit beside it.
    std::filesystem::path folder() const { return file_.empty() ? std::filesystem::path() : file_.parent_path(); }

private:
    void save();

    nlohmann::json values_ = nlohmann::json::object();
    std::vector<std::string> notices_;
    std::filesystem::path file_;
    bool failedWrite_ = false;
};

} // namespace engine
