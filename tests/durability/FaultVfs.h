#pragma once
// A VFS put in front of SQLite's default one, so a test can hit the settings
// store with the faults a phone's storage has, at a chosen moment of one
// frame's commit:
//
//     durability::FaultVfs::Install();                  // once, before the store opens
//     durability::FaultVfs::Arm(Fault::DiskFull, Moment::During);
//     ... the next write transaction meets the fault ...
//     durability::FaultVfs::Clear();                    // space again
//
// Moments of a write transaction, as the VFS sees them (WAL mode):
//   Before  the write lock of the WAL has just been taken, nothing written;
//   During  the first page of the transaction goes to the WAL: half of it is
//           written, then the fault strikes (a torn write);
//   After   the transaction is in the WAL and the write lock is let go.
//
// Faults, from their moment on:
//   Kill        SIGKILL of the process, there and then;
//   DiskFull    every write of the database or its WAL fails with SQLITE_FULL
//               (what the unix VFS answers to ENOSPC or a short write);
//   WriteError  writes fail with SQLITE_IOERR_WRITE and syncs with
//               SQLITE_IOERR_FSYNC (EIO from a failing card);
//   ReadOnly    the store file and its WAL lose their write permission on
//               disk (chmod a-w): open files go on working, the next open
//               finds them read-only.
// DiskFull and WriteError last until Clear().
#include <cstdint>
#include <string>

namespace durability {

enum class Fault { Kill, DiskFull, WriteError, ReadOnly };
enum class Moment { Before, During, After };

const char* FaultName(Fault fault);
const char* MomentName(Moment moment);

class FaultVfs {
public:
    /// Registers the VFS as SQLite's default (idempotent).
    static void Install();
    /// The fault strikes at `moment` of the next write transaction.
    static void Arm(Fault fault, Moment moment);
    /// Ends a lasting fault and disarms one that has not struck yet.
    static void Clear();
    /// The armed fault has struck.
    static bool Struck();
    /// Writes and syncs refused since the fault struck.
    static int Refused();
    /// Write transactions that ended (committed or rolled back) since Install.
    static std::uint64_t TransactionsEnded();
};

}  // namespace durability
