#pragma once
// The saved settings: integers and floats under text keys in one SQLite file, settings.db.
// An absent key reads 0. Every write is committed before the call returns. A file that cannot
// be opened or is damaged is kept aside as a copy and replaced by a fresh store.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SettingsStore {
public:
    using Value = std::variant<int, float>;

    // An in-memory store (tests, or when no file can be had).
    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens (or creates) dir/settings.db. Problems met on the way are in notices().
    static std::unique_ptr<SettingsStore> open(const std::filesystem::path& dir);

    int getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    bool hasKey(std::string_view key) const;
    const std::map<std::string, Value, std::less<>>& all() const { return values_; }

    // What happened to the file: damaged and replaced, unwritable, a failed write.
    const std::vector<std::string>& notices() const { return notices_; }
    const std::filesystem::path& file() const { return file_; }
    bool persistent() const { return db_ != nullptr; }

    // The open SQLite file, for tables of the game's own kept beside the settings; nullptr
    // while the store lives in memory. Ask again at each use rather than keeping it.
    sqlite3* database() const { return db_; }
    // One T per store, made from the store on first use and living as long as it: a table of
    // the game's own keeps its rows here, so they last as long as the settings do.
    template <class T>
    T& attached() {
        std::shared_ptr<void>& slot = attached_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>(*this);
        return *static_cast<T*>(slot.get());
    }

private:
    bool openFile(const std::filesystem::path& file, std::string& error);
    bool loadAll(std::string& error);
    void write(std::string_view key, const Value& v);
    void closeDb();

    std::map<std::string, Value, std::less<>> values_;
    std::vector<std::string> notices_;
    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    bool writeFailureReported_ = false;
    std::map<std::type_index, std::shared_ptr<void>> attached_;
};

} // namespace engine
