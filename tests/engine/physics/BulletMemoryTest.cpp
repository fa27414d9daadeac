#include "engine/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace eng::physics;

TEST(BulletPool, AFreedBlockIsHandedOutAgainForItsOwnSizeOnly) {
    void* a = bulletPoolAlloc(100);
    ASSERT_NE(a, nullptr);
    bulletPoolFree(a);
    void* other = bulletPoolAlloc(1000);  // another class: must not get a's block
    EXPECT_NE(other, a);
    void* again = bulletPoolAlloc(97);  // the same class as 100
    EXPECT_EQ(again, a);
    bulletPoolFree(again);
    bulletPoolFree(other);
}

TEST(BulletPool, BlocksOfEverySizeAreAlignedAndApart) {
    const BulletPoolFigures before = bulletPoolFigures();
    // Class edges, the largest class, and sizes past it that go to the C allocator.
    const std::vector<std::size_t> sizes = {1, 15, 16, 17, 128, 129, 1000, 4096, 16383, 16384, 16385, 200000};
    std::vector<unsigned char*> blocks;
    for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            auto* p = static_cast<unsigned char*>(bulletPoolAlloc(sizes[i]));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u) << sizes[i];
            std::memset(p, int(blocks.size() & 0xFF), sizes[i]);
            blocks.push_back(p);
        }
    // Every block still holds its own bytes: no two overlap.
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const std::size_t n = sizes[b % sizes.size()];
        for (std::size_t k = 0; k < n; k += 7) ASSERT_EQ(blocks[b][k], b & 0xFF) << "block " << b << " byte " << k;
    }
    const BulletPoolFigures during = bulletPoolFigures();
    EXPECT_EQ(during.inUse - before.inUse, 3 * 10u);
    EXPECT_EQ(during.large - before.large, 3 * 2u);
    for (unsigned char* p : blocks) bulletPoolFree(p);
    EXPECT_EQ(bulletPoolFigures().inUse, before.inUse);
}

TEST(BulletPool, MemoryFromTheCAllocatorGoesBackToIt) {
    // Bullet objects made before the pool was installed are freed through it.
    for (std::size_t n : {8, 64, 5000, 70000}) {
        void* p = std::malloc(n);
        ASSERT_NE(p, nullptr);
        bulletPoolFree(p);
    }
    bulletPoolFree(nullptr);
}

TEST(BulletPool, BulletAllocatesThroughThePoolOnceInstalled) {
    useBulletPool();
    useBulletPool();  // a second call changes nothing
    const BulletPoolFigures before = bulletPoolFigures();
    void* p = btAlignedAlloc(200, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
    EXPECT_EQ(bulletPoolFigures().inUse, before.inUse + 1);
    btAlignedFree(p);
    EXPECT_EQ(bulletPoolFigures().inUse, before.inUse);
}
