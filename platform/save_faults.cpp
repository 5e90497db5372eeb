// save_faults.cpp - the fault counters and the SQLite VFS that consults them.
//
// The VFS "pelmora-faults" forwards everything to the VFS that was the default when it was
// installed; before each xWrite, xSync and xDelete it asks SaveFaults whether to fail. A
// failed write reports a full disk (SQLITE_FULL), as a real one does.
#include "platform/save_faults.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace pelmora {
namespace {

// One slot for each SaveOp value. Index uses the enum value as a subscript without a range check,
// so a new kind of operation needs a larger kOps.
constexpr int kOps = 3;
// Atomic, so operations counted on different threads get different numbers.
std::atomic<int> gCount[kOps];
std::atomic<int> gFailAt[kOps];  // 0: never
std::atomic<bool> gSticky[kOps];
// Counts faults over all kinds together, unlike the arrays above.
std::atomic<int> gInjected{0};

int Index(SaveOp op) {
    return static_cast<int>(op);
}

// ---- the VFS ----------------------------------------------------------------------------

sqlite3_vfs* gReal = nullptr;
// SQLite keeps the pointer it is given at registration, hence the static storage.
sqlite3_vfs gVfs;

// What SQLite holds as its file handle. `base` must stay the first member, because SQLite passes a
// sqlite3_file pointer and Real casts it back to the whole struct.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;  // the wrapped VFS's file, allocated right after this struct
};

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<FaultFile*>(f)->real;
}

int FileClose(sqlite3_file* f) {
    sqlite3_file* real = Real(f);
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int FileRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
}
// The fault is decided before the real call, so a failed write leaves the wrapped file untouched.
int FileWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    if (SaveFaults::ShouldFail(SaveOp::Write)) return SQLITE_FULL;
    return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
}
int FileTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int FileSync(sqlite3_file* f, int flags) {
    if (SaveFaults::ShouldFail(SaveOp::Sync)) return SQLITE_IOERR_FSYNC;
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int FileLock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xLock(Real(f), level);
}
int FileUnlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int FileCheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int FileSectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int FileDeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
// The four shared-memory methods serve SQLite's write-ahead log and are reachable only through the
// version 2 and 3 tables.
int FileShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int FileShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void FileShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int FileShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
int FileFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
int FileUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
}

// One method table per version the wrapped file offers, so SQLite never calls a method the
// real file lacks.
sqlite3_io_methods MakeMethods(int version) {
    // Value-initialised, so the methods that `version` does not cover stay null.
    sqlite3_io_methods m{};
    m.iVersion = version;
    m.xClose = FileClose;
    m.xRead = FileRead;
    m.xWrite = FileWrite;
    m.xTruncate = FileTruncate;
    m.xSync = FileSync;
    m.xFileSize = FileSize;
    m.xLock = FileLock;
    m.xUnlock = FileUnlock;
    m.xCheckReservedLock = FileCheckReservedLock;
    m.xFileControl = FileControl;
    m.xSectorSize = FileSectorSize;
    m.xDeviceCharacteristics = FileDeviceCharacteristics;
    if (version >= 2) {
        m.xShmMap = FileShmMap;
        m.xShmLock = FileShmLock;
        m.xShmBarrier = FileShmBarrier;
        m.xShmUnmap = FileShmUnmap;
    }
    if (version >= 3) {
        m.xFetch = FileFetch;
        m.xUnfetch = FileUnfetch;
    }
    return m;
}
sqlite3_io_methods gMethods[3] = {MakeMethods(1), MakeMethods(2), MakeMethods(3)};

// SQLite allocates szOsFile bytes for `file`. InstallSqliteVfs sets that to the size of this
// wrapper plus the real VFS's own file, which is why the real file can live at wrapper + 1.
int VfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* wrapper = reinterpret_cast<FaultFile*>(file);
    wrapper->base.pMethods = nullptr;
    wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
    // Cleared first, so the test after xOpen shows whether the real VFS set its methods.
    wrapper->real->pMethods = nullptr;
    int rc = gReal->xOpen(gReal, name, wrapper->real, flags, outFlags);
    // SQLite closes a file whose pMethods is set even when the open failed, so the wrapper follows
    // the real file's pMethods and not the result code.
    if (wrapper->real->pMethods) {
        int version = wrapper->real->pMethods->iVersion;
        // Version 2 picks gMethods[1]; 1 or less picks the first table, 3 or more the last.
        wrapper->base.pMethods = &gMethods[version >= 3 ? 2 : version <= 1 ? 0 : 1];
    }
    return rc;
}
// A refused delete leaves the file in place. For a rollback journal this means the transaction can
// still be rolled back.
int VfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
    if (SaveFaults::ShouldFail(SaveOp::Rename)) return SQLITE_IOERR_DELETE;
    return gReal->xDelete(gReal, name, syncDir);
}
// Like the forwards below, this passes gReal and not its own first argument, as a VFS method
// expects the sqlite3_vfs it belongs to.
int VfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return gReal->xAccess(gReal, name, flags, out);
}
int VfsFullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return gReal->xFullPathname(gReal, name, size, out);
}
void* VfsDlOpen(sqlite3_vfs*, const char* name) {
    return gReal->xDlOpen(gReal, name);
}
void VfsDlError(sqlite3_vfs*, int size, char* out) {
    gReal->xDlError(gReal, size, out);
}
void (*VfsDlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) {
    return gReal->xDlSym(gReal, handle, symbol);
}
void VfsDlClose(sqlite3_vfs*, void* handle) {
    gReal->xDlClose(gReal, handle);
}
int VfsRandomness(sqlite3_vfs*, int size, char* out) {
    return gReal->xRandomness(gReal, size, out);
}
int VfsSleep(sqlite3_vfs*, int micros) {
    return gReal->xSleep(gReal, micros);
}
int VfsCurrentTime(sqlite3_vfs*, double* out) {
    return gReal->xCurrentTime(gReal, out);
}
int VfsGetLastError(sqlite3_vfs*, int size, char* out) {
    return gReal->xGetLastError ? gReal->xGetLastError(gReal, size, out) : 0;
}
int VfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return gReal->xCurrentTimeInt64(gReal, out);
}

}  // namespace

void SaveFaults::InstallSqliteVfs() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Has SQLite register its built-in VFSes, so there is a default to find.
        sqlite3_initialize();
        // Must come before the registration below; after it the default would be gVfs itself, and
        // each forward would call itself without end.
        gReal = sqlite3_vfs_find(nullptr);
        if (!gReal) return;
        gVfs = sqlite3_vfs{};
        gVfs.iVersion = 2;
        gVfs.szOsFile = int(sizeof(FaultFile)) + gReal->szOsFile;
        gVfs.mxPathname = gReal->mxPathname;
        gVfs.zName = "pelmora-faults";
        gVfs.xOpen = VfsOpen;
        gVfs.xDelete = VfsDelete;
        gVfs.xAccess = VfsAccess;
        gVfs.xFullPathname = VfsFullPathname;
        gVfs.xDlOpen = VfsDlOpen;
        gVfs.xDlError = VfsDlError;
        gVfs.xDlSym = VfsDlSym;
        gVfs.xDlClose = VfsDlClose;
        gVfs.xRandomness = VfsRandomness;
        gVfs.xSleep = VfsSleep;
        gVfs.xCurrentTime = VfsCurrentTime;
        gVfs.xGetLastError = VfsGetLastError;
        // xCurrentTimeInt64 exists from VFS version 2 on. Over an older VFS the wrapper declares
        // itself version 1, and SQLite then keeps to xCurrentTime.
        gVfs.xCurrentTimeInt64 = gReal->iVersion >= 2 ? VfsCurrentTimeInt64 : nullptr;
        if (!gVfs.xCurrentTimeInt64) gVfs.iVersion = 1;
        sqlite3_vfs_register(&gVfs, 1);
    });
}

// Clear comes first and resets every kind, so at most one kind is armed at a time.
void SaveFaults::FailAt(SaveOp op, int nth, bool sticky) {
    Clear();
    gFailAt[Index(op)] = nth;
    gSticky[Index(op)] = sticky;
}

void SaveFaults::Clear() {
    for (int i = 0; i < kOps; ++i) {
        gCount[i] = 0;
        gFailAt[i] = 0;
        gSticky[i] = false;
    }
    gInjected = 0;
}

int SaveFaults::Count(SaveOp op) {
    return gCount[Index(op)];
}

int SaveFaults::Injected() {
    return gInjected;
}

// The count goes up whether or not a fault is armed. With FailAt(Write, 3) the writes numbered 1
// and 2 pass, 3 fails and 4 passes; with sticky, 4 and later fail too. Since ++ on the atomic
// returns the new value, a one-time fault goes to a single caller.
bool SaveFaults::ShouldFail(SaveOp op) {
    int i = Index(op);
    int n = ++gCount[i];
    int at = gFailAt[i];
    bool fail = at > 0 && (n == at || (gSticky[i] && n > at));
    if (fail) ++gInjected;
    return fail;
}

// "write:3+" splits into the kind "write" and the number "3+"; the plus sets sticky and is
// removed, leaving 3. An unknown kind or a missing colon leaves the number empty, so these cases
// share the error path below. A refused text changes neither the VFS nor the armed plan.
bool SaveFaults::Configure(std::string_view spec, std::string* error) {
    auto colon = spec.find(':');
    std::string_view kind = spec.substr(0, colon);
    SaveOp op = SaveOp::Write;
    if (kind == "write")
        op = SaveOp::Write;
    else if (kind == "sync")
        op = SaveOp::Sync;
    else if (kind == "rename")
        op = SaveOp::Rename;
    else
        colon = std::string_view::npos;
    std::string number(colon == std::string_view::npos ? "" : spec.substr(colon + 1));
    bool sticky = !number.empty() && number.back() == '+';
    if (sticky) number.pop_back();
    char* end = nullptr;
    long nth = number.empty() ? 0 : std::strtol(number.c_str(), &end, 10);
    // The empty test has to come first, since `end` is still null then. strtol clamps a number too
    // big for long, so the upper bound refuses it, and what passes fits an int.
    if (number.empty() || *end != '\0' || nth < 1 || nth > 1000000000) {
        if (error)
            *error =
                "save fault expects write:N, sync:N or rename:N (N >= 1, '+' for every "
                "later one too), got '" +
                std::string(spec) + "'";
        return false;
    }
    InstallSqliteVfs();
    FailAt(op, int(nth), sticky);
    return true;
}

}  // namespace pelmora
