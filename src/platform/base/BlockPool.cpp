/*
 * Hands out fixed-size blocks from free lists, one list per size class. Take pops a block and
 * calls Refill when its list is empty; Give pushes the block back. Both choose the class from the
 * size, so a block must come back with a size of the same class. Sizes of 0 or above kLargest
 * bypass the lists.
 */
#include "platform/base/BlockPool.h"

#include <algorithm>
#include <new>

namespace platform {

namespace {
// Sizes 1 … 64 map to class 0, 65 to class 1, 4096 to class 63. Size 0 would wrap around, so
// callers sort it out first.
constexpr std::size_t ClassOf(std::size_t size) { return (size - 1) / BlockPool::kGrain; }
constexpr std::size_t BlockSize(std::size_t cls) { return (cls + 1) * BlockPool::kGrain; }
}  // namespace

BlockPool::~BlockPool() {
    while (Slab* s = slabs_) {
        // The link lies inside the slab, so it is read before the memory goes.
        slabs_ = s->next;
        ::operator delete(static_cast<void*>(s));
    }
}

BlockPool& BlockPool::Shared() {
    static BlockPool* pool = new BlockPool();
    return *pool;
}

void* BlockPool::Take(std::size_t size) {
    if (size == 0 || size > kLargest) return ::operator new(size);
    const std::size_t cls = ClassOf(size);
    Class& c = classes_[cls];
    if (!c.free) Refill(cls, std::max(kSlabMin, c.made / 2));
    Free* f = c.free;
    c.free = f->next;
    --c.freeCount;
    return f;
}

void BlockPool::Give(void* block, std::size_t size) noexcept {
    if (!block) return;
    if (size == 0 || size > kLargest) {
        ::operator delete(block);
        return;
    }
    Class& c = classes_[ClassOf(size)];
    // The link is written into the block itself, overwriting what it held.
    c.free = new (block) Free{c.free};
    ++c.freeCount;
}

void BlockPool::Reserve(std::size_t size, std::size_t count) {
    if (size == 0 || size > kLargest) return;
    const std::size_t cls = ClassOf(size);
    const std::size_t have = classes_[cls].freeCount;
    if (have < count) Refill(cls, count - have);
}

void BlockPool::TopUp() {
    for (std::size_t cls = 0; cls < kClasses; ++cls) {
        const Class& c = classes_[cls];
        // With 40 made and 3 free, 10 are wanted and 7 get added.
        const std::size_t want = c.made / 4;
        if (c.made > 0 && c.freeCount < want) Refill(cls, want - c.freeCount);
    }
}

std::size_t BlockPool::Made(std::size_t size) const {
    return size == 0 || size > kLargest ? 0 : classes_[ClassOf(size)].made;
}

std::size_t BlockPool::FreeCount(std::size_t size) const {
    return size == 0 || size > kLargest ? 0 : classes_[ClassOf(size)].freeCount;
}

// One heap allocation: a header that links the slab for the destructor
// (a grain, so the blocks keep the heap's alignment), then the blocks.
void BlockPool::Refill(std::size_t cls, std::size_t count) {
    const std::size_t block = BlockSize(cls);
    char* raw = static_cast<char*>(::operator new(kGrain + count * block));
    slabs_ = new (raw) Slab{slabs_};
    Class& c = classes_[cls];
    // Pushed from the last, so blocks are handed out in address order.
    for (std::size_t i = count; i-- > 0;) c.free = new (raw + kGrain + i * block) Free{c.free};
    c.freeCount += count;
    c.made += count;
}

}  // namespace platform
