/*
 * Keeps the whole JSON object in memory and answers the typed getters from it, while set() and
 * remove() change it and have save() write it out in full. open() decides whether there is a file
 * at all: with an empty path save() returns at once and changes live only in memory. Parse and
 * write problems are not thrown but queued in notices_.
 */
#include "engine/platform/Preferences.h"

#include "engine/platform/BrowserSaves.h"

#include <chrono>
#include <fstream>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

std::unique_ptr<Preferences> Preferences::open(const fs::path& dir) {
    auto prefs = std::make_unique<Preferences>();
    if (dir.empty()) return prefs;
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Set before the existence check, so a first run with no file still knows where save() must
    // write.
    prefs->file_ = dir / "preferences.json";
    if (!fs::exists(prefs->file_, ec)) return prefs;
    std::ifstream in(prefs->file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string problem;
    try {
        nlohmann::json j = nlohmann::json::parse(text.str());
        // Valid JSON of another kind, such as a bare array, is refused because lookups by key need
        // an object; values_ then stays empty.
        if (j.is_object()) prefs->values_ = std::move(j);
        else problem = "it holds a " + std::string(j.type_name()) + ", not an object";
    } catch (const nlohmann::json::parse_error& e) {
        problem = e.what();
    }
    if (problem.empty()) return prefs;
    const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
    fs::path aside = prefs->file_;
    aside += ".damaged-" + std::to_string(stamp);
    fs::rename(prefs->file_, aside, ec);
    prefs->notices_.push_back("the preferences file " + prefs->file_.string() + " could not be read (" + problem +
                              "); kept it as " + aside.string() + " and went back to the defaults");
    return prefs;
}

const nlohmann::json& Preferences::get(const std::string& key) const {
    static const nlohmann::json none;
    auto it = values_.find(key);
    // The shared null is neither number, boolean nor string, so an absent key ends at the fallback
    // in each typed getter.
    return it == values_.end() ? none : *it;
}

int Preferences::getInt(const std::string& key, int fallback) const {
    const nlohmann::json& v = get(key);
    // A fractional number is cut towards zero: 2.7 reads as 2.
    return v.is_number_integer() ? v.get<int>() : v.is_number() ? static_cast<int>(v.get<double>()) : fallback;
}

float Preferences::getFloat(const std::string& key, float fallback) const {
    const nlohmann::json& v = get(key);
    return v.is_number() ? v.get<float>() : fallback;
}

bool Preferences::getBool(const std::string& key, bool fallback) const {
    const nlohmann::json& v = get(key);
    return v.is_boolean() ? v.get<bool>() : fallback;
}

std::string Preferences::getString(const std::string& key, const std::string& fallback) const {
    const nlohmann::json& v = get(key);
    return v.is_string() ? v.get<std::string>() : fallback;
}

void Preferences::set(const std::string& key, nlohmann::json value) {
    if (auto it = values_.find(key); it != values_.end() && *it == value) return;
    values_[key] = std::move(value);
    save();
}

void Preferences::remove(const std::string& key) {
    if (values_.erase(key)) save();
}

void Preferences::save() {
    if (file_.empty()) return;
    fs::path scratch = file_;
    scratch += ".new";
    std::error_code ec;
    {
        std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
        out << values_.dump(2) << '\n';
        if (!out) ec = std::make_error_code(std::errc::io_error);
    }
    // The block above has closed the stream by now. After a failed write the rename is skipped, so
    // the old file stays untouched.
    if (!ec) fs::rename(scratch, file_, ec);
    if (!ec) keepSaves();
    // Only the first failure is reported, though later changes still try to write.
    if (ec && !failedWrite_) {
        failedWrite_ = true;
        notices_.push_back("the preferences file " + file_.string() + " cannot be written (" + ec.message() +
                           "); changes last until the game closes");
    }
}

} // namespace engine
