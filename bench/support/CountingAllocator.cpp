/*
 * Counts the heap allocations of the process by standing in for its allocation functions and
 * forwarding each request to the real allocator. Count adds to two process-wide totals, then
 * RecordSite files the call stack in a fixed hash table if the current thread is tracing. Hits
 * wait as pending until EndAllocationFrame adds them to a site's total or drops them, and
 * PrintAllocationSites sorts those totals and turns addresses into names. The table has no lock
 * while the tracing switch is per thread, so only one thread may trace at a time.
 */
#include "support/CountingAllocator.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <errno.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

std::atomic<std::uint64_t> g_count{0};
std::atomic<std::uint64_t> g_bytes{0};

// --- call sites ------------------------------------------------------------
constexpr int kDepth = 14;
// With this size a mask of 4095 does the work of a modulo, both to pick a slot from a hash and to
// wrap a probe from 4095 back to 0.
constexpr std::size_t kSites = 4096;  // a power of two
struct Site {
    // Zero marks a free slot, and no recorded stack ever hashes to zero.
    std::uint64_t hash = 0;
    std::uint64_t count = 0;
    std::uint64_t pending = 0;  // since the last EndAllocationFrame
    int depth = 0;
    void* frames[kDepth] = {};
};
std::array<Site, kSites> g_sites;
thread_local bool t_tracing = false;
// Set while the hook itself runs, so an allocation made inside it is still totalled but does not
// enter RecordSite again.
thread_local bool t_inHook = false;

// Kept out of line, as Count is: the frames skipped below are exactly these
// two and the allocation function, so a site starts at what called it.
__attribute__((noinline)) void RecordSite() {
    if (!t_tracing || t_inHook) return;
    t_inHook = true;  // backtrace may allocate the first time it runs
    // Three entries more than a site stores, so that a full 14 remain once the hook's own frames
    // are dropped.
    void* frames[kDepth + 3];
    const int n = ::backtrace(frames, kDepth + 3);
    // The first frames are this file's own (RecordSite, Count, malloc).
    const int skip = std::min(n, 3);
    std::uint64_t h = 1469598103934665603ull;
    for (int i = skip; i < n; ++i) h = (h ^ reinterpret_cast<std::uintptr_t>(frames[i])) * 1099511628211ull;
    // Forces the hash to be non-zero, since zero would read as a free slot.
    h |= 1;
    // Linear probing from the hash's slot. When all 4096 slots belong to other stacks the loop
    // runs out and the allocation goes without a site, though the totals already include it.
    for (std::size_t k = 0, i = h & (kSites - 1); k < kSites; ++k, i = (i + 1) & (kSites - 1)) {
        Site& s = g_sites[i];
        // Claims the slot and falls through to the next test, which counts the first hit as it
        // does later ones. Nothing is removed singly, so a free slot proves the stack is not
        // further along.
        if (s.hash == 0) {
            s.hash = h;
            s.depth = n - skip;
            std::copy(frames + skip, frames + n, s.frames);
        }
        if (s.hash == h) {
            ++s.pending;
            break;
        }
    }
    t_inHook = false;
}

// Runs before the request is forwarded, so an allocation that then fails is counted too. Relaxed
// order is enough because the totals guard no other data.
__attribute__((noinline)) void Count(std::size_t n) {
    g_count.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(n, std::memory_order_relaxed);
    RecordSite();
}

std::string Describe(void* address) {
    Dl_info info{};
    if (!::dladdr(address, &info) || !info.dli_sname) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%p", address);
        return std::string(buf) + (info.dli_fname ? std::string(" in ") + info.dli_fname : "");
    }
    int status = 0;
    char* name = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : info.dli_sname;
    // The demangled name is a malloc buffer owned by the caller. It is null when demangling
    // failed, which free accepts.
    std::free(name);
    if (out.size() > 160) out = out.substr(0, 157) + "...";
    return out;
}

// With debug information (a RelWithDebInfo build) addr2line names the
// functions inlined at an address and their lines too; "" when it cannot.
std::string Inlined(void* address) {
    Dl_info info{};
    if (!::dladdr(address, &info) || !info.dli_fname || !info.dli_fbase) return "";
    // Return addresses point after the call: ask for the call itself.
    const auto offset = reinterpret_cast<std::uintptr_t>(address) - reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1;
    std::string file = info.dli_fname;
    if (file.find('/') == std::string::npos) file = "/proc/self/exe";
    char cmd[1024];
    std::snprintf(cmd, sizeof cmd, "addr2line -i -f -C -e '%s' 0x%zx 2>/dev/null", file.c_str(), static_cast<std::size_t>(offset));
    std::FILE* p = ::popen(cmd, "r");
    if (!p) return "";
    std::string out, line;
    char buf[512];
    int n = 0;
    while (std::fgets(buf, sizeof buf, p)) {
        line = buf;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        // addr2line prints pairs of lines, a function name and then its file and line, so even n
        // is a name. With -i, further pairs are the callers it was inlined into, joined by the "<"
        // mark.
        if (n % 2 == 0) out += (out.empty() ? "" : "\n      < ") + line.substr(0, 140);
        else if (line.rfind("??", 0) != 0) out += "  " + line.substr(line.find_last_of('/') == std::string::npos ? 0 : line.find_last_of('/') + 1);
        ++n;
    }
    ::pclose(p);
    return out.find("??") == 0 ? "" : out;
}

}  // namespace

namespace bench {

std::uint64_t Allocations() { return g_count.load(std::memory_order_relaxed); }
std::uint64_t AllocatedBytes() { return g_bytes.load(std::memory_order_relaxed); }

void TraceAllocationSites(bool on) {
    if (on) {  // the first backtrace loads the unwinder: not while counting
        void* warm[2];
        // Keeps the warm-up's own allocations out of the table even if tracing was already on.
        t_inHook = true;
        ::backtrace(warm, 2);
        t_inHook = false;
    }
    t_tracing = on;
}

void ClearAllocationSites() { g_sites.fill(Site{}); }

void EndAllocationFrame(bool keep) {
    for (Site& s : g_sites) {
        if (keep) s.count += s.pending;
        // The slot keeps its hash and frames even when the hits are dropped, so the same stack
        // finds it again next frame.
        s.pending = 0;
    }
}

void PrintAllocationSites(std::FILE* out, int maxSites, bool detailed) {
    const bool was = t_tracing;
    // Symbolising allocates strings, and those must not change the table while it is being sorted
    // and read. The earlier setting comes back at the end.
    t_tracing = false;
    std::array<const Site*, kSites> sorted{};
    std::size_t n = 0;
    EndAllocationFrame(true);  // what no frame end was told about yet counts
    for (const Site& s : g_sites)
        if (s.hash && s.count) sorted[n++] = &s;
    std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n),
              [](const Site* a, const Site* b) { return a->count > b->count; });
    for (std::size_t i = 0; i < n && i < static_cast<std::size_t>(maxSites); ++i) {
        std::fprintf(out, "%llu allocations at:\n", static_cast<unsigned long long>(sorted[i]->count));
        for (int k = 0; k < sorted[i]->depth; ++k) {
            const std::string inlined = detailed ? Inlined(sorted[i]->frames[k]) : "";
            std::fprintf(out, "    %s\n", (inlined.empty() ? Describe(sorted[i]->frames[k]) : inlined).c_str());
        }
    }
    t_tracing = was;
}

}  // namespace bench

#if defined(__SANITIZE_ADDRESS__)
// The sanitizers own malloc: count operator new alone.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    Count(n);
    // malloc may return null for zero bytes, which would look like a failure here, so one byte is
    // asked for instead.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#else
// glibc's own entry points; free needs no counting.
extern "C" {
// The wrappers below must forward to these names: calling malloc from malloc would recurse without
// end.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);

void* malloc(std::size_t n) noexcept {
    Count(n);
    return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    Count(count * size);
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t n) noexcept {
    // Counts the whole new size, even when a block shrinks or grows in place, so the byte total is
    // what was asked for and not what is live.
    Count(n);
    return __libc_realloc(p, n);
}
void* memalign(std::size_t alignment, std::size_t n) noexcept {
    Count(n);
    return __libc_memalign(alignment, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) noexcept {
    Count(n);
    return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) noexcept {
    // Must be a multiple of the pointer size and a power of two: with 8-byte pointers 24 passes
    // the first test and fails the second (24 & 23 is 16). A refused call is not counted.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    Count(n);
    void* p = __libc_memalign(alignment, n);
    // Failure is reported by the return value, and the caller's pointer is left as it was.
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}
#endif
