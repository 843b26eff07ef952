#pragma once
// The saved settings: integers and floats under text keys in one SQLite file, settings.db.
// An absent key reads 0. Every write is committed before the call returns; writes made inside
// a Batch are committed together when the batch ends, so a change of several keys (a purchase:
// the bike and the coins) lands whole or not at all.
//
// Only a file that SQLite finds damaged (or not a database at all) is kept aside as a copy and
// replaced by a fresh store. A file that cannot be written for another reason (a full disk, a
// lock held by another process, a read-only folder) is left as it is: its values are loaded
// read-only where they can be, the game goes on in memory, and the problem is in notices().
#include <filesystem>
#include <map>
#include <memory>
#include <set>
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

    // Writes made while a Batch lives are saved in one transaction when the last one ends.
    // Batches nest; only the outermost commits.
    class Batch {
    public:
        explicit Batch(SettingsStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SettingsStore& store_;
    };

    // What happened to the file: damaged and replaced, kept but unwritable, a failed write.
    const std::vector<std::string>& notices() const { return notices_; }
    const std::filesystem::path& file() const { return file_; }
    // True while changes reach the file.
    bool persistent() const { return db_ != nullptr; }
    // True when every change so far is in the file.
    bool saved() const { return db_ != nullptr && dirty_.empty(); }
    // How many saves (transactions) have reached the file since it was opened.
    int commits() const { return commits_; }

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
    int openFile(const std::filesystem::path& file, std::string& error);
    int openReadOnly(const std::filesystem::path& file, bool locked, std::string& error);
    int loadAll(std::string& error);
    void write(std::string_view key, const Value& v);
    void flush();
    void closeDb();
    void notice(std::string message);

    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> dirty_; // changed in memory, not yet in the file
    std::vector<std::string> notices_;
    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    int batchDepth_ = 0;
    int commits_ = 0;
    bool failing_ = false; // the last save failed
    std::map<std::type_index, std::shared_ptr<void>> attached_;
};

} // namespace engine
