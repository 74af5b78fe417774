/*
 * Defines the process's own write and fsync, so calls the game's writers make through libc pass
 * one shared state before they reach the kernel. Arm fills that state; the next write to the armed
 * file, or its fsync for Moment::After, calls Strike. Strike disarms and then kills the process,
 * starts lasting refusals or removes write permission. Lasting refusals hold until Clear or the
 * next Arm.
 */
#include "AppendFaults.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

namespace durability {
namespace {

struct State {
    std::atomic<bool> armed{false};
    std::atomic<bool> lasting{false};
    std::atomic<bool> struck{false};
    std::atomic<int> refused{0};
    std::atomic<int> syncFd{-1};  // After: the fault waits for this file's fsync
    Fault fault = Fault::Kill;
    Moment moment = Moment::Before;
    std::string fileName;
};

// Built on first use, so a write made while other static objects are still being set up finds it
// ready.
State& S() {
    static State state;
    return state;
}

// Goes straight to the system call: calling ::write here would enter the interposer below again
// and recurse without end.
ssize_t RawWrite(int fd, const void* buf, size_t n) { return ::syscall(SYS_write, fd, buf, n); }
int RawFsync(int fd) { return static_cast<int>(::syscall(SYS_fsync, fd)); }

// Whether `fd` is open on the armed file (asked only while a fault is armed).
bool IsTarget(int fd) {
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    char path[4096];
    const ssize_t n = ::readlink(link.c_str(), path, sizeof path - 1);
    // A pipe's link reads like "pipe:[123]", so the records a child sends to its parent do not
    // match. readlink adds no terminating zero, hence the explicit length.
    if (n <= 0) return false;
    const std::string p(path, static_cast<std::size_t>(n));
    const std::string& name = S().fileName;
    return p.size() >= name.size() && p.compare(p.size() - name.size(), name.size(), name) == 0;
}

int LastingErrno() { return S().fault == Fault::DiskFull ? ENOSPC : EIO; }

void Strike(int fd) {
    State& s = S();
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
        case Fault::ReadOnly: {
            struct stat st {};
            if (::fstat(fd, &st) == 0) ::fchmod(fd, st.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
            break;
        }
    }
}

}  // namespace

void AppendFaults::Arm(const std::string& fileName, Fault fault, Moment moment) {
    State& s = S();
    s.fileName = fileName;
    s.fault = fault;
    s.moment = moment;
    s.lasting = false;
    s.struck = false;
    s.refused = 0;
    s.syncFd = -1;
    // Set last, so a write on another thread that sees armed also sees the name, fault and moment
    // stored above.
    s.armed = true;
}

void AppendFaults::Clear() {
    S().armed = false;
    S().lasting = false;
    S().syncFd = -1;
}

bool AppendFaults::Struck() { return S().struck; }
int AppendFaults::Refused() { return S().refused; }

}  // namespace durability

using durability::Fault;
using durability::Moment;

// The interposers. They keep errno as the kernel left it for every call that
// is not the armed file's.
extern "C" ssize_t write(int fd, const void* buf, size_t n) {
    durability::State& s = durability::S();
    if (!s.armed && !s.lasting) return durability::RawWrite(fd, buf, n);
    const int saved = errno;
    const bool target = durability::IsTarget(fd);
    errno = saved;
    if (!target) return durability::RawWrite(fd, buf, n);
    if (s.lasting) {
        ++s.refused;
        errno = durability::LastingErrno();
        return -1;
    }
    switch (s.moment) {
        case Moment::Before:
            durability::Strike(fd);
            // Only DiskFull and WriteError set lasting; after ReadOnly the write goes through on
            // the open descriptor.
            if (s.lasting) {
                ++s.refused;
                errno = durability::LastingErrno();
                return -1;
            }
            return durability::RawWrite(fd, buf, n);
        case Moment::During: {
            // For n = 101, 50 bytes are written before the strike. A lasting fault returns 50, and
            // the caller's retry with the other 51 is refused above; ReadOnly writes those 51 too
            // and returns 101.
            const ssize_t half = durability::RawWrite(fd, buf, n / 2);
            durability::Strike(fd);
            if (s.lasting || half < 0) return half;
            const ssize_t rest = durability::RawWrite(fd, static_cast<const char*>(buf) + half, n - static_cast<size_t>(half));
            return rest < 0 ? half : half + rest;
        }
        case Moment::After:
            s.syncFd = fd;
            s.armed = false;
            return durability::RawWrite(fd, buf, n);
    }
    return durability::RawWrite(fd, buf, n);
}

extern "C" int fsync(int fd) {
    durability::State& s = durability::S();
    if (s.syncFd >= 0 && s.syncFd == fd) {
        // Reset before the strike so that one sync meets it. A lasting fault set here already
        // fails this same call below.
        s.syncFd = -1;
        durability::Strike(fd);
    }
    if (s.lasting) {
        const int saved = errno;
        const bool target = durability::IsTarget(fd);
        errno = saved;
        if (target) {
            ++s.refused;
            errno = durability::LastingErrno();
            return -1;
        }
    }
    return durability::RawFsync(fd);
}
