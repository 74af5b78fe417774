/*
 * Wraps SQLite's default VFS in one that forwards to it and can make a chosen write transaction
 * fail. Install must run before the database is opened; Open then places a ShimFile in front of
 * each real file. After Arm, ShmLock follows the WAL write lock to find where a transaction starts
 * and ends and strikes there for Before and After, while Write strikes for During. A lasting fault
 * is then answered by Write, Sync and Truncate through the shared State until Clear.
 */
#include "FaultVfs.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace durability {
namespace {

// The fault, once armed. The game writes settings from its frame loop only,
// so plain values do; atomics keep a checker thread (if a test adds one) honest.
struct State {
    std::atomic<bool> armed{false};
    std::atomic<bool> struck{false};
    std::atomic<bool> lasting{false};  // DiskFull or WriteError in force
    Fault fault = Fault::Kill;
    Moment moment = Moment::Before;
    // Set when the write lock is taken while armed. It keeps During and After from striking a
    // transaction that was already running when Arm was called.
    bool inArmedTransaction = false;
    std::atomic<int> refused{0};
    // Counts releases of the write lock, rollbacks as well as commits. Arm does not reset it, so
    // compare a value read before with one read after.
    std::atomic<std::uint64_t> transactionsEnded{0};
    std::string mainDb;  // path of the main database, for ReadOnly
};

State& S() {
    static State state;
    return state;
}

// Null until Install has run, which is also how Install knows a second call.
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;

// A file of ours: the real VFS's file follows it in the same allocation.
struct ShimFile {
    // Must stay the first member: SQLite hands back a pointer to it, and Shim and Real cast that
    // pointer to the whole ShimFile.
    sqlite3_file base;
    sqlite3_file* real;
    bool faultable;  // the main database, its WAL or rollback journal
    bool wal;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }
ShimFile* Shim(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f); }

void MakeReadOnly() {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string path = S().mainDb + suffix;
        struct stat st {};
        // Clears the three write bits and leaves the rest, so 0644 becomes 0444. A file that does
        // not exist fails stat and is skipped.
        if (::stat(path.c_str(), &st) == 0) ::chmod(path.c_str(), st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
    }
}

// The armed fault strikes now.
void Strike() {
    State& s = S();
    // Disarmed first, so each Arm strikes at most once; what goes on afterwards depends on lasting
    // alone.
    s.armed = false;
    s.struck = true;
    switch (s.fault) {
        case Fault::Kill:
            ::kill(::getpid(), SIGKILL);
            ::pause();
            break;
        case Fault::DiskFull:
        case Fault::WriteError:
            s.lasting = true;
            break;
        case Fault::ReadOnly:
            MakeReadOnly();
            break;
    }
}

// What a write or sync of a faultable file answers while a fault lasts.
int LastingCode(bool sync) {
    if (!S().lasting) return SQLITE_OK;
    ++S().refused;
    // A full disk refuses new data but not a flush: SQLITE_OK sends Sync on to the real xSync. An
    // I/O error fails both, each with its own code.
    if (S().fault == Fault::DiskFull) return sync ? SQLITE_OK : SQLITE_FULL;
    return sync ? SQLITE_IOERR_FSYNC : SQLITE_IOERR_WRITE;
}

// --- io methods ---------------------------------------------------------------

int Close(sqlite3_file* f) {
    // The real file has methods only if its open set them; without them there is nothing to close.
    const int rc = Real(f)->pMethods ? Real(f)->pMethods->xClose(Real(f)) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
int Read(sqlite3_file* f, void* buf, int amt, sqlite3_int64 ofst) { return Real(f)->pMethods->xRead(Real(f), buf, amt, ofst); }

int Write(sqlite3_file* f, const void* buf, int amt, sqlite3_int64 ofst) {
    ShimFile* file = Shim(f);
    State& s = S();
    // SQLite writes a WAL frame's 24-byte header and its page separately, and its smallest page is
    // 512 bytes, so the size test passes over the headers and picks a page. With 4096-byte pages,
    // 2048 bytes are written before the strike.
    if (file->faultable && file->wal && s.armed && s.inArmedTransaction && s.moment == Moment::During &&
        amt >= 512) {
        // The first page of the transaction: half reaches the disk.
        file->real->pMethods->xWrite(file->real, buf, amt / 2, ofst);
        Strike();
        if (s.lasting) {
            ++s.refused;
            return s.fault == Fault::DiskFull ? SQLITE_FULL : SQLITE_IOERR_WRITE;
        }
        // Reached after ReadOnly: the handle is already open and can still write, so the second
        // half follows at ofst + amt / 2 and the page is whole.
        return file->real->pMethods->xWrite(file->real, static_cast<const char*>(buf) + amt / 2, amt - amt / 2,
                                             ofst + amt / 2);
    }
    if (file->faultable)
        if (const int rc = LastingCode(false); rc != SQLITE_OK) return rc;
    return file->real->pMethods->xWrite(file->real, buf, amt, ofst);
}

int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    // Cutting a file needs no new space, so a full disk lets it through and only an I/O error
    // refuses it.
    if (Shim(f)->faultable && S().lasting && S().fault == Fault::WriteError) {
        ++S().refused;
        return SQLITE_IOERR_TRUNCATE;
    }
    return Real(f)->pMethods->xTruncate(Real(f), size);
}

int Sync(sqlite3_file* f, int flags) {
    if (Shim(f)->faultable)
        if (const int rc = LastingCode(true); rc != SQLITE_OK) return rc;
    return Real(f)->pMethods->xSync(Real(f), flags);
}

int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}

// WAL_WRITE_LOCK is shared-memory lock 0: held exclusively from a write
// transaction's start until its commit or rollback.
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    // The real lock comes first, because only a lock that was granted or released marks a
    // transaction. A strike at Before therefore happens with the lock held and none of the
    // transaction's pages written.
    const int rc = Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
    if (rc != SQLITE_OK || offset != 0 || n != 1 || !(flags & SQLITE_SHM_EXCLUSIVE)) return rc;
    State& s = S();
    if (flags & SQLITE_SHM_LOCK) {
        // Read before Strike, which clears armed.
        s.inArmedTransaction = s.armed.load();
        if (s.armed && s.moment == Moment::Before) Strike();
    } else {
        ++s.transactionsEnded;
        // Worked out before the flag is cleared on the next line. The strike itself comes after
        // the real unlock, when the transaction is already over.
        const bool strikeAfter = s.armed && s.inArmedTransaction && s.moment == Moment::After;
        s.inArmedTransaction = false;
        if (strikeAfter) Strike();
    }
    return rc;
}

void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 ofst, int amt, void** out) {
    return Real(f)->pMethods->xFetch(Real(f), ofst, amt, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 ofst, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), ofst, p); }

// The leading 3 is the method table's version: it tells SQLite that the shared-memory and
// memory-mapping calls are present. The wrappers call the real methods without a check, so the
// real VFS must offer them too.
const sqlite3_io_methods kMethods = {3,         &Close,    &Read,      &Write,   &Truncate,    &Sync,
                                     &FileSize, &Lock,     &Unlock,    &CheckReservedLock,     &FileControl,
                                     &SectorSize,          &DeviceCharacteristics,             &ShmMap,
                                     &ShmLock,  &ShmBarrier, &ShmUnmap, &Fetch,  &Unfetch};

// --- vfs methods ----------------------------------------------------------------

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    ShimFile* file = Shim(f);
    // The real file starts right behind the ShimFile, in the room that szOsFile reserves in
    // Install.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->faultable = (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL)) != 0;
    file->wal = (flags & SQLITE_OPEN_WAL) != 0;
    // Kept for MakeReadOnly; with several main databases, the one opened last is the one it
    // changes.
    if ((flags & SQLITE_OPEN_MAIN_DB) && name) S().mainDb = name;
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open. Copying the real
    // file's state means it is closed exactly when it needs to be.
    f->pMethods = file->real->pMethods ? &kMethods : nullptr;
    return rc;
}

// This and the calls below pass g_real instead of the wrapper, since the real VFS may keep its own
// data in that structure.
int Delete(sqlite3_vfs*, const char* name, int syncDir) { return g_real->xDelete(g_real, name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return g_real->xAccess(g_real, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) { return g_real->xFullPathname(g_real, name, n, out); }
void* DlOpen(sqlite3_vfs*, const char* name) { return g_real->xDlOpen(g_real, name); }
void DlError(sqlite3_vfs*, int n, char* msg) { g_real->xDlError(g_real, n, msg); }
void (*DlSym(sqlite3_vfs*, void* lib, const char* sym))(void) { return g_real->xDlSym(g_real, lib, sym); }
void DlClose(sqlite3_vfs*, void* lib) { g_real->xDlClose(g_real, lib); }
int Randomness(sqlite3_vfs*, int n, char* out) { return g_real->xRandomness(g_real, n, out); }
int Sleep(sqlite3_vfs*, int us) { return g_real->xSleep(g_real, us); }
int CurrentTime(sqlite3_vfs*, double* out) { return g_real->xCurrentTime(g_real, out); }
int GetLastError(sqlite3_vfs*, int n, char* out) { return g_real->xGetLastError(g_real, n, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return g_real->xCurrentTimeInt64(g_real, out); }

}  // namespace

const char* FaultName(Fault fault) {
    switch (fault) {
        case Fault::Kill: return "SIGKILL";
        case Fault::DiskFull: return "disk full";
        case Fault::WriteError: return "I/O error";
        case Fault::ReadOnly: return "read-only";
    }
    return "?";
}

const char* MomentName(Moment moment) {
    switch (moment) {
        case Moment::Before: return "before";
        case Moment::During: return "during";
        case Moment::After: return "after";
    }
    return "?";
}

void FaultVfs::Install() {
    // Once the wrapper is the default, sqlite3_vfs_find would return the wrapper itself, and every
    // forwarded call would recurse without end.
    if (g_real) return;
    sqlite3_initialize();
    g_real = sqlite3_vfs_find(nullptr);
    std::memset(&g_vfs, 0, sizeof g_vfs);
    // Version 2 covers calls up to xCurrentTimeInt64; the later system-call hooks stay null from
    // the memset.
    g_vfs.iVersion = 2;
    // SQLite allocates this many bytes per open file, so it must hold both structures; a 24-byte
    // ShimFile and a 120-byte real file need 144.
    g_vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "durability-faults";
    g_vfs.xOpen = &Open;
    g_vfs.xDelete = &Delete;
    g_vfs.xAccess = &Access;
    g_vfs.xFullPathname = &FullPathname;
    g_vfs.xDlOpen = &DlOpen;
    g_vfs.xDlError = &DlError;
    g_vfs.xDlSym = &DlSym;
    g_vfs.xDlClose = &DlClose;
    g_vfs.xRandomness = &Randomness;
    g_vfs.xSleep = &Sleep;
    g_vfs.xCurrentTime = &CurrentTime;
    g_vfs.xGetLastError = &GetLastError;
    g_vfs.xCurrentTimeInt64 = &CurrentTimeInt64;
    // The 1 makes this the default VFS, so databases opened later without naming one go through
    // it. SQLite keeps the pointer, which is why g_vfs is static.
    if (sqlite3_vfs_register(&g_vfs, 1) != SQLITE_OK) std::abort();
}

void FaultVfs::Arm(Fault fault, Moment moment) {
    State& s = S();
    s.fault = fault;
    s.moment = moment;
    s.struck = false;
    s.lasting = false;
    s.refused = 0;
    // Set last, once the settings above are in place. The fault then waits for the next time the
    // write lock is taken.
    s.armed = true;
}

// Leaves struck and refused as they are, so a test can still read them afterwards. Write
// permission removed by ReadOnly is not given back.
void FaultVfs::Clear() {
    S().armed = false;
    S().lasting = false;
}

bool FaultVfs::Struck() { return S().struck; }
int FaultVfs::Refused() { return S().refused; }
std::uint64_t FaultVfs::TransactionsEnded() { return S().transactionsEnded; }

}  // namespace durability
