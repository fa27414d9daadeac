// The static mesh colliders' tree and box, built by our own builder, must be exactly what Bullet's
// builder makes from the same triangles: every contact and ray of a race walks that tree, so any
// difference (a split, a node's order, one quantized bound) changes race results. Checked on
// small meshes that reach the builder's corner cases and on every collider piece of every track.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/TriangleTree.h"
#include "game/gamedata/TrackData.h"
#include "game/tracks/TrackCatalog.h"
#include "game/tracks/TrackPrefabs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Bullet's own builder and ours, with the quantization they chose in reach.
template <class Tree>
struct Opened : Tree {
    const btVector3& bvhMin() const { return this->m_bvhAabbMin; }
    const btVector3& bvhMax() const { return this->m_bvhAabbMax; }
    const btVector3& quantization() const { return this->m_bvhQuantization; }
    int nodeCount() const { return this->m_curNodeIndex; }
    int headerCount() const { return this->m_subtreeHeaderCount; }
};

bool sameFloats(const btVector3& a, const btVector3& b) { return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(float)) == 0; }

struct Soup {
    std::vector<float> vertices;
    std::vector<int> indices;
};

// Empty when the trees and boxes agree bit for bit; else what differs first.
std::string differences(const Soup& s) {
    btTriangleIndexVertexArray mesh(static_cast<int>(s.indices.size() / 3), const_cast<int*>(s.indices.data()), 3 * sizeof(int),
                                    static_cast<int>(s.vertices.size() / 3), const_cast<float*>(s.vertices.data()), 3 * sizeof(float));
    btBvhTriangleMeshShape shape(&mesh, true, false);  // finds its box itself
    btVector3 lo, hi;
    eng::physics::TriangleTree::localBox(s.vertices, s.indices, lo, hi);
    if (!sameFloats(lo, shape.getLocalAabbMin()) || !sameFloats(hi, shape.getLocalAabbMax())) return "the local box";

    Opened<btOptimizedBvh> theirs;
    theirs.build(&mesh, true, shape.getLocalAabbMin(), shape.getLocalAabbMax());
    Opened<eng::physics::TriangleTree> ours;
    ours.build(s.vertices, s.indices, lo, hi);
    if (!sameFloats(theirs.bvhMin(), ours.bvhMin()) || !sameFloats(theirs.bvhMax(), ours.bvhMax()) ||
        !sameFloats(theirs.quantization(), ours.quantization()))
        return "the quantization";
    if (theirs.nodeCount() != ours.nodeCount()) return "the node count";
    const QuantizedNodeArray &a = theirs.getQuantizedNodeArray(), &b = ours.getQuantizedNodeArray();
    if (a.size() != b.size()) return "the node array's size";
    for (int i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(btQuantizedBvhNode)) != 0) return "node " + std::to_string(i);
    const BvhSubtreeInfoArray &ha = theirs.getSubtreeInfoArray(), &hb = ours.getSubtreeInfoArray();
    if (ha.size() != hb.size() || theirs.headerCount() != ours.headerCount()) return "the subtree header count";
    for (int i = 0; i < ha.size(); ++i) {
        const bool same = ha[i].m_rootNodeIndex == hb[i].m_rootNodeIndex && ha[i].m_subtreeSize == hb[i].m_subtreeSize &&
                          std::memcmp(ha[i].m_quantizedAabbMin, hb[i].m_quantizedAabbMin, sizeof ha[i].m_quantizedAabbMin) == 0 &&
                          std::memcmp(ha[i].m_quantizedAabbMax, hb[i].m_quantizedAabbMax, sizeof ha[i].m_quantizedAabbMax) == 0;
        if (!same) return "subtree header " + std::to_string(i);
    }
    return {};
}

Soup randomSoup(int triangles, unsigned seed, float spread, float size) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> where(-spread, spread), offset(-size, size);
    Soup s;
    for (int t = 0; t < triangles; ++t) {
        const float x = where(rng), y = where(rng) * 0.05f, z = where(rng);
        for (int k = 0; k < 3; ++k) {
            s.vertices.insert(s.vertices.end(), {x + offset(rng), y + offset(rng), z + offset(rng)});
            s.indices.push_back(3 * t + k);
        }
    }
    return s;
}

// A flat road-like strip along x: shared vertices, zero height, boxes thinner than Bullet's minimum.
Soup strip(int sections, float step) {
    Soup s;
    for (int i = 0; i <= sections; ++i) s.vertices.insert(s.vertices.end(), {i * step, 0.f, 0.f, i * step, 0.f, 6.f});
    for (int i = 0; i < sections; ++i) {
        const int a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
        s.indices.insert(s.indices.end(), {a, c, d, a, d, b});
    }
    return s;
}

TEST(ColliderTreeTest, SmallMeshesGetBulletsTree) {
    Soup single{{0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 1, 2}};
    Soup twins{{0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 2, 1}};  // equal centres: the split falls back to the middle
    Soup negativeZero{{0, -0.f, -0.f, 1, -0.f, -0.f, 0, -1, 1}, {0, 1, 2}};  // the top of the box at -0
    Soup unused = strip(4, 2.f);
    unused.vertices.insert(unused.vertices.end(), {500.f, 80.f, -300.f});  // a vertex no triangle uses stays out of the box
    struct Case {
        const char* name;
        Soup soup;
    } cases[] = {
        {"one triangle", single},
        {"identical triangles", twins},
        {"negative zeros", negativeZero},
        {"an unused vertex", unused},
        {"a flat strip", strip(300, 2.f)},
        {"a strip long enough for many subtrees", strip(5000, 0.37f)},
        {"a scattered soup", randomSoup(4000, 7, 400.f, 3.f)},
        {"a dense soup", randomSoup(3000, 11, 5.f, 0.5f)},
    };
    for (const Case& c : cases) EXPECT_EQ(differences(c.soup), "") << c.name;
}

TEST(ColliderTreeTest, EveryTrackPieceGetsBulletsTree) {
    eng::Engine e{{std::make_shared<eng::ManualClock>(1.0 / 60), 0.01f}};
    TrackPrefabs::registerAll();
    std::set<std::string> models;
    for (int id = 0; id < TrackCatalog::TRACK_COUNT; ++id) {
        const std::string& model = TrackData::allTrack[static_cast<size_t>(id)].name;
        if (!models.insert(model).second) continue;
        eng::Object* track = eng::Resources::instantiate("track/" + model);
        ASSERT_NE(track, nullptr) << model;
        auto colliders = track->getComponentsInChildren<eng::MeshCollider>();
        ASSERT_FALSE(colliders.empty()) << model;
        for (eng::MeshCollider* mc : colliders) {
            const eng::Mesh& m = *mc->mesh();
            Soup s;
            for (const eng::Vec3& v : m.vertices) s.vertices.insert(s.vertices.end(), {v.x, v.y, v.z});
            for (std::uint32_t i : m.indices) s.indices.push_back(static_cast<int>(i));
            EXPECT_EQ(differences(s), "") << model << " " << mc->object().name() << " (" << m.triangleCount() << " triangles)";
        }
        e.destroy(track);
        e.runFrames(1);
    }
}

} // namespace
