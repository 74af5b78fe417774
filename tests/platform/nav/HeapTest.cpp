// Detour's blocks come back to be used again: once a size has been asked for
// and given back, asking for it again takes nothing from the system heap, and
// each block holds what was asked for (a block's own bookkeeping survives its
// time on the free list).
#include <cstring>
#include <vector>

#include <DetourAlloc.h>
#include <gtest/gtest.h>

#include "platform/nav/NavHeap.h"

TEST(NavHeap, GivenBackBlocksServeTheSameSizesAgain) {
    platform::UseNavHeap();
    // Small, tile-sized, a query's node pool, and one past the largest class.
    const std::vector<std::size_t> sizes = {1, 100, 100, 5000, 300000, std::size_t{40} << 20};
    auto round = [&](unsigned char fill) {
        std::vector<unsigned char*> blocks;
        for (std::size_t n : sizes) {
            auto* p = static_cast<unsigned char*>(dtAlloc(n, DT_ALLOC_PERM));
            ASSERT_NE(p, nullptr);
            p[0] = p[n - 1] = fill;
            if (n < (std::size_t{1} << 20)) std::memset(p, fill, n);
            blocks.push_back(p);
        }
        for (std::size_t i = 0; i < blocks.size(); ++i)
            EXPECT_EQ(blocks[i][sizes[i] - 1], fill) << "block " << i << " overlaps another";
        for (unsigned char* p : blocks) dtFree(p);
    };
    round(0x11);
    const std::size_t made = platform::NavHeapBlocksMade();
    for (unsigned char fill : {0x22, 0x33, 0x44}) round(fill);
    // The one past the largest class comes from the system heap each time.
    EXPECT_EQ(platform::NavHeapBlocksMade(), made + 3);
    dtFree(nullptr);
}
