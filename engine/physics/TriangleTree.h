#pragma once
// Internal to the physics module.
#include <btBulletCollisionCommon.h>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <vector>

namespace eng::physics {

// The quantized tree of a static triangle mesh, built node for node as Bullet's own builder
// builds it (same splits, same node order, same quantized boxes, same subtree headers), so every
// query walks it exactly as before. Bullet's builder turns each leaf's box back into floats and
// re-quantizes it at every level of the tree; here that is done once per triangle, the one
// mean both the axis and the split use is summed once, a node's box is its two children's boxes
// merged, and the leaves are reordered by their centres alone. A track's colliders build in a
// fraction of the time.
class TriangleTree : public btOptimizedBvh {
public:
    // The mesh's local box as a triangle shape finds it with no box given: per axis and way, the
    // first vertex in triangle order that reaches furthest (the shape's margin is still 0 then).
    static void localBox(const std::vector<float>& vertices, const std::vector<int>& indices, btVector3& lo, btVector3& hi) {
        lo.setValue(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        hi.setValue(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
        for (int index : indices)
            for (int a = 0; a < 3; ++a) {
                const float v = vertices[3 * static_cast<size_t>(index) + static_cast<size_t>(a)];
                if (v > hi[a]) hi[a] = v;
                if (-v > -lo[a]) lo[a] = v;
            }
        for (int a = 0; a < 3; ++a) hi[a] = hi[a] + btScalar(0);  // as the margin is added: -0 becomes 0
    }

    // `vertices` as x, y, z triples and `indices` as triangles, as the mesh interface reads them
    // (unit scaling); the box is the mesh's own local box.
    void build(const std::vector<float>& vertices, const std::vector<int>& indices, const btVector3& aabbMin,
               const btVector3& aabbMax) {
        m_useQuantization = true;
        setQuantizationValues(aabbMin, aabbMax);
        const size_t n = indices.size() / 3;
        _centres.resize(n);
        _ids.resize(n);
        _leaves.resize(n);
        for (size_t t = 0; t < n; ++t) {
            btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi(-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT);
            for (int k = 0; k < 3; ++k) {
                const float* v = &vertices[3 * static_cast<size_t>(indices[3 * t + static_cast<size_t>(k)])];
                btVector3 p(v[0], v[1], v[2]);
                lo.setMin(p);
                hi.setMax(p);
            }
            // Flat boxes get a little thickness, as Bullet gives them.
            const btScalar MIN_DIMENSION = btScalar(0.002), MIN_HALF = btScalar(0.001);
            for (int a = 0; a < 3; ++a)
                if (hi[a] - lo[a] < MIN_DIMENSION) {
                    hi[a] = hi[a] + MIN_HALF;
                    lo[a] = lo[a] - MIN_HALF;
                }
            Leaf& leaf = _leaves[t];
            quantize(leaf.node.m_quantizedAabbMin, lo, 0);
            quantize(leaf.node.m_quantizedAabbMax, hi, 1);
            leaf.node.m_escapeIndexOrTriangleIndex = static_cast<int>(t);
            // What Bullet's builder reads back from the quantized box at every level.
            const btVector3 uMin = unQuantize(leaf.node.m_quantizedAabbMin), uMax = unQuantize(leaf.node.m_quantizedAabbMax);
            const btVector3 centre = btScalar(0.5) * (uMax + uMin);
            _centres[t] = {{centre[0], centre[1], centre[2], 0.f}};
            _ids[t] = static_cast<std::uint32_t>(t);
            quantize(leaf.box.min, uMin, 0);
            quantize(leaf.box.max, uMax, 1);
        }
        quantize(_emptyMin, m_bvhAabbMax, 0);
        quantize(_emptyMax, m_bvhAabbMin, 1);
        m_quantizedContiguousNodes.resize(2 * static_cast<int>(n));
        m_curNodeIndex = 0;
        if (n > 0) buildRange(0, static_cast<int>(n));
        if (!m_SubtreeHeaders.size()) {
            btBvhSubtreeInfo& subtree = m_SubtreeHeaders.expand();
            subtree.setAabbFromQuantizeNode(m_quantizedContiguousNodes[0]);
            subtree.m_rootNodeIndex = 0;
            subtree.m_subtreeSize = m_quantizedContiguousNodes[0].isLeafNode() ? 1 : m_quantizedContiguousNodes[0].getEscapeIndex();
        }
        m_subtreeHeaderCount = m_SubtreeHeaders.size();
        _leaves = {};
        _centres = {};
        _ids = {};
    }

    // The built nodes, in the order a walk visits them, and the quantizer's units per metre.
    int nodeCount() const { return m_curNodeIndex; }
    const btQuantizedBvhNode& node(int i) const { return m_quantizedContiguousNodes[i]; }
    const btVector3& quantization() const { return m_bvhQuantization; }

private:
    struct Box {
        unsigned short min[3], max[3];
    };
    struct Leaf {
        btQuantizedBvhNode node;
        Box box;  // the box as Bullet merges it into the nodes above
    };
    // x, y, z and a spare 0, so that the three axes add up side by side in one register: each
    // lane is the same single-precision sum as Bullet's.
    struct alignas(16) Centre {
        float v[4];
    };

    // Builds the nodes of the leaves now at [start, end) and returns their box. The leaves are
    // reordered through their centres and ids only, as Bullet swaps its leaf nodes.
    Box buildRange(int start, int end) {
        const int count = end - start;
        const int current = m_curNodeIndex;
        if (count == 1) {
            const Leaf& leaf = _leaves[_ids[static_cast<size_t>(start)]];
            m_quantizedContiguousNodes[m_curNodeIndex++] = leaf.node;
            return leaf.box;
        }
        // The centres' mean: the same sum in the same order serves the axis and the split.
        float mean[4], variance[4];
        const float inverse = btScalar(1.) / static_cast<btScalar>(count);
        const float inverse1 = btScalar(1.) / (static_cast<btScalar>(count) - 1);
#if defined(__SSE__)
        __m128 sum = _mm_setzero_ps();
        for (int i = start; i < end; ++i) sum = _mm_add_ps(sum, _mm_load_ps(_centres[static_cast<size_t>(i)].v));
        const __m128 m = _mm_mul_ps(sum, _mm_set1_ps(inverse));
        __m128 spread = _mm_setzero_ps();
        for (int i = start; i < end; ++i) {
            const __m128 d = _mm_sub_ps(_mm_load_ps(_centres[static_cast<size_t>(i)].v), m);
            spread = _mm_add_ps(spread, _mm_mul_ps(d, d));
        }
        _mm_storeu_ps(mean, m);
        _mm_storeu_ps(variance, _mm_mul_ps(spread, _mm_set1_ps(inverse1)));
#else
        for (int a = 0; a < 3; ++a) mean[a] = variance[a] = 0.f;
        for (int i = start; i < end; ++i)
            for (int a = 0; a < 3; ++a) mean[a] += _centres[static_cast<size_t>(i)].v[a];
        for (int a = 0; a < 3; ++a) mean[a] *= inverse;
        for (int i = start; i < end; ++i)
            for (int a = 0; a < 3; ++a) {
                const float d = _centres[static_cast<size_t>(i)].v[a] - mean[a];
                const float d2 = d * d;
                variance[a] += d2;
            }
        for (int a = 0; a < 3; ++a) variance[a] *= inverse1;
#endif
        const int axis = variance[0] < variance[1] ? (variance[1] < variance[2] ? 2 : 1) : (variance[0] < variance[2] ? 2 : 0);
        // Centres above the mean first; a split too near either end falls back to the middle.
        const float splitValue = mean[axis];
        int split = start;
        for (int i = start; i < end; ++i)
            if (_centres[static_cast<size_t>(i)].v[axis] > splitValue) {
                std::swap(_centres[static_cast<size_t>(i)], _centres[static_cast<size_t>(split)]);
                std::swap(_ids[static_cast<size_t>(i)], _ids[static_cast<size_t>(split)]);
                ++split;
            }
        const int balanced = count / 3;
        if (split <= start + balanced || split >= end - 1 - balanced) split = start + (count >> 1);

        const int internal = m_curNodeIndex++;
        const int left = m_curNodeIndex;
        const Box a = buildRange(start, split);
        const int right = m_curNodeIndex;
        const Box b = buildRange(split, end);
        // The node's box: Bullet starts from an empty one and takes the minimum and maximum over
        // its leaves, which is the children's boxes merged.
        Box box;
        btQuantizedBvhNode& node = m_quantizedContiguousNodes[internal];
        for (int k = 0; k < 3; ++k) {
            box.min[k] = std::min({_emptyMin[k], a.min[k], b.min[k]});
            box.max[k] = std::max({_emptyMax[k], a.max[k], b.max[k]});
            node.m_quantizedAabbMin[k] = box.min[k];
            node.m_quantizedAabbMax[k] = box.max[k];
        }
        const int escape = m_curNodeIndex - current;
        if (escape * static_cast<int>(sizeof(btQuantizedBvhNode)) > MAX_SUBTREE_SIZE_IN_BYTES) updateSubtreeHeaders(left, right);
        node.m_escapeIndexOrTriangleIndex = -escape;
        return box;
    }

    std::vector<Leaf> _leaves;            // by triangle
    std::vector<Centre> _centres;         // in the current leaf order
    std::vector<std::uint32_t> _ids;      // the triangle at each place of that order
    unsigned short _emptyMin[3] = {0, 0, 0}, _emptyMax[3] = {0, 0, 0};
};

} // namespace eng::physics
