/*
 * Keeps one free list per 64-byte size class, so a returned block serves the next request of its
 * class before the heap is asked.
 */
#include "platform/runtime/BlockPool.h"

#include <new>

namespace platform {

namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = true;
#else
constexpr bool kPooled = true;
#endif
}  // namespace

BlockPool& BlockPool::Shared() {
    static BlockPool* pool = new BlockPool();
    return *pool;
}

void* BlockPool::Take(std::size_t size) {
    if (!kPooled || size == 0 || size > kLargest) return ::operator new(size);
    // Sizes 1 to 64 give class 0, 65 gives class 1 and 4096 gives 63, the last list.
    const std::size_t cls = (size - 1) / kGrain;
    if (Free* f = lists_[cls]) {
        lists_[cls] = f->next;
        return f;
    }
    // Allocates the full class size, because the block's next taker may ask for more than this one
    // did.
    return ::operator new((cls + 1) * kGrain);
}

void BlockPool::Give(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (!kPooled || size == 0 || size > kLargest) {
        ::operator delete(block);
        return;
    }
    const std::size_t cls = (size - 1) / kGrain;
    lists_[cls] = new (block) Free{lists_[cls]};
}

}  // namespace platform
