#pragma once
// Internal to the physics module.
#include "engine/physics/TriangleIndex.h"
#include "engine/physics/TriangleTree.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng::physics {

// A static triangle mesh that first asks a coarse map of where its triangles lie before walking its
// tree. A bike's body rides well above the road the whole race, yet every step each part of it is
// checked against the road's tree; the map answers most of those "nothing there" at once.
// The map is conservative (each cell keeps the height range of every triangle reaching into it,
// padded), so whenever a triangle could be near the box the tree is walked as before: every
// triangle that reaches into a box is still reported (only the ones the tree's rounding lets in
// from beyond it may not be, and the narrow phase drops those itself).
class MappedTriangleMeshShape : public btBvhTriangleMeshShape {
public:
    // With `tree` (built over the same triangles, kept alive by the caller) Bullet builds none,
    // and gathers find the tree's triangles through an index over it.
    MappedTriangleMeshShape(btStridingMeshInterface* mesh, const std::vector<float>& vertices,
                            const std::vector<int>& indices, TriangleTree* tree = nullptr)
        : btBvhTriangleMeshShape(mesh, true, tree == nullptr), _tree(tree) {
        if (tree) {
            setOptimizedBvh(tree, btVector3(1, 1, 1));
            _index.build(*tree, vertices, indices);
        }
        setUserPointer(this);  // tells it from Bullet's own mesh shapes without a dynamic_cast
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
        for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
            btVector3 v(vertices[i], vertices[i + 1], vertices[i + 2]);
            lo.setMin(v);
            hi.setMax(v);
        }
        _x0 = lo.x() - PAD;
        _z0 = lo.z() - PAD;
        const float spanX = hi.x() - lo.x() + 2 * PAD, spanZ = hi.z() - lo.z() + 2 * PAD;
        _cell = std::max(CELL, std::max(spanX, spanZ) / MAX_CELLS);
        _nx = std::max(1, static_cast<int>(std::ceil(spanX / _cell)));
        _nz = std::max(1, static_cast<int>(std::ceil(spanZ / _cell)));
        _low.assign(static_cast<size_t>(_nx) * _nz, BT_LARGE_FLOAT);
        _high.assign(static_cast<size_t>(_nx) * _nz, -BT_LARGE_FLOAT);
        auto at = [&](int k) { return btVector3(vertices[3 * k], vertices[3 * k + 1], vertices[3 * k + 2]); };
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            btVector3 a = at(indices[t]), b = at(indices[t + 1]), c = at(indices[t + 2]);
            btVector3 tlo = a, thi = a;
            tlo.setMin(b);
            tlo.setMin(c);
            thi.setMax(b);
            thi.setMax(c);
            int i0, i1, k0, k1;
            cells(tlo.x() - PAD, thi.x() + PAD, tlo.z() - PAD, thi.z() + PAD, i0, i1, k0, k1);
            for (int k = k0; k <= k1; ++k)
                for (int i = i0; i <= i1; ++i) {
                    size_t n = static_cast<size_t>(k) * _nx + i;
                    _low[n] = std::min(_low[n], float(tlo.y()) - PAD);
                    _high[n] = std::max(_high[n], float(thi.y()) + PAD);
                }
        }
    }

    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override {
        if (mayHoldTriangles(aabbMin, aabbMax)) btBvhTriangleMeshShape::processAllTriangles(callback, aabbMin, aabbMax);
    }

    // The shape as this class, if it is one.
    static const MappedTriangleMeshShape* of(const btCollisionShape* shape) {
        return shape->getUserPointer() == shape ? static_cast<const MappedTriangleMeshShape*>(shape) : nullptr;
    }
    // The tree the index is over and the index, when it can answer for the tree (unit scaling).
    const TriangleTree* tree() const { return _tree; }
    const TriangleIndex* index() const {
        return _tree && _index.usable() && unitScaling() ? &_index : nullptr;
    }

    bool unitScaling() const {
        const btVector3& s = getLocalScaling();
        return s.x() == btScalar(1) && s.y() == btScalar(1) && s.z() == btScalar(1);
    }

    // Whether some triangle could reach into the box (in the mesh's own frame).
    bool mayHoldTriangles(const btVector3& lo, const btVector3& hi) const {
        if (hi.x() < _x0 || hi.z() < _z0 || lo.x() > _x0 + _nx * _cell || lo.z() > _z0 + _nz * _cell) return false;
        int i0, i1, k0, k1;
        cells(lo.x(), hi.x(), lo.z(), hi.z(), i0, i1, k0, k1);
        for (int k = k0; k <= k1; ++k)
            for (int i = i0; i <= i1; ++i) {
                size_t n = static_cast<size_t>(k) * _nx + i;
                if (_high[n] >= lo.y() && _low[n] <= hi.y()) return true;
            }
        return false;
    }

private:
    static constexpr float CELL = 4.f;       // metres
    static constexpr float MAX_CELLS = 256.f; // along the longer side
    static constexpr float PAD = 0.05f;      // well beyond the tree's quantisation

    void cells(float x0, float x1, float z0, float z1, int& i0, int& i1, int& k0, int& k1) const {
        auto index = [this](float v, float origin, int n) {
            return std::clamp(static_cast<int>(std::floor((v - origin) / _cell)), 0, n - 1);
        };
        i0 = index(x0, _x0, _nx);
        i1 = index(x1, _x0, _nx);
        k0 = index(z0, _z0, _nz);
        k1 = index(z1, _z0, _nz);
    }

    TriangleTree* _tree = nullptr;
    TriangleIndex _index;
    float _x0 = 0, _z0 = 0, _cell = CELL;
    int _nx = 1, _nz = 1;
    std::vector<float> _low, _high;  // per cell, row by row along z
};

} // namespace eng::physics
