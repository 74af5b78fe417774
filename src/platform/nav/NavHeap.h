#pragma once
// Detour's memory: blocks recycled by size class instead of the heap.
//
// A tile rebuilt after the bake gets its Detour data from a block another
// tile (or a temporary list) gave back, or from the spares a bake set aside,
// so rebuilding tiles while the game runs takes nothing from the heap once the
// level's blocks exist. Blocks are kept for the life of the process (a level's
// navmesh is a few hundred kilobytes at most).
#include <cstddef>
#include <span>

namespace platform {

/// Routes Detour's allocations through the recycled blocks. Call before
/// Detour allocates anything (every entry point of NavBake does); later calls
/// do nothing.
void UseNavHeap();

/// Keeps free blocks for data of each of `sizes`: one in its size class and
/// one in the class above (rebuilt, a tile's data may grow), so that every
/// one of them can be built again while the old one is still in use.
void ReserveNavBlocks(std::span<const std::size_t> sizes);

/// Blocks the heap has asked the system heap for since the process started
/// (recycled ones not counted).
std::size_t NavHeapBlocksMade();

}  // namespace platform
