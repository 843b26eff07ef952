/*
 * Puts a layer between SQLite and its default file system interface (VFS), so that a test can
 * bring about a full disk or a read-only folder on demand. The constructor registers the layer as
 * the default, and connections opened from then on reach vOpen, which opens the real file behind a
 * ShimFile and gives SQLite this layer's methods. Calls are passed on to the real file unless the
 * current fault refuses them; a refusal returns an SQLite error and is counted. The fault and the
 * count are globals, so only one SqliteFaults may be alive at a time.
 */
#include "SqliteFaults.h"

#include <atomic>
#include <cstring>
#include <filesystem>

#include <sqlite3.h>

namespace testing_support {

namespace {

using Fault = SqliteFaults::Fault;

// Read afresh on every call, so a change also affects files that are already open. Atomic, so it
// may be set while another thread uses a connection.
std::atomic<Fault> g_fault{Fault::None};
std::atomic<int> g_refused{0};
sqlite3_vfs* g_real = nullptr;
// SQLite keeps the pointer it is given at registration, so this has to outlive the constructor.
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;

struct ShimFile {
    // Must stay the first member: SQLite passes back a pointer to it, and the casts to ShimFile
    // rely on both having the same address.
    sqlite3_file base;
    sqlite3_file* real;
    char path[512];
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

// Refusals go through here so that a test can assert that its fault was really met.
int refuse(int rc) {
    g_refused.fetch_add(1);
    return rc;
}

int xClose(sqlite3_file* f) {
    // A real file without methods has nothing to close. The memory belongs to SQLite and is not
    // freed here.
    int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
    return rc;
}
int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); }
int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    // Refused before anything reaches the disk, so the file keeps its old bytes.
    if (g_fault == Fault::FullDisk) return refuse(SQLITE_FULL);
    if (g_fault == Fault::ReadOnlyFolder) return refuse(SQLITE_READONLY);
    return real(f)->pMethods->xWrite(real(f), b, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 s) {
    if (g_fault == Fault::FullDisk) return refuse(SQLITE_FULL);
    return real(f)->pMethods->xTruncate(real(f), s);
}
int xSync(sqlite3_file* f, int fl) { return real(f)->pMethods->xSync(real(f), fl); }
int xFileSize(sqlite3_file* f, sqlite3_int64* s) { return real(f)->pMethods->xFileSize(real(f), s); }
// Locks are taken on the real file, so connections through this layer still shut each other out.
int xLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int xUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int xCheckReservedLock(sqlite3_file* f, int* r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); }
int xFileControl(sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); }
int xSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int pg, int sz, int extend, void volatile** p) {
    // SQLite asks for the index through the database file and never opens it by name, so its name
    // is built here: settings.db gives settings.db-shm.
    const std::string shm = std::string(reinterpret_cast<ShimFile*>(f)->path) + "-shm";
    std::error_code ec;
    // The index file is made and grown by writing to it: a full disk refuses that, and a
    // read-only folder refuses to make it.
    if (g_fault == Fault::FullDisk) return refuse(SQLITE_IOERR_SHMSIZE);
    if (g_fault == Fault::ReadOnlyFolder && !std::filesystem::exists(shm, ec)) return refuse(SQLITE_CANTOPEN);
    return real(f)->pMethods->xShmMap(real(f), pg, sz, extend, p);
}
int xShmLock(sqlite3_file* f, int o, int n, int fl) { return real(f)->pMethods->xShmLock(real(f), o, n, fl); }
void xShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); }
int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return real(f)->pMethods->xFetch(real(f), o, n, p); }
int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); }

int vOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* shim = reinterpret_cast<ShimFile*>(f);
    // The real file's own structure sits right behind the shim, in the extra room that szOsFile
    // asks for.
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    shim->path[0] = 0;
    // SQLite passes no name for temporary files, and then the path stays empty. strncpy adds no
    // terminator when it cuts a long name, hence the line after it.
    if (name) std::strncpy(shim->path, name, sizeof shim->path - 1);
    shim->path[sizeof shim->path - 1] = 0;
    // Tells SQLite that there is nothing to close if the open fails.
    f->pMethods = nullptr;
    if (g_fault == Fault::ReadOnlyFolder && name) {
        std::error_code ec;
        // A read-only folder takes no new files, but one that exists can still be opened, for
        // reading only. The create flag goes too, as it is valid only together with read-write.
        if (!std::filesystem::exists(name, ec)) return refuse(SQLITE_CANTOPEN);
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    const int rc = g_real->xOpen(g_real, name, shim->real, flags, outFlags);
    if (rc == SQLITE_OK) f->pMethods = &g_methods;
    return rc;
}
int vDelete(sqlite3_vfs*, const char* name, int sync) {
    // A full disk does not stop a deletion, so only the read-only folder refuses it.
    if (g_fault == Fault::ReadOnlyFolder) return refuse(SQLITE_IOERR_DELETE);
    return g_real->xDelete(g_real, name, sync);
}
int vAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    const int rc = g_real->xAccess(g_real, name, flags, out);
    // Only the question about write access is answered differently; whether a file exists is still
    // told truthfully. This does not count as a refusal.
    if (rc == SQLITE_OK && g_fault == Fault::ReadOnlyFolder && flags == SQLITE_ACCESS_READWRITE) *out = 0;
    return rc;
}
int vFullPathname(sqlite3_vfs*, const char* n, int o, char* out) { return g_real->xFullPathname(g_real, n, o, out); }
void* vDlOpen(sqlite3_vfs*, const char* n) { return g_real->xDlOpen(g_real, n); }
void vDlError(sqlite3_vfs*, int n, char* m) { g_real->xDlError(g_real, n, m); }
void (*vDlSym(sqlite3_vfs*, void* h, const char* s))(void) { return g_real->xDlSym(g_real, h, s); }
void vDlClose(sqlite3_vfs*, void* h) { g_real->xDlClose(g_real, h); }
int vRandomness(sqlite3_vfs*, int n, char* o) { return g_real->xRandomness(g_real, n, o); }
int vSleep(sqlite3_vfs*, int us) { return g_real->xSleep(g_real, us); }
int vCurrentTime(sqlite3_vfs*, double* t) { return g_real->xCurrentTime(g_real, t); }
int vGetLastError(sqlite3_vfs*, int n, char* m) { return g_real->xGetLastError ? g_real->xGetLastError(g_real, n, m) : 0; }
int vCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return g_real->xCurrentTimeInt64(g_real, t); }

} // namespace

SqliteFaults::SqliteFaults() {
    // Must come before the registration below, after which the default would be this layer itself.
    g_real = sqlite3_vfs_find(nullptr);
    // Version 3 tells SQLite that the shared-memory and fetch methods are present. The entries are
    // matched by position, so their order must follow the struct.
    g_methods = sqlite3_io_methods{3,          xClose,      xRead,      xWrite,        xTruncate,
                                   xSync,      xFileSize,   xLock,      xUnlock,       xCheckReservedLock,
                                   xFileControl, xSectorSize, xDeviceCharacteristics, xShmMap, xShmLock,
                                   xShmBarrier, xShmUnmap,  xFetch,     xUnfetch};
    std::memset(&g_vfs, 0, sizeof g_vfs);
    // Version 2 adds xCurrentTimeInt64, the last method filled in below.
    g_vfs.iVersion = 2;
    // SQLite reserves this many bytes per open file: the shim plus what the real layer needs.
    g_vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "pedalrush-faults";
    g_vfs.xOpen = vOpen;
    g_vfs.xDelete = vDelete;
    g_vfs.xAccess = vAccess;
    g_vfs.xFullPathname = vFullPathname;
    g_vfs.xDlOpen = vDlOpen;
    g_vfs.xDlError = vDlError;
    g_vfs.xDlSym = vDlSym;
    g_vfs.xDlClose = vDlClose;
    g_vfs.xRandomness = vRandomness;
    g_vfs.xSleep = vSleep;
    g_vfs.xCurrentTime = vCurrentTime;
    g_vfs.xGetLastError = vGetLastError;
    g_vfs.xCurrentTimeInt64 = vCurrentTimeInt64;
    g_fault = Fault::None;
    g_refused = 0;
    // The 1 makes this the default, so code that names no VFS goes through it unchanged.
    sqlite3_vfs_register(&g_vfs, 1);
}

SqliteFaults::~SqliteFaults() {
    g_fault = Fault::None;
    sqlite3_vfs_unregister(&g_vfs);
    // Registering it again with 1 makes the former default the default once more.
    sqlite3_vfs_register(g_real, 1);
}

// The count is left alone, so refused() adds up across all faults set on this object.
void SqliteFaults::set(Fault f) { g_fault = f; }
int SqliteFaults::refused() const { return g_refused.load(); }

} // namespace testing_support
