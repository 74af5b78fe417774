#include "platform/physics/BulletHeap.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <LinearMath/btAlignedAllocator.h>

#include "platform/base/BlockPool.h"

namespace platform {

#if !defined(__SANITIZE_ADDRESS__)
namespace {

// Right before every block handed to Bullet: what to give back to the pool.
struct alignas(16) Header {
    std::size_t taken;   // bytes taken from the pool
    std::size_t offset;  // from the pool's block to the one handed out
};

// Unused under the address sanitizer (see InstallBulletHeap).
[[maybe_unused]] void* Allocate(std::size_t size, int alignment) {
    // The pool's blocks come from operator new, 16-byte aligned; a stricter
    // alignment is made by moving further into a larger block.
    const std::size_t align = std::max<std::size_t>(static_cast<std::size_t>(alignment), alignof(Header));
    const std::size_t taken = size + sizeof(Header) + (align - alignof(Header));
    char* base = static_cast<char*>(BlockPool::Shared().Take(taken));
    char* p = base + sizeof(Header);
    const std::size_t misalign = reinterpret_cast<std::uintptr_t>(p) % align;
    if (misalign) p += align - misalign;
    Header* h = reinterpret_cast<Header*>(p) - 1;
    h->taken = taken;
    h->offset = static_cast<std::size_t>(p - base);
    return p;
}

[[maybe_unused]] void Release(void* block) {
    if (!block) return;
    const Header* h = static_cast<const Header*>(block) - 1;
    char* base = static_cast<char*>(block) - h->offset;
    BlockPool::Shared().Give(base, h->taken);
}

}  // namespace
#endif

bool InstallBulletHeap() {
#if defined(__SANITIZE_ADDRESS__)
    return false;  // the sanitizer's heap catches a use after free; recycled blocks would hide it
#else
    btAlignedAllocSetCustomAligned(&Allocate, &Release);
    return true;
#endif
}

}  // namespace platform
