#pragma once
// Recycled memory blocks for objects the runtime makes and drops all the time
// (routine frames and their bookkeeping): a freed block goes onto a list of
// its size class and the next request of that class takes it back, so once
// the busiest moment has passed no such object costs a heap allocation.
// Blocks are never given back to the heap. One thread, like the worlds.
//
// Under the address sanitizer the pool hands every request to the heap, so
// a use after free is still caught.
#include <cstddef>

namespace platform {

class BlockPool {
public:
    /// Block sizes are rounded up to this; larger requests go to the heap.
    static constexpr std::size_t kGrain = 64;
    static constexpr std::size_t kLargest = 4096;

    /// The pool of the process (made on first use, never destroyed: blocks
    /// may be returned while static objects are torn down).
    static BlockPool& Shared();

    void* Take(std::size_t size);
    /// `size` as asked for when the block was taken.
    void Give(void* block, std::size_t size) noexcept;

private:
    struct Free {
        Free* next;
    };
    Free* lists_[kLargest / kGrain] = {};
};

}  // namespace platform
