#include "engine/physics/BulletMemory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VELDRANE_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VELDRANE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VELDRANE_POISON(p, n) ((void)(p), (void)(n))
#define VELDRANE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace eng::physics {

namespace {

// A slab is aligned to its own size, so a block's slab is its address rounded down; a pointer
// whose rounded-down address is no slab of ours came from the C allocator.
constexpr std::size_t SLAB = 64 * 1024;
// Block sizes: every 16 bytes up to 128, then four steps per doubling up to 16 KB. Bigger blocks
// are Bullet's pools and arrays made when a world is built, not per step.
constexpr std::array<std::uint32_t, 36> CLASSES = {
    16,   32,   48,   64,   80,   96,   112,  128,  160,  192,  224,   256,   320,   384,   448,   512,   640,   768,
    896,  1024, 1280, 1536, 1792, 2048, 2560, 3072, 3584, 4096, 5120, 6144, 7168, 8192, 10240, 12288, 14336, 16384};

struct FreeBlock {
    FreeBlock* next;
};

struct Fresh {
    std::uintptr_t next = 0, end = 0;
};

struct Slab {
    std::uintptr_t base;
    int sizeClass;
};

class Pool {
public:
    void* alloc(std::size_t n) {
        if (n > CLASSES.back()) {
            std::lock_guard lock(_mutex);
            ++_large;
            return std::malloc(n);
        }
        const int k = classOf(n);
        std::lock_guard lock(_mutex);
        const std::size_t size = CLASSES[size_t(k)];
        if (FreeBlock* b = _free[size_t(k)]) {
            VELDRANE_UNPOISON(b, size);
            _free[size_t(k)] = b->next;
            ++_inUse;
            return b;
        }
        // Fresh blocks are cut from the class's newest slab as they are needed, so that the pages
        // of a slab only become memory of the process once used.
        Fresh& f = _fresh[size_t(k)];
        if (f.next + size > f.end && !grow(k)) return nullptr;
        void* b = reinterpret_cast<void*>(f.next);
        f.next += size;
        VELDRANE_UNPOISON(b, size);
        ++_inUse;
        return b;
    }

    void release(void* p) {
        if (!p) return;
        std::lock_guard lock(_mutex);
        const int k = slabClass(reinterpret_cast<std::uintptr_t>(p) & ~(SLAB - 1));
        if (k < 0) {
            std::free(p);
            return;
        }
        auto* b = static_cast<FreeBlock*>(p);
        b->next = _free[size_t(k)];
        VELDRANE_POISON(b, CLASSES[size_t(k)]);
        _free[size_t(k)] = b;
        --_inUse;
    }

    BulletPoolFigures figures() {
        std::lock_guard lock(_mutex);
        return {_slabs.size(), _inUse, _large};
    }

private:
    static int classOf(std::size_t n) {
        auto it = std::lower_bound(CLASSES.begin(), CLASSES.end(), std::uint32_t(std::max<std::size_t>(n, 1)));
        return int(it - CLASSES.begin());
    }

    int slabClass(std::uintptr_t base) const {
        auto it = std::lower_bound(_slabs.begin(), _slabs.end(), base, [](const Slab& s, std::uintptr_t b) { return s.base < b; });
        return it != _slabs.end() && it->base == base ? it->sizeClass : -1;
    }

    // A new slab for class k; what was left of its last one stays unused (less than one block).
    bool grow(int k) {
        void* mem = std::aligned_alloc(SLAB, SLAB);
        if (!mem) return false;
        auto base = reinterpret_cast<std::uintptr_t>(mem);
        _slabs.insert(std::upper_bound(_slabs.begin(), _slabs.end(), base, [](std::uintptr_t b, const Slab& s) { return b < s.base; }),
                      Slab{base, k});
        VELDRANE_POISON(mem, SLAB);
        _fresh[size_t(k)] = {base, base + SLAB};
        return true;
    }

    std::mutex _mutex;  // Bullet is used from one thread, but a test may make worlds on others
    std::array<FreeBlock*, CLASSES.size()> _free{};
    std::array<Fresh, CLASSES.size()> _fresh{};
    std::vector<Slab> _slabs;
    std::size_t _inUse = 0, _large = 0;
};

// Never destroyed: Bullet objects owned by statics may be freed after this file's statics go.
Pool& pool() {
    static Pool* p = new Pool;
    return *p;
}

} // namespace

void* bulletPoolAlloc(std::size_t size) { return pool().alloc(size); }
void bulletPoolFree(void* p) { pool().release(p); }

void useBulletPool() {
    static const bool installed = [] {
        btAlignedAllocSetCustom(bulletPoolAlloc, bulletPoolFree);
        return true;
    }();
    (void)installed;
}

BulletPoolFigures bulletPoolFigures() { return pool().figures(); }

} // namespace eng::physics
