#pragma once
// Faults for the files the game appends to (analytics.jsonl): the test
// executable interposes write(2) and fsync(2), the way an LD_PRELOAD shim
// would, and calls on a file whose path ends with the armed name meet the
// fault at the chosen moment of one appended line:
//
//   Before  the line's write: nothing of it is written;
//   During  half the line is written, then the fault;
//   After   the whole line is written; the fault meets its fsync.
//
//   Kill        SIGKILL of the process there;
//   DiskFull    ENOSPC from then on (the During write returns the half it
//               wrote, as a disk that fills up does, and the next call fails);
//   WriteError  EIO from then on, writes and syncs;
//   ReadOnly    the file loses its write permission on disk; the open file
//               goes on working.
//
// Every other call passes straight to the kernel.
#include <string>

#include "FaultVfs.h"

namespace durability {

class AppendFaults {
public:
    /// The next write to a file named `fileName` meets the fault at `moment`.
    static void Arm(const std::string& fileName, Fault fault, Moment moment);
    /// Ends a lasting fault and disarms one that has not struck yet.
    static void Clear();
    static bool Struck();
    /// Calls refused since the fault struck.
    static int Refused();
};

}  // namespace durability
