#pragma once
// Disk trouble on demand for the settings store: a file system wrapper that SQLite uses in
// place of its own while a SqliteFaults lives, failing the way a full disk or a read-only
// folder fails.
#include <string>

namespace testing_support {

class SqliteFaults {
public:
    enum class Fault {
        None,
        // Every write and every growth of a file fails as on a full disk (SQLITE_FULL); the
        // shared-memory index cannot be made either.
        FullDisk,
        // Nothing new can be made in the folder and existing files open read-only.
        ReadOnlyFolder,
    };

    SqliteFaults();
    ~SqliteFaults();
    SqliteFaults(const SqliteFaults&) = delete;
    SqliteFaults& operator=(const SqliteFaults&) = delete;

    void set(Fault f);
    // How many operations the fault has refused so far.
    int refused() const;
};

} // namespace testing_support
