#pragma once
// A flat grid over a static mesh's quantized tree, so that a gather finds the triangles the tree's
// walk would report for a box, in the walk's order, without walking it. Internal to the physics
// module.
#include "engine/physics/NearbyTriangles.h"

#include <btBulletCollisionCommon.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <vector>

namespace eng::physics {

class TriangleTree;

// A triangle as a gather keeps it (object unset) and its bounds padded by the hit test's edge
// tolerance, both as the gather works them out from the triangle's corners.
struct GatheredTriangle {
    NearbyTriangles::Triangle triangle;
    btVector3 lo, hi;
};
// The corners and their padded bounds, then the plane: a gather in world space drops the
// triangles whose bounds miss its box before working out the rest.
inline void gatheredBounds(const btVector3& a, const btVector3& b, const btVector3& c, GatheredTriangle& g) {
    NearbyTriangles::Triangle& w = g.triangle;
    w.v0 = a;
    w.v1 = b;
    w.v2 = c;
    btVector3 lo = w.v0, hi = w.v0;
    lo.setMin(w.v1);
    lo.setMin(w.v2);
    hi.setMax(w.v1);
    hi.setMax(w.v2);
    btVector3 size = hi - lo;
    btScalar pad = btScalar(1e-3) * (size[size.maxAxis()] + btScalar(1));
    lo -= btVector3(pad, pad, pad);
    hi += btVector3(pad, pad, pad);
    g.lo = lo;
    g.hi = hi;
}
inline void gatheredPlane(int index, GatheredTriangle& g) {
    NearbyTriangles::Triangle& w = g.triangle;
    w.object = nullptr;
    w.index = index;
    w.n = (w.v1 - w.v0).cross(w.v2 - w.v0);
    w.d = w.v0.dot(w.n);
    w.tolerance = w.n.length2() * btScalar(-0.0001);
}
inline void makeGathered(const btVector3& a, const btVector3& b, const btVector3& c, int index, GatheredTriangle& g) {
    gatheredBounds(a, b, c, g);
    gatheredPlane(index, g);
}

class TriangleIndex {
public:
    // Over `tree` (built from these triangles, unit scaling). The arrays are the ones the mesh's
    // shape reads, kept alive and unchanged as long as the index is used. Without a tree, or with a
    // tree whose leaves do not match the triangles, the index stays unusable.
    void build(const TriangleTree& tree, const std::vector<float>& vertices, const std::vector<int>& indices);
    bool usable() const { return _usable; }

    // The triangles `tree`'s walk reports for the box lo..hi (in the mesh's frame), in the walk's
    // order, each as a gather works it out: in world space (through the object's transform) only
    // those whose padded bounds meet worldLo..worldHi, else in the mesh's frame. `order` is room
    // for the sorting. Calls keep(const GatheredTriangle&) for each.
    template <class Keep>
    void query(const btQuantizedBvh& tree, const btVector3& lo, const btVector3& hi, bool inWorld,
               const btCollisionObject* object, const btVector3& worldLo, const btVector3& worldHi,
               std::vector<std::uint32_t>& order, Keep&& keep) const;

    size_t memoryBytes() const {
        return _leaves.capacity() * sizeof(Leaf) + _cellStart.capacity() * sizeof(std::uint32_t) +
               _blocks.capacity() * sizeof(Block);
    }

private:
    struct Leaf {
        unsigned short min[3], max[3];  // the tree's quantized box
        std::uint32_t triangle;
    };
    btVector3 corner(std::uint32_t triangle, int k) const {
        const float* v = _vertices + 3 * size_t(_indices[3 * size_t(triangle) + size_t(k)]);
        return btVector3(v[0], v[1], v[2]);  // as the walk hands it on: as stored, times a unit scaling
    }
    // The triangle as a gather works it out: through `world` if set, and kept only if its
    // padded bounds meet worldLo..worldHi when `filter` is set.
    template <class Keep>
    void emit(const Leaf& leaf, const btTransform* world, bool filter, const btVector3& worldLo,
              const btVector3& worldHi, Keep& keep) const {
        GatheredTriangle g;
        const btVector3 a = corner(leaf.triangle, 0), b = corner(leaf.triangle, 1), c = corner(leaf.triangle, 2);
        if (world)
            gatheredBounds((*world)(a), (*world)(b), (*world)(c), g);
        else
            gatheredBounds(a, b, c, g);
        if (filter && !TestAabbAgainstAabb2(g.lo, g.hi, worldLo, worldHi)) return;
        gatheredPlane(int(leaf.triangle), g);
        keep(g);
    }
    // Whether the object's transform gives back every coordinate of the mesh bit for bit.
    bool keepsCoordinates(const btTransform& t) const;

    bool _usable = false;
    bool _negativeZero = false;             // some coordinate is -0, which a transform makes +0
    const float* _vertices = nullptr;
    const int* _indices = nullptr;
    std::vector<Leaf> _leaves;              // in the tree's order
    // The grid over x and z in the tree's quantized units: each cell lists the leaves whose box
    // reaches into it, in the tree's order.
    unsigned _originX = 0, _originZ = 0, _cellX = 1, _cellZ = 1;
    int _nx = 0, _nz = 0;
    // A cell's leaves eight to a block, each axis's quantized lows and highs side by side (with
    // the top bit flipped, so that signed compares order them), for eight tests at once. The last
    // block of a cell is filled up with slots no box meets and no leaf behind them.
    struct alignas(16) Block {
        std::int16_t loX[8], hiX[8], loY[8], hiY[8], loZ[8], hiZ[8];
        std::uint32_t leaf[8];
    };
    static constexpr std::uint32_t NO_LEAF = 0xffffffffu;
    // Which of the block's eight boxes meet the query box, one bit each.
    static unsigned meets(const Block& b, const std::int16_t lo[3], const std::int16_t hi[3]) {
#if defined(__SSE2__)
        auto load = [](const std::int16_t* v) { return _mm_load_si128(reinterpret_cast<const __m128i*>(v)); };
        __m128i miss = _mm_or_si128(_mm_cmpgt_epi16(_mm_set1_epi16(lo[0]), load(b.hiX)),
                                    _mm_cmpgt_epi16(load(b.loX), _mm_set1_epi16(hi[0])));
        miss = _mm_or_si128(miss, _mm_cmpgt_epi16(_mm_set1_epi16(lo[2]), load(b.hiZ)));
        miss = _mm_or_si128(miss, _mm_cmpgt_epi16(load(b.loZ), _mm_set1_epi16(hi[2])));
        miss = _mm_or_si128(miss, _mm_cmpgt_epi16(_mm_set1_epi16(lo[1]), load(b.hiY)));
        miss = _mm_or_si128(miss, _mm_cmpgt_epi16(load(b.loY), _mm_set1_epi16(hi[1])));
        return ~unsigned(_mm_movemask_epi8(_mm_packs_epi16(miss, _mm_setzero_si128()))) & 0xffu;
#else
        unsigned bits = 0;
        for (int k = 0; k < 8; ++k)
            if (!(lo[0] > b.hiX[k] || b.loX[k] > hi[0] || lo[2] > b.hiZ[k] || b.loZ[k] > hi[2] || lo[1] > b.hiY[k] ||
                  b.loY[k] > hi[1]))
                bits |= 1u << k;
        return bits;
#endif
    }
    std::vector<std::uint32_t> _cellStart;  // _nx * _nz + 1 (in blocks), row by row along z
    std::vector<Block> _blocks;
};

template <class Keep>
void TriangleIndex::query(const btQuantizedBvh& tree, const btVector3& lo, const btVector3& hi, bool inWorld,
                          const btCollisionObject* object, const btVector3& worldLo, const btVector3& worldHi,
                          std::vector<std::uint32_t>& order, Keep&& keep) const {
    // The query box as the walk quantizes it: a leaf is reported exactly when its box meets it
    // (every node above a leaf holds the leaf's box).
    unsigned short qlo[3], qhi[3];
    tree.quantizeWithClamp(qlo, lo, 0);
    tree.quantizeWithClamp(qhi, hi, 1);
    if (qhi[0] < _originX || qhi[2] < _originZ) return;
    const int cx0 = qlo[0] < _originX ? 0 : int((qlo[0] - _originX) / _cellX);
    const int cz0 = qlo[2] < _originZ ? 0 : int((qlo[2] - _originZ) / _cellZ);
    if (cx0 >= _nx || cz0 >= _nz) return;
    const int cx1 = std::min(_nx - 1, int((qhi[0] - _originX) / _cellX));
    const int cz1 = std::min(_nz - 1, int((qhi[2] - _originZ) / _cellZ));
    // Where the transform changes no coordinate, the world's triangles are the mesh's own.
    const btTransform& placed = object->getWorldTransform();
    const btTransform* world = inWorld && !keepsCoordinates(placed) ? &placed : nullptr;
    auto take = [&](const Leaf& leaf) { emit(leaf, world, inWorld, worldLo, worldHi, keep); };
    // The top bit flipped, as in the blocks.
    std::int16_t slo[3], shi[3];
    for (int a = 0; a < 3; ++a) {
        slo[a] = std::int16_t(qlo[a] ^ 0x8000);
        shi[a] = std::int16_t(qhi[a] ^ 0x8000);
    }
    if (cx0 == cx1 && cz0 == cz1) {
        const size_t cell = size_t(cz0) * size_t(_nx) + size_t(cx0);
        for (std::uint32_t k = _cellStart[cell]; k < _cellStart[cell + 1]; ++k) {
            const Block& b = _blocks[k];
            for (unsigned bits = meets(b, slo, shi); bits; bits &= bits - 1) {
                const std::uint32_t p = b.leaf[__builtin_ctz(bits)];
                if (p != NO_LEAF) take(_leaves[p]);
            }
        }
        return;
    }
    // Several cells: each leaf is taken from the first of them it reaches into, and the whole
    // put back in the tree's order.
    order.clear();
    for (int cz = cz0; cz <= cz1; ++cz)
        for (int cx = cx0; cx <= cx1; ++cx) {
            const size_t cell = size_t(cz) * size_t(_nx) + size_t(cx);
            for (std::uint32_t k = _cellStart[cell]; k < _cellStart[cell + 1]; ++k) {
                const Block& blk = _blocks[k];
                for (unsigned bits = meets(blk, slo, shi); bits; bits &= bits - 1) {
                    const std::uint32_t p = blk.leaf[__builtin_ctz(bits)];
                    if (p == NO_LEAF) continue;
                    const Leaf& b = _leaves[p];
                    const int bx = int((b.min[0] - _originX) / _cellX), bz = int((b.min[2] - _originZ) / _cellZ);
                    if (std::max(bx, cx0) == cx && std::max(bz, cz0) == cz) order.push_back(p);
                }
            }
        }
    std::sort(order.begin(), order.end());
    for (std::uint32_t p : order) take(_leaves[p]);
}

} // namespace eng::physics
