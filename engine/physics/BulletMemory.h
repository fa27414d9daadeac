#pragma once
// Bullet's heap: a bike meeting a new piece of track makes Bullet build a collision algorithm and
// grow its child and manifold arrays, and drop them again when it leaves. Served from the C
// allocator that is a malloc and a free a few times a second for the whole race; served from
// size-class free lists it is a pop and a push once the race has met its busiest moment.
#include <cstddef>

namespace eng::physics {

// Routes every Bullet allocation through the pool. Idempotent; call before a world is made (the
// physics world does). Blocks Bullet took from the C allocator before this still go back to it.
void useBulletPool();

struct BulletPoolFigures {
    std::size_t slabs = 0;       // slabs taken from the C allocator, never given back
    std::size_t inUse = 0;       // blocks handed out and not yet freed
    std::size_t large = 0;       // allocations too big for a class, passed to the C allocator
};
BulletPoolFigures bulletPoolFigures();

// The pool's own entry points (what Bullet calls), for tests.
void* bulletPoolAlloc(std::size_t size);
void bulletPoolFree(void* p);

} // namespace eng::physics
