#include "engine/physics/TriangleIndex.h"

#include "engine/physics/TriangleTree.h"

#include <algorithm>
#include <cmath>

namespace eng::physics {

namespace {

// Cells of about this size (m) along x and z: a wheel's box mostly reaches into one or two. Smaller
// cells cost more in leaves listed twice and put back in order than they save (4 m and 8 m were
// tried).
constexpr float CELL_METRES = 16.f;
constexpr unsigned MAX_CELLS = 512;  // along either side

} // namespace

void TriangleIndex::build(const TriangleTree& tree, const std::vector<float>& vertices,
                          const std::vector<int>& indices) {
    *this = TriangleIndex();
    const size_t triangles = indices.size() / 3;
    if (triangles == 0 || triangles > 0xffffffffu) return;
    for (int index : indices)
        if (index < 0 || 3 * size_t(index) + 2 >= vertices.size()) return;
    for (int index : indices)
        for (int a = 0; a < 3; ++a) {
            const float v = vertices[3 * size_t(index) + size_t(a)];
            // Only finite coordinates come through a transform as the index expects.
            if (!std::isfinite(v)) return;
            if (v == 0.f && std::signbit(v)) _negativeZero = true;
        }
    _leaves.reserve(triangles);
    std::vector<bool> seen(triangles, false);
    for (int i = 0; i < tree.nodeCount(); ++i) {
        const btQuantizedBvhNode& node = tree.node(i);
        if (!node.isLeafNode()) continue;
        const int t = node.getTriangleIndex();
        if (node.getPartId() != 0 || t < 0 || size_t(t) >= triangles || seen[size_t(t)]) {
            *this = TriangleIndex();
            return;
        }
        seen[size_t(t)] = true;
        Leaf leaf;
        for (int a = 0; a < 3; ++a) {
            leaf.min[a] = node.m_quantizedAabbMin[a];
            leaf.max[a] = node.m_quantizedAabbMax[a];
        }
        leaf.triangle = std::uint32_t(t);
        _leaves.push_back(leaf);
    }
    if (_leaves.size() != triangles) {
        *this = TriangleIndex();
        return;
    }
    _vertices = vertices.data();
    _indices = indices.data();

    unsigned loX = 0xffff, loZ = 0xffff, hiX = 0, hiZ = 0;
    for (const Leaf& b : _leaves) {
        loX = std::min<unsigned>(loX, b.min[0]);
        loZ = std::min<unsigned>(loZ, b.min[2]);
        hiX = std::max<unsigned>(hiX, b.max[0]);
        hiZ = std::max<unsigned>(hiZ, b.max[2]);
    }
    auto cellSize = [](float unitsPerMetre, unsigned span) {
        const float wanted = std::floor(CELL_METRES * unitsPerMetre);
        unsigned cell = wanted >= 1.f && wanted < 65536.f ? unsigned(wanted) : (wanted < 1.f ? 1u : 65536u);
        return std::max(cell, span / MAX_CELLS + 1);
    };
    _originX = loX;
    _originZ = loZ;
    _cellX = cellSize(float(tree.quantization().x()), hiX - loX);
    _cellZ = cellSize(float(tree.quantization().z()), hiZ - loZ);
    _nx = int((hiX - loX) / _cellX) + 1;
    _nz = int((hiZ - loZ) / _cellZ) + 1;
    const size_t cells = size_t(_nx) * size_t(_nz);
    _cellStart.assign(cells + 1, 0);
    auto forCells = [&](const Leaf& b, auto&& f) {
        const unsigned x0 = (b.min[0] - _originX) / _cellX, x1 = (b.max[0] - _originX) / _cellX;
        const unsigned z0 = (b.min[2] - _originZ) / _cellZ, z1 = (b.max[2] - _originZ) / _cellZ;
        for (unsigned z = z0; z <= z1; ++z)
            for (unsigned x = x0; x <= x1; ++x) f(size_t(z) * size_t(_nx) + x);
    };
    // Leaves per cell, then each cell's run of blocks, then the blocks filled in the tree's order.
    std::vector<std::uint32_t> count(cells, 0);
    for (const Leaf& b : _leaves) forCells(b, [&](size_t c) { ++count[c]; });
    for (size_t c = 0; c < cells; ++c) _cellStart[c + 1] = _cellStart[c] + (count[c] + 7) / 8;
    Block empty;
    for (int k = 0; k < 8; ++k) {
        // A box no query box meets: low above every high, high below every low.
        empty.loX[k] = empty.loY[k] = empty.loZ[k] = std::int16_t(0xffff ^ 0x8000);
        empty.hiX[k] = empty.hiY[k] = empty.hiZ[k] = std::int16_t(0x0000 ^ 0x8000);
        empty.leaf[k] = NO_LEAF;
    }
    _blocks.assign(_cellStart[cells], empty);
    std::fill(count.begin(), count.end(), 0);
    for (std::uint32_t p = 0; p < std::uint32_t(_leaves.size()); ++p) {
        const Leaf& leaf = _leaves[p];
        forCells(leaf, [&](size_t c) {
            Block& b = _blocks[_cellStart[c] + count[c] / 8];
            const unsigned k = count[c]++ % 8;
            b.loX[k] = std::int16_t(leaf.min[0] ^ 0x8000);
            b.hiX[k] = std::int16_t(leaf.max[0] ^ 0x8000);
            b.loY[k] = std::int16_t(leaf.min[1] ^ 0x8000);
            b.hiY[k] = std::int16_t(leaf.max[1] ^ 0x8000);
            b.loZ[k] = std::int16_t(leaf.min[2] ^ 0x8000);
            b.hiZ[k] = std::int16_t(leaf.max[2] ^ 0x8000);
            b.leaf[k] = p;
        });
    }
    _usable = true;
}

// Each lane of the product sums the coordinate once with zeros, then adds a zero: a finite
// coordinate comes back as it was unless it is -0.
bool TriangleIndex::keepsCoordinates(const btTransform& t) const {
    if (_negativeZero) return false;
    const btMatrix3x3& m = t.getBasis();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (m[r][c] != btScalar(r == c ? 1 : 0)) return false;
    return t.getOrigin().x() == 0 && t.getOrigin().y() == 0 && t.getOrigin().z() == 0;
}

} // namespace eng::physics
