#include "platform/nav/NavHeap.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <DetourAlloc.h>

namespace platform {

namespace {

// Each block starts with a header naming its class (16 bytes keep the
// caller's part as aligned as malloc's). Class c holds kMinBlock << c bytes,
// header included; larger requests go to the system heap each time.
constexpr std::size_t kHeader = 16;
constexpr int kMinShift = 6;  // 64 bytes
constexpr int kClasses = 20;  // up to 32 MiB
constexpr int kDirect = kClasses;
// How many classes above its own a request may take a free block from: at
// most 4x the room it needs, rather than asking the heap.
constexpr int kLookUp = 2;

struct FreeBlock {
    FreeBlock* next;
};

int ClassOf(std::size_t bytes) {
    const std::size_t units = (bytes + (std::size_t{1} << kMinShift) - 1) >> kMinShift;
    return std::bit_width(units - 1);  // 1 unit -> class 0, 2 -> 1, 3..4 -> 2, ...
}

std::size_t ClassBytes(int c) { return std::size_t{1} << (kMinShift + c); }

class BlockHeap {
public:
    void* Alloc(std::size_t size) {
        const std::size_t total = size + kHeader;
        const int c = ClassOf(total);
        if (c >= kClasses) return Make(total, kDirect);
        {
            std::lock_guard lock(mutex_);
            for (int k = c; k < kClasses && k <= c + kLookUp; ++k)
                if (FreeBlock* b = free_[k]) {
                    free_[k] = b->next;
                    --freeCount_[k];
                    return b;
                }
        }
        return Make(ClassBytes(c), c);
    }

    void Free(void* p) {
        if (!p) return;
        unsigned char* raw = static_cast<unsigned char*>(p) - kHeader;
        int c;
        std::memcpy(&c, raw, sizeof c);
        if (c == kDirect) {
            std::free(raw);
            return;
        }
        std::lock_guard lock(mutex_);
        Push(p, c);
    }

    void Reserve(std::span<const std::size_t> sizes) {
        int need[kClasses] = {};
        for (std::size_t bytes : sizes) {
            const int c = ClassOf(bytes + kHeader);
            for (int k = c; k < std::min(c + 2, kClasses); ++k) ++need[k];
        }
        for (int c = 0; c < kClasses; ++c) Reserve(c, need[c]);
    }

    std::size_t Made() {
        std::lock_guard lock(mutex_);
        return made_;
    }

private:
    void Reserve(int c, int count) {
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (freeCount_[c] >= count) return;
            }
            void* p = Make(ClassBytes(c), c);
            if (!p) return;
            std::lock_guard lock(mutex_);
            Push(p, c);
        }
    }
    void* Make(std::size_t bytes, int c) {
        auto* raw = static_cast<unsigned char*>(std::malloc(bytes));
        if (!raw) return nullptr;  // Detour reports out of memory itself
        std::memcpy(raw, &c, sizeof c);
        std::lock_guard lock(mutex_);
        ++made_;
        return raw + kHeader;
    }
    // A free block keeps its header; the link lives in the caller's part.
    void Push(void* p, int c) {
        auto* b = static_cast<FreeBlock*>(p);
        b->next = free_[c];
        free_[c] = b;
        ++freeCount_[c];
    }

    std::mutex mutex_;
    FreeBlock* free_[kClasses] = {};
    int freeCount_[kClasses] = {};
    std::size_t made_ = 0;
};

BlockHeap& Heap() {
    // Never torn down: Detour objects in statics may be freed after main.
    static BlockHeap* heap = new BlockHeap();
    return *heap;
}

}  // namespace

void UseNavHeap() {
    static const bool installed = [] {
        dtAllocSetCustom([](std::size_t size, dtAllocHint) { return Heap().Alloc(size); },
                         [](void* p) { Heap().Free(p); });
        return true;
    }();
    (void)installed;
}

void ReserveNavBlocks(std::span<const std::size_t> sizes) { Heap().Reserve(sizes); }

std::size_t NavHeapBlocksMade() { return Heap().Made(); }

}  // namespace platform
