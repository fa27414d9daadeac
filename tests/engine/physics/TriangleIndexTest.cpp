// The index over a static mesh's tree must hand a gather exactly what walking the tree gives:
// the same triangles, in the same order, with the same bits.
#include "engine/physics/MappedTriangleMeshShape.h"
#include "engine/physics/TriangleIndex.h"
#include "engine/physics/TriangleTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using eng::physics::GatheredTriangle;
using eng::physics::MappedTriangleMeshShape;
using eng::physics::TriangleTree;

bool sameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(&a.x(), &b.x(), sizeof(btScalar)) == 0 && std::memcmp(&a.y(), &b.y(), sizeof(btScalar)) == 0 &&
           std::memcmp(&a.z(), &b.z(), sizeof(btScalar)) == 0;
}
bool sameBits(btScalar a, btScalar b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool sameGathered(const GatheredTriangle& a, const GatheredTriangle& b) {
    const auto &s = a.triangle, &t = b.triangle;
    return s.index == t.index && sameBits(s.v0, t.v0) && sameBits(s.v1, t.v1) && sameBits(s.v2, t.v2) &&
           sameBits(s.n, t.n) && sameBits(s.d, t.d) && sameBits(s.tolerance, t.tolerance) && sameBits(a.lo, b.lo) &&
           sameBits(a.hi, b.hi);
}

// A 120 m bumpy floor of 3 m cells with a ledge, a few long thin triangles across many grid cells
// (kerbs, a wall), a sliver, and coordinates at -0 if asked (which a transform makes +0).
struct Track {
    std::vector<float> vertices;
    std::vector<int> indices;
    int vertex(float x, float y, float z) {
        vertices.insert(vertices.end(), {x, y, z});
        return int(vertices.size() / 3 - 1);
    }
    explicit Track(bool negativeZero) {
        const float zero = negativeZero ? -0.f : 0.f;
        const int n = 40;
        const float step = 3.f;
        for (int k = 0; k <= n; ++k)
            for (int i = 0; i <= n; ++i) {
                const float y = 0.4f * std::sin(0.7f * float(i)) * std::cos(0.4f * float(k)) + (i > 25 ? 1.5f : 0.f);
                vertex(float(i) * step - 60.f, i == 20 && k % 3 == 0 ? zero : y, float(k) * step - 60.f);
            }
        for (int k = 0; k < n; ++k)
            for (int i = 0; i < n; ++i) {
                int a = k * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
        for (float z : {-50.f, 0.f, 35.f}) {  // kerbs
            int a = vertex(-58.f, 0.6f, z), b = vertex(58.f, 0.6f, z + 0.5f), c = vertex(-58.f, 0.8f, z + 0.5f);
            indices.insert(indices.end(), {a, b, c});
        }
        int a = vertex(zero, -2.f, -55.f), b = vertex(zero, 6.f, 55.f), c = vertex(zero, 6.f, -55.f);  // wall
        indices.insert(indices.end(), {a, b, c});
        a = vertex(10.f, 1.f, 10.f), b = vertex(10.f, 1.f, 10.f), c = vertex(12.f, 1.f, 10.f);  // sliver
        indices.insert(indices.end(), {a, b, c});
    }
};

// What the tree's walk gives a gather: its order, each triangle as the gather works it out,
// and in world space only those whose padded bounds meet the box.
struct Walk : btTriangleCallback {
    const btTransform* world = nullptr;  // null: in the mesh's frame
    btVector3 boxLo, boxHi;
    std::vector<GatheredTriangle> found;
    void processTriangle(btVector3* t, int, int index) override {
        GatheredTriangle g;
        if (world)
            eng::physics::makeGathered((*world)(t[0]), (*world)(t[1]), (*world)(t[2]), index, g);
        else
            eng::physics::makeGathered(t[0], t[1], t[2], index, g);
        if (world && !TestAabbAgainstAabb2(g.lo, g.hi, boxLo, boxHi)) return;
        found.push_back(g);
    }
};

void expectSameAsTheWalk(bool negativeZero) {
    Track track(negativeZero);
    btTriangleIndexVertexArray array(int(track.indices.size() / 3), track.indices.data(), int(3 * sizeof(int)),
                                     int(track.vertices.size() / 3), track.vertices.data(), int(3 * sizeof(float)));
    btVector3 lo, hi;
    TriangleTree::localBox(track.vertices, track.indices, lo, hi);
    array.setPremadeAabb(lo, hi);
    TriangleTree tree;
    tree.build(track.vertices, track.indices, lo, hi);
    MappedTriangleMeshShape shape(&array, track.vertices, track.indices, &tree);
    ASSERT_NE(shape.index(), nullptr);
    btCollisionObject object;
    object.setCollisionShape(&shape);

    btTransform turned(btQuaternion(btVector3(0, 1, 0), 0.3f), btVector3(4.f, -1.f, 7.5f));
    // Identity (which leaves the coordinates alone, but for -0), a shift and a turn.
    const btTransform transforms[] = {btTransform::getIdentity(),
                                      btTransform(btQuaternion::getIdentity(), btVector3(0.25f, 0, -3)), turned};
    std::vector<std::uint32_t> order;
    int boxes = 0, empty = 0, crowded = 0;
    for (const btTransform& tr : transforms) {
        object.setWorldTransform(tr);
        for (float y : {-3.f, -0.45f, 0.f, 0.38f, 1.2f, 2.f, 9.f})
            for (float x = -70.f; x <= 70.f; x += 6.1f)
                for (float z : {-66.f, -49.9f, -12.f, 0.1f, 23.f, 59.5f})
                    for (float size : {0.02f, 1.f, 6.f, 30.f, 400.f}) {
                        // A few boxes over the whole mesh, which the quantizer clamps to its bounds.
                        if (size > 100.f && (x > -60.f || y != -3.f || z != -66.f)) continue;
                        // A world box, and the mesh-frame box a gather walks the tree with.
                        const btVector3 wlo(x, y, z), whi(x + size, y + 0.3f * size + 0.5f, z + 0.7f * size);
                        const btTransform inv = tr.inverse();
                        btVector3 mlo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), mhi = -mlo;
                        for (int i = 0; i < 8; ++i) {
                            btVector3 c = inv(btVector3(i & 1 ? whi.x() : wlo.x(), i & 2 ? whi.y() : wlo.y(),
                                                        i & 4 ? whi.z() : wlo.z()));
                            mlo.setMin(c);
                            mhi.setMax(c);
                        }
                        for (bool inWorld : {false, true}) {
                            Walk walk;
                            walk.world = inWorld ? &tr : nullptr;
                            walk.boxLo = wlo;
                            walk.boxHi = whi;
                            shape.btBvhTriangleMeshShape::processAllTriangles(&walk, mlo, mhi);
                            std::vector<GatheredTriangle> got;
                            shape.index()->query(tree, mlo, mhi, inWorld, &object, wlo, whi, order,
                                                 [&](const GatheredTriangle& g) { got.push_back(g); });
                            ASSERT_EQ(got.size(), walk.found.size())
                                << x << "," << y << "," << z << " size " << size << (inWorld ? " world" : " mesh");
                            for (size_t i = 0; i < got.size(); ++i)
                                ASSERT_TRUE(sameGathered(got[i], walk.found[i]))
                                    << "triangle " << walk.found[i].triangle.index << " (" << i << " of " << got.size()
                                    << ") at " << x << "," << y << "," << z << " size " << size;
                            ++boxes;
                            empty += walk.found.empty();
                            crowded += walk.found.size() > 100;
                        }
                    }
    }
    // The boxes cover the cases that matter: plenty meeting nothing, plenty meeting something,
    // and some meeting many triangles across many cells.
    EXPECT_GT(empty, boxes / 10);
    EXPECT_GT(boxes - empty, boxes / 5);
    EXPECT_GT(crowded, boxes / 50);
}

TEST(TriangleIndex, GivesWhatTheTreesWalkGivesInItsOrderBitForBit) {
    expectSameAsTheWalk(false);
    expectSameAsTheWalk(true);
}

// Triangles whose corners are not all in range, or a tree over other triangles, leave the index
// unusable: the gather then walks the tree as before.
TEST(TriangleIndex, StaysUnusableForATreeThatDoesNotMatchItsTriangles) {
    Track track(false);
    btVector3 lo, hi;
    TriangleTree::localBox(track.vertices, track.indices, lo, hi);
    TriangleTree tree;
    tree.build(track.vertices, track.indices, lo, hi);
    eng::physics::TriangleIndex index;
    index.build(tree, track.vertices, track.indices);
    EXPECT_TRUE(index.usable());
    std::vector<int> fewer(track.indices.begin(), track.indices.end() - 3);
    index.build(tree, track.vertices, fewer);
    EXPECT_FALSE(index.usable());
    std::vector<float> nan = track.vertices;
    nan[4] = std::nanf("");
    index.build(tree, nan, track.indices);
    EXPECT_FALSE(index.usable());
}

} // namespace
