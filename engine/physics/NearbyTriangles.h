#pragma once
// The static triangles around a short ray that is cast again and again from nearly the same place
// (a wheel's suspension ray), gathered once and reused while the ray stays inside their box.
// Internal to the physics module.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <vector>

namespace eng::physics {

struct RayCallback;

// Every change to a static collider (added, removed, moved, re-shaped, re-layered) takes a new
// value from here, so a gathered neighbourhood knows when it went stale. One counter for all
// worlds, so that a neighbourhood gathered in a world that is gone never matches a new one.
std::uint64_t nextStaticEpoch();

struct NearbyTriangles {
    struct Triangle {
        btVector3 v0, v1, v2;
        btVector3 n;        // unnormalised face normal, (v1 - v0) x (v2 - v0), normalised only when hit
        btScalar d = 0;     // the plane's offset along n
        btScalar tolerance = 0;  // how far outside an edge a hit may fall, as Bullet's test allows
        const btCollisionObject* object = nullptr;
        int index = -1;
    };
    // The triangles' bounds, four to a block, each axis's lows and highs side by side, so that a
    // ray's box is tested against four at once. Padded by what the edge tolerance of the hit test
    // lets through: a ray whose own bounds miss them cannot hit. A road's triangles all lie across
    // a downward ray's line, so this is what turns most of them away.
    struct Block {
        float loX[4], hiX[4], loY[4], hiY[4], loZ[4], hiZ[4];
        int triangle[4];     // -1: an empty slot, whose bounds nothing meets
    };
    // Triangles of one mesh side by side, cast in that mesh's frame when meshFrame is set (one
    // run for all of them otherwise).
    struct Run {
        const btCollisionObject* object = nullptr;
        size_t firstBlock = 0, endBlock = 0;
    };
    btVector3 boxMin{0, 0, 0}, boxMax{0, 0, 0};
    std::uint64_t epoch = 0;   // 0: never gathered
    std::uint32_t mask = 0;
    // Triangles kept in their mesh's own frame and the ray taken into it, as the world's own
    // ray test does (rounding included), rather than both in world space.
    bool meshFrame = false;
    std::vector<Triangle> triangles;             // of static triangle meshes touching the box
    std::vector<Block> blocks;
    std::vector<Run> runs;
    std::vector<const btCollisionObject*> others; // other static objects touching the box
    std::vector<std::uint32_t> order;             // room for putting a mesh's triangles in order

    // Whether a ray with this bounding box and layer mask can be answered from what was gathered.
    bool covers(const btVector3& rayMin, const btVector3& rayMax, std::uint32_t rayMask, std::uint64_t now) const {
        return epoch == now && mask == rayMask && rayMin.x() >= boxMin.x() && rayMin.y() >= boxMin.y() &&
               rayMin.z() >= boxMin.z() && rayMax.x() <= boxMax.x() && rayMax.y() <= boxMax.y() &&
               rayMax.z() <= boxMax.z();
    }
    // Gathers what lies in the box around the ray's bounds grown by `margin`.
    void gather(btCollisionWorld& world, const btVector3& rayMin, const btVector3& rayMax, float margin,
                std::uint32_t rayMask, std::uint64_t now, bool inMeshFrame = false);
    // What of `wide` may meet a ray inside [lo, hi] (kept within wide's own box): the triangles
    // whose bounds reach that box grown by `slack`, and every other object. A ray inside the cut
    // box meets no triangle left out, since the cast turns away a triangle whose bounds miss the ray's.
    void cutFrom(const NearbyTriangles& wide, btVector3 lo, btVector3 hi, btScalar slack);
    // Drops what was gathered (the box stays, answering with nothing but the bodies).
    void clear();
    // The ray against the gathered triangles and objects, hits going to `ray` as Bullet's own
    // cast would report them.
    void cast(RayCallback& ray) const;
    // The lists' room for a crowded neighbourhood, once (a gather makes it if nobody did before).
    void makeRoom();
};

} // namespace eng::physics
