#pragma once
// Recycled memory blocks for objects the runtime makes and drops all the time
// (routine frames, Bullet's bodies and proxies, events' handler lists): a
// freed block goes onto a list of its size class and the next request of that
// class takes it back, so once the busiest moment has passed no such object
// costs a heap allocation. Blocks are never given back to the heap. One
// thread, like the worlds.
//
// A class that runs dry takes a slab of blocks at once, half as many as it
// has made so far (at least kSlabMin), and TopUp, called while a scene loads,
// gives every class in use spare blocks for a quarter of what it has made:
// what a level's first soldiers and shots take in their first lives (an event
// gets its list when its first handler comes) then comes from the load.
#include <cstddef>

namespace platform {

class BlockPool {
public:
    /// Block sizes are rounded up to this; larger requests go to the heap.
    static constexpr std::size_t kGrain = 64;
    static constexpr std::size_t kLargest = 4096;
    /// Fewest blocks a slab holds.
    static constexpr std::size_t kSlabMin = 8;

    BlockPool() = default;
    ~BlockPool();  ///< frees its slabs (the shared pool is never destroyed)
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    /// The pool of the process (made on first use, never destroyed: blocks
    /// may be returned while static objects are torn down).
    static BlockPool& Shared();

    void* Take(std::size_t size);
    /// `size` as asked for when the block was taken.
    void Give(void* block, std::size_t size) noexcept;

    /// Makes sure at least `count` blocks of `size`'s class are free.
    void Reserve(std::size_t size, std::size_t count);
    /// Every class that has made blocks gets free ones for a quarter of them.
    void TopUp();

    /// Blocks of `size`'s class made so far, and how many of them are free.
    std::size_t Made(std::size_t size) const;
    std::size_t FreeCount(std::size_t size) const;

private:
    struct Free {
        Free* next;
    };
    struct Slab {
        Slab* next;
    };
    struct Class {
        Free* free = nullptr;
        std::size_t freeCount = 0;
        std::size_t made = 0;
    };
    static constexpr std::size_t kClasses = kLargest / kGrain;

    void Refill(std::size_t cls, std::size_t count);

    Class classes_[kClasses] = {};
    Slab* slabs_ = nullptr;
};

}  // namespace platform
