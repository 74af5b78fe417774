#pragma once
// A counting heap for benchmark executables (never linked into the game):
// link `ab_counting_allocator` and every heap allocation of the process is
// counted — malloc, calloc, realloc, the aligned forms, and operator new,
// which comes through malloc (Bullet, Recast and SQLite allocate that way
// too). Under the sanitizers, which own malloc, only operator new is counted.
//
//     const auto before = bench::Allocations();
//     world.Step(dt);
//     const auto inFrame = bench::Allocations() - before;
//
// To find out who allocates, switch site tracing on around the frames of
// interest: each allocation's call stack is counted in a fixed table (no
// allocation of its own), and PrintAllocationSites lists the busiest.
#include <cstdint>
#include <cstdio>

namespace bench {

/// Heap allocations since the process started (every thread).
std::uint64_t Allocations();
/// Bytes asked for by those allocations.
std::uint64_t AllocatedBytes();

/// Records the call stack of every allocation while on (this thread only).
void TraceAllocationSites(bool on);
/// The `maxSites` call stacks that allocated most often while tracing, with
/// their counts, symbolised, to `out`. `detailed` asks addr2line for inlined
/// functions and lines (slow; useful in a RelWithDebInfo build).
void PrintAllocationSites(std::FILE* out, int maxSites = 10, bool detailed = false);
void ClearAllocationSites();
/// Ends a stretch of tracing (a frame): its allocations count towards the
/// sites printed when `keep`, and are forgotten otherwise.
void EndAllocationFrame(bool keep);

}  // namespace bench
