/*
 * Simulates a full disk by putting a wrapper in front of SQLite's default VFS. Creating a
 * FullDiskVfs registers the wrapper as the default, so databases opened afterwards go through
 * xOpen, which pairs each file with a real one and routes its calls through kMethods. All calls
 * are forwarded except memory mapping, which is declined, and writes, which xWrite counts and can
 * refuse. Connections must be closed before the object is destroyed, because xOpen depends on
 * state.real.
 */
#include "support/engine/full_disk_vfs.hpp"

#include <sqlite3.h>

#include <cstring>
#include <stdexcept>

namespace qm::test {
namespace {

// Kept at file scope because SQLite calls plain functions. A negative allowed means no limit, and
// zero refuses every write; writes counts those passed on, over all files together.
struct State {
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
    int allowed = -1;
    int writes = 0;
};
State state;

// Our file: SQLite's handle first, the real file right behind it in the same allocation.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* realOf(sqlite3_file* f) {
    // The cast is valid because base is the first member of File.
    return reinterpret_cast<File*>(f)->real;
}

int xClose(sqlite3_file* f) {
    sqlite3_file* r = realOf(f);
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    return realOf(f)->pMethods->xRead(realOf(f), buf, n, off);
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    // After failAfter(2), two writes pass as allowed goes from 2 to 0, and the third and later
    // ones get SQLITE_FULL until failAfter is called again.
    if (state.allowed == 0) return SQLITE_FULL;
    if (state.allowed > 0) --state.allowed;
    ++state.writes;
    return realOf(f)->pMethods->xWrite(realOf(f), buf, n, off);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int xSync(sqlite3_file* f, int flags) {
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int xLock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int xUnlock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) {
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int xSectorSize(sqlite3_file* f) {
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int xDeviceCharacteristics(sqlite3_file* f) {
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f) {
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}
int xShmUnmap(sqlite3_file* f, int deleteFlag) {
    return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
}
// No memory-mapped reads: every page goes through xRead, and writes through xWrite.
int xFetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    // A null pointer with SQLITE_OK tells SQLite to fall back on xRead.
    return SQLITE_OK;
}
int xUnfetch(sqlite3_file*, sqlite3_int64, void*) {
    return SQLITE_OK;
}

// Entries are matched by position. Version 3 is the one that includes the two fetch methods at the
// end.
const sqlite3_io_methods kMethods = {
    3,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    xFetch,
    xUnfetch,
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    // Zeroed so that pMethods is null if the real open fails before setting it.
    std::memset(file->real, 0, static_cast<size_t>(state.real->szOsFile));
    const int rc = state.real->xOpen(state.real, name, file->real, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open, so this mirrors the
    // real file.
    file->base.pMethods = file->real->pMethods ? &kMethods : nullptr;
    return rc;
}

}  // namespace

FullDiskVfs::FullDiskVfs() {
    if (state.real) throw std::logic_error("one FullDiskVfs at a time");
    state.real = sqlite3_vfs_find(nullptr);
    // The copy keeps the real VFS's other functions, such as delete and access.
    state.vfs = *state.real;
    state.vfs.zName = "quillmere-full-disk";
    // SQLite allocates this many bytes for each file, so it must cover both the wrapper and the
    // real file behind it.
    state.vfs.szOsFile = static_cast<int>(sizeof(File)) + state.real->szOsFile;
    state.vfs.xOpen = xOpen;
    state.vfs.pNext = nullptr;
    state.allowed = -1;
    state.writes = 0;
    sqlite3_vfs_register(&state.vfs, 1);
}

FullDiskVfs::~FullDiskVfs() {
    sqlite3_vfs_unregister(&state.vfs);
    // Registering it again makes the real VFS the default once more.
    sqlite3_vfs_register(state.real, 1);
    state.real = nullptr;
}

void FullDiskVfs::failAfter(int allowed) {
    // The limit counts from this call, whatever was written before.
    state.allowed = allowed;
}

int FullDiskVfs::writes() const {
    return state.writes;
}

}  // namespace qm::test
