#include "PhysicsFixtures.h"

#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MappedTriangleMeshShape.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RayCache.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace eng;
using namespace physics_test;

namespace {

struct Queries : ::testing::Test {
    std::unique_ptr<Engine> e = makeEngine();
    MeshCollider* road = nullptr;
    BoxCollider* wall = nullptr;
    BoxCollider* gate = nullptr;
    RigidBody* body = nullptr;

    void SetUp() override {
        LayerMask::resetNames();
        int roadLayer = LayerMask::defineLayer("Road");
        int motoLayer = LayerMask::defineLayer("Moto");
        road = addGround(*e, 50.f, 10);
        road->object().setLayer(roadLayer);
        road->object().setTag("Sand");
        Object* w = e->createObject("wall");
        w->transform().setPosition({0, 1, 10});
        wall = w->addComponent<BoxCollider>();
        wall->setSize({4, 2, 0.5f});
        Object* g = e->createObject("colliderHalf");
        g->transform().setPosition({0, 1, 5});
        gate = g->addComponent<BoxCollider>();
        gate->setSize({4, 2, 0.2f});
        gate->setIsTrigger(true);
        Object* bike = e->createObject("bike");
        bike->setLayer(motoLayer);
        bike->transform().setPosition({0, 1, -10});
        Object* part = e->createObject("seat", bike);
        part->addComponent<BoxCollider>();
        body = bike->addComponent<RigidBody>();
        body->setIsKinematic(true);
        e->frame();
    }
};

TEST_F(Queries, RayReportsPointNormalDistanceAndTheColliderItsObjectAndTag) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({3, 4, 3}, {0, -2, 0}, &hit));  // the direction need not be unit
    EXPECT_NEAR(hit.point.y, 0.f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);
    EXPECT_NEAR(hit.distance, 4.f, 1e-4f);
    EXPECT_EQ(hit.collider, road);
    EXPECT_EQ(hit.object()->tag(), "Sand");
    EXPECT_EQ(hit.object()->layer(), LayerMask::nameToLayer("Road"));
    EXPECT_GE(hit.triangleIndex, 0);
    EXPECT_FALSE(Physics::raycast({3, 4, 3}, {0, -1, 0}, 3.9f));  // too short
    // From below the road is hit too, its normal facing the ray.
    ASSERT_TRUE(Physics::raycast({3, -1, 3}, {0, 1, 0}, &hit));
    EXPECT_NEAR(hit.normal.y, -1.f, 1e-4f);
}

TEST_F(Queries, LayerMasksAndTriggersFilterHits) {
    std::uint32_t roadOnly = LayerMask::getMask({"Road"});
    RaycastHit hit;
    // Straight at the wall, but only the road's layer: the ray runs on and finds nothing.
    EXPECT_FALSE(Physics::raycast({0, 1, 0}, {0, 0, 1}, &hit, 100.f, roadOnly));
    ASSERT_TRUE(Physics::raycast({0, 1, 0}, {0, 0, 1}, &hit));
    EXPECT_EQ(hit.collider, wall);  // the gate in front is a trigger: invisible to rays by default
    ASSERT_TRUE(Physics::raycast({0, 1, 0}, {0, 0, 1}, &hit, 100.f, DEFAULT_RAYCAST_LAYERS,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider, gate);
    // A compound body's part is found by its object's layer.
    ASSERT_TRUE(Physics::raycast({0, 1, -20}, {0, 0, 1}, &hit, 100.f, LayerMask::getMask({"Default"})));
    EXPECT_EQ(hit.rigidbody(), body);
    EXPECT_EQ(hit.transform(), &body->transform());
    EXPECT_EQ(hit.object()->name(), "seat");
    EXPECT_FALSE(Physics::raycast({0, 1, -20}, {0, 0, 1}, &hit, 15.f, LayerMask::getMask({"Moto"})));
    // A body left out (the caster's own) is passed through, with or without a kept neighbourhood.
    PhysicsWorld& world = *PhysicsWorld::current();
    RayCache cache;
    const auto q = QueryTriggerInteraction::UseGlobal;
    for (bool cached : {false, true}) {
        const std::uint32_t all = DEFAULT_RAYCAST_LAYERS;
        ASSERT_TRUE(cached ? world.raycast({0, 1, -20}, {0, 0, 1}, &hit, 100.f, all, cache, q, body)
                           : world.raycast({0, 1, -20}, {0, 0, 1}, &hit, 100.f, all, q, body));
        EXPECT_EQ(hit.collider, wall) << cached;
        ASSERT_TRUE(cached ? world.raycast({0, 1, -20}, {0, 0, 1}, &hit, 100.f, all, cache, q, nullptr)
                           : world.raycast({0, 1, -20}, {0, 0, 1}, &hit, 100.f, all, q, nullptr));
        EXPECT_EQ(hit.rigidbody(), body) << cached;
    }
}

TEST_F(Queries, ARayForBodyLayersOnlyPassesTheLevelAndSeesAStaticThatJoinsThoseLayers) {
    std::uint32_t moto = LayerMask::getMask({"Moto"});
    body->object().getComponentInChildren<BoxCollider>()->object().setLayer(LayerMask::nameToLayer("Moto"));
    e->frame();
    RaycastHit hit;
    // From beyond the wall, back through it and the gate, to the seat.
    ASSERT_TRUE(Physics::raycast({0, 1, 20}, {0, 0, -1}, &hit, 100.f, moto));
    EXPECT_EQ(hit.rigidbody(), body);
    EXPECT_NEAR(hit.distance, 29.5f, 1e-3f);  // the seat is a unit box at z = -10
    EXPECT_NEAR(hit.normal.z, 1.f, 1e-4f);
    EXPECT_FALSE(Physics::raycast({0, 1, 20}, {0, 0, -1}, &hit, 29.f, moto));
    // Down onto the road under the bike: nothing on that layer.
    EXPECT_FALSE(Physics::raycast({3, 4, 3}, {0, -1, 0}, &hit, 10.f, moto));
    // The wall moved onto the bikes' layer stops the same ray.
    wall->object().setLayer(LayerMask::nameToLayer("Moto"));
    e->frame();
    ASSERT_TRUE(Physics::raycast({0, 1, 20}, {0, 0, -1}, &hit, 100.f, moto));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_NEAR(hit.distance, 9.75f, 1e-3f);
}

// Rays cast again and again from about the same place are answered from kept neighbourhoods of
// static triangles: a walk along the road, a wall that moves and one that goes away must give the
// same nearest hit as the world's own trees (which raycastAll walks).
TEST_F(Queries, RepeatedRaysAnswerAsTheWorldsTreesDoWhileTheStaticsChange) {
    const std::uint32_t mask = LayerMask::getMask({"Default", "Road"});
    auto expectSameAsTrees = [&](Vec3 from, Vec3 dir, float dist, const char* when) {
        RaycastHit hit;
        std::vector<RaycastHit> all;
        bool hits = Physics::raycast(from, dir, &hit, dist, mask);
        Physics::raycastAll(from, dir, all, dist, mask);
        ASSERT_EQ(hits, !all.empty()) << when << " from z " << from.z;
        if (!hits) return;
        EXPECT_EQ(hit.collider, all.front().collider) << when << " from z " << from.z;
        EXPECT_NEAR(hit.distance, all.front().distance, 1e-5f) << when << " from z " << from.z;
        EXPECT_LT(glm::length(hit.normal - all.front().normal), 1e-5f) << when << " from z " << from.z;
        EXPECT_EQ(hit.triangleIndex, all.front().triangleIndex) << when << " from z " << from.z;
    };
    // A turned and lifted ramp of triangles beside the road, so that a mesh's frame is not the world's.
    Object* ramp = e->createObject("ramp");
    ramp->transform().setPosition({3.1f, 0.37f, -7.3f});
    ramp->transform().setEulerAngles({7.f, 33.f, -4.f});
    ramp->addComponent<MeshCollider>()->setMesh(gridMesh(3.f, 5, 0.f));
    e->frame();
    int wallHits = 0, roadHits = 0;
    for (int i = 0; i < 120; ++i) {
        const float z = -20.f + 0.25f * static_cast<float>(i);
        const Vec3 at{0.3f, 1.f, z};
        expectSameAsTrees(at, {0, 0, 1}, 11.9f, "look-ahead");
        expectSameAsTrees(at, {0.2f, -1.f, 0.4f}, 3.f, "down to the road");
        expectSameAsTrees(at + Vec3(2.9f, 0.f, 0.f), {0.13f, -1.f, 0.21f}, 3.f, "down to the ramp");
        RaycastHit hit;
        if (Physics::raycast(at, {0, 0, 1}, &hit, 11.9f, mask)) wallHits += hit.collider == wall;
        if (Physics::raycast(at, {0.2f, -1.f, 0.4f}, &hit, 3.f, mask)) roadHits += hit.collider == road;
    }
    EXPECT_GT(wallHits, 10);
    EXPECT_GT(roadHits, 100);
    // The wall moves nearer, then away altogether: the same rays see it go.
    wall->object().transform().setPosition({0, 1, 6});
    wall->syncTransform();
    e->frame();
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0.3f, 1.f, 0.f}, {0, 0, 1}, &hit, 12.f, mask));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_NEAR(hit.distance, 5.75f, 1e-3f);
    expectSameAsTrees({0.3f, 1.f, 0.f}, {0, 0, 1}, 12.f, "after the wall moved");
    wall->setEnabled(false);
    e->frame();
    EXPECT_FALSE(Physics::raycast({0.3f, 1.f, 0.f}, {0, 0, 1}, &hit, 12.f, mask)) << "the wall is gone";
    // A raised deck of triangles over the road, then moved aside: the kept triangles go stale.
    Object* d = e->createObject("deck");
    auto* deck = d->addComponent<MeshCollider>();
    deck->setMesh(gridMesh(2.f, 2, 0.5f));
    e->frame();
    const Vec3 down{0.f, -1.f, 0.f};
    ASSERT_TRUE(Physics::raycast({0.5f, 1.f, 0.5f}, down, &hit, 3.f, mask));
    EXPECT_EQ(hit.collider, deck);
    d->transform().setPosition({0.f, 0.f, 30.f});
    deck->syncTransform();
    e->frame();
    expectSameAsTrees({0.5f, 1.f, 0.5f}, down, 3.f, "after the deck moved");
    ASSERT_TRUE(Physics::raycast({0.5f, 1.f, 0.5f}, down, &hit, 3.f, mask));
    EXPECT_EQ(hit.collider, road) << "the deck is no longer there";
}

TEST_F(Queries, ARepeatedRayFindsAPostBesideATurnedMesh) {
    // High above the road, so that what the ray gathers is the turned mesh and the post alone (a
    // capsule: Bullet's own cast answers it, not the closed form that boxes get).
    Object* ramp = e->createObject("highRamp");
    ramp->transform().setPosition({20.f, 9.f, 0.f});
    ramp->transform().setEulerAngles({0.f, 90.f, 12.f});
    ramp->addComponent<MeshCollider>()->setMesh(gridMesh(2.f, 2, 0.f));
    Object* p = e->createObject("post");
    p->transform().setPosition({20.f, 10.f, 4.f});
    auto* post = p->addComponent<CapsuleCollider>();
    post->setRadius(0.5f);
    post->setHeight(3.f);
    e->frame();
    const std::uint32_t mask = LayerMask::getMask({"Default"});
    for (float z : {-3.f, -2.5f, 0.f}) {  // the first ray gathers, the others reuse what it found
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast({20.f, 10.f, z}, {0, 0, 1}, &hit, 10.f, mask)) << "from z " << z;
        EXPECT_EQ(hit.collider, post) << "from z " << z;
        EXPECT_NEAR(hit.distance, 3.5f - z, 0.01f) << "from z " << z;  // Bullet's cast of a curved shape
    }
}

// A ray that keeps its own neighbourhood (a rider's look-ahead) as it moves on a step at a time,
// turns, and meets a turned ramp of triangles, a wall that moves and goes, and a body that crosses
// it: every cast gives the nearest hit the world's trees give, though it gathers only now and then.
TEST_F(Queries, ARayWithItsOwnCacheAnswersAsTheWorldsTreesDoAsItMoves) {
    const std::uint32_t mask = LayerMask::getMask({"Default", "Road"});
    Object* ramp = e->createObject("ramp");
    ramp->transform().setPosition({3.1f, 0.37f, -7.3f});
    ramp->transform().setEulerAngles({7.f, 33.f, -4.f});
    ramp->addComponent<MeshCollider>()->setMesh(gridMesh(3.f, 5, 0.f));
    Object* mover = e->createObject("mover");  // a kinematic body on the layer the ray looks for
    mover->transform().setPosition({0.3f, 1.f, 40.f});
    mover->addComponent<BoxCollider>()->setSize({1.f, 1.f, 1.f});
    mover->addComponent<RigidBody>()->setIsKinematic(true);
    e->frame();
    RayCache ahead, down;
    int casts = 0, seen[3] = {0, 0, 0};  // the wall, the body, anything else
    auto expectSameAsTrees = [&](Vec3 from, Vec3 dir, float dist, RayCache& cache, const char* when) {
        RaycastHit hit;
        std::vector<RaycastHit> all;
        const bool hits = Physics::raycast(from, dir, &hit, dist, mask, cache);
        ++casts;
        Physics::raycastAll(from, dir, all, dist, mask);
        ASSERT_EQ(hits, !all.empty()) << when << " from " << from.x << " " << from.z;
        if (!hits) return;
        EXPECT_EQ(hit.collider, all.front().collider) << when << " from z " << from.z;
        EXPECT_NEAR(hit.distance, all.front().distance, 1e-5f) << when << " from z " << from.z;
        EXPECT_LT(glm::length(hit.normal - all.front().normal), 1e-5f) << when << " from z " << from.z;
        EXPECT_EQ(hit.triangleIndex, all.front().triangleIndex) << when << " from z " << from.z;
    };
    for (int i = 0; i < 200; ++i) {
        const float z = -24.f + 0.2f * static_cast<float>(i);
        const float yaw = 0.4f * std::sin(0.05f * static_cast<float>(i));  // weaving as a rider does
        const Vec3 at{0.3f + 2.5f * std::sin(0.03f * static_cast<float>(i)), 1.f, z};
        if (i == 120) {  // the wall steps nearer, later it goes; the body comes into the ray's path
            wall->object().transform().setPosition({0, 1, 8});
            wall->syncTransform();
            mover->transform().setPosition({at.x, 1.f, z + 6.f});
            e->frame();
        }
        if (i == 170) {
            wall->setEnabled(false);
            e->frame();
        }
        expectSameAsTrees(at, {std::sin(yaw), 0.f, std::cos(yaw)}, 12.f, ahead, "look-ahead");
        expectSameAsTrees(at + Vec3(2.9f, 0.f, 0.f), {0.13f, -1.f, 0.21f}, 3.f, down, "down to the ramp");
        RaycastHit hit;
        if (Physics::raycast(at, {std::sin(yaw), 0.f, std::cos(yaw)}, &hit, 12.f, mask, ahead))
            ++seen[hit.collider == wall ? 0 : hit.rigidbody() ? 1 : 2];
    }
    EXPECT_GT(seen[0], 10) << "the wall";
    EXPECT_GT(seen[1], 10) << "the body";
    EXPECT_LT(ahead.wideGathers() * 4, casts / 2) << "the kept neighbourhood is used";
    EXPECT_LT(down.wideGathers() * 4, casts / 2);
    // Forgotten, it gathers again at once.
    const long long before = ahead.wideGathers();
    ahead.clear();
    expectSameAsTrees({0.3f, 1.f, 0.f}, {0, 0, 1}, 12.f, ahead, "after clear");
    EXPECT_EQ(ahead.wideGathers(), before + 1);
}

TEST_F(Queries, RaycastAllIsNearestFirst) {
    std::vector<RaycastHit> hits;
    int n = Physics::raycastAll({0, 1, -20}, {0, 0, 1}, hits, 100.f, LayerMask::ALL, QueryTriggerInteraction::Collide);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(hits[0].rigidbody(), body);
    EXPECT_EQ(hits[1].collider, gate);
    EXPECT_EQ(hits[2].collider, wall);
    EXPECT_LT(hits[0].distance, hits[1].distance);
    EXPECT_LT(hits[1].distance, hits[2].distance);
}

TEST_F(Queries, SphereCastCatchesWhatAThinRayMisses) {
    RaycastHit hit;
    // Passing just beside the wall's edge.
    EXPECT_FALSE(Physics::raycast({2.2f, 1, 0}, {0, 0, 1}, &hit, 20.f));
    ASSERT_TRUE(Physics::sphereCast({2.2f, 1, 0}, 0.5f, {0, 0, 1}, &hit, 20.f));
    EXPECT_EQ(hit.collider, wall);
    EXPECT_NEAR(hit.distance, 10.f - 0.25f - std::sqrt(0.25f - 0.04f), 0.05f);
}

TEST_F(Queries, DegenerateQueriesHitNothing) {
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast({0, 1, 0}, {0, 0, 0}, &hit));  // a zero-length segment
    EXPECT_FALSE(Physics::raycast({0, 1, 0}, {0, 0, 1}, &hit, 0.f));
    EXPECT_FALSE(Physics::raycast({0, 1, 0}, {NAN, 0, 1}, &hit));
    EXPECT_FALSE(Physics::sphereCast({0, 1, 0}, 0.f, {0, 0, 1}, &hit));
    EXPECT_FALSE(Physics::linecast({0, 1, 0}, {0, 1, 0}));
    EXPECT_TRUE(Physics::linecast({0, 1, 0}, {0, 1, 20}));
}

TEST_F(Queries, OverlapSphereListsCollidersInSerialOrder) {
    std::vector<Collider*> found;
    Physics::overlapSphere({0, 0.5f, 7.5f}, 3.f, found);
    ASSERT_EQ(found.size(), 2u);  // the road and the wall; the gate is a trigger
    EXPECT_EQ(found[0], road);
    EXPECT_EQ(found[1], wall);
}

TEST(LayerMask, NamesLayersAndBuildsMasks) {
    LayerMask::resetNames();
    EXPECT_EQ(LayerMask::nameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::nameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::nameToLayer("Road"), -1);
    int road = LayerMask::defineLayer("Road");
    EXPECT_EQ(road, 8);
    EXPECT_EQ(LayerMask::defineLayer("Road"), 8);
    EXPECT_EQ(LayerMask::layerToName(8), "Road");
    EXPECT_EQ(LayerMask::layerToName(40), "");
    LogCapture log;
    EXPECT_FALSE(LayerMask::setLayerName(9, "Road"));  // names are unique
    EXPECT_FALSE(LayerMask::setLayerName(32, "X"));
    EXPECT_EQ(LayerMask::getMask({"Default", "Road", "Nope"}), (1u << 0) | (1u << 8));
    EXPECT_TRUE(log.contains("Nope"));
    // GCC 12 wrongly reports this string copy as overlapping (a known false positive of -Wrestrict).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    for (int i = 9; i < 32; ++i) LayerMask::setLayerName(i, "L" + std::to_string(i));
#pragma GCC diagnostic pop
    EXPECT_EQ(LayerMask::defineLayer("Full"), -1);
    LayerMask::resetNames();
}

} // namespace

namespace {

TEST(Raycast, BoxesAndSpheresAnswerInClosedFormLikeAnyOtherShape) {
    auto e = makeEngine();
    Object* diamond = e->createObject("diamond");
    diamond->transform().setRotation(math::euler(0, 45, 0));
    diamond->addComponent<BoxCollider>()->setSize({2, 2, 2});
    Object* ball = e->createObject("ball");
    ball->transform().setPosition({0, 0, 10});
    ball->addComponent<SphereCollider>()->setRadius(1.f);
    Object* body = e->createObject("body");
    body->transform().setPosition({5, 0, 0});
    body->addComponent<RigidBody>()->setIsKinematic(true);
    Object* part = e->createObject("part", body);
    part->transform().setLocalPosition({0, 0, 1});
    part->addComponent<SphereCollider>()->setRadius(0.5f);
    e->frame();
    struct Case {
        Vec3 from, dir;
        float distance;
        Vec3 normal;
        const char* name;
    } cases[] = {
        {{-0.5f, 0, -5}, {0, 0, 1}, 5.f - (std::sqrt(2.f) - 0.5f), {-0.7071f, 0, -0.7071f}, "diamond"},
        {{0.5f, 0, -5}, {0, 0, 1}, 5.f - (std::sqrt(2.f) - 0.5f), {0.7071f, 0, -0.7071f}, "diamond"},
        {{0, 5, 10}, {0, -1, 0}, 4.f, {0, 1, 0}, "ball"},
        {{5, 0, -3}, {0, 0, 1}, 3.5f, {0, 0, -1}, "part"},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast(c.from, c.dir, &hit, 100.f)) << c.name;
        EXPECT_EQ(hit.object()->name(), c.name);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
        EXPECT_NEAR(glm::length(hit.normal - c.normal), 0.f, 1e-3f) << c.name;
    }
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {1, 0, 0}, nullptr, 0.5f));  // from inside, not out
    EXPECT_FALSE(Physics::raycast({0, 3, 10}, {0, -1, 0}, 1.9f));         // stops short of the ball
}

} // namespace

// The static mesh's coarse map may only spare the tree walk where no triangle reaches the box:
// over a bumpy floor with a ledge, boxes of every size and height (on cell edges, grazing the
// surface, well above it, off the mesh) get every triangle a plain tree reports as touching them.
TEST(MappedTriangleMesh, ReportsEveryTriangleThatReachesTheBox) {
    std::vector<float> vertices;
    std::vector<int> indices;
    const int n = 24;
    const float step = 1.7f;
    auto height = [](int i, int k) { return 0.3f * std::sin(0.7f * i) * std::cos(0.4f * k) + (i > 15 ? 1.2f : 0.f); };
    for (int k = 0; k <= n; ++k)
        for (int i = 0; i <= n; ++i) {
            vertices.push_back(i * step - 20.f);
            vertices.push_back(height(i, k));
            vertices.push_back(k * step - 20.f);
        }
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < n; ++i) {
            int a = k * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            for (int v : {a, c, b, b, c, d}) indices.push_back(v);
        }
    btTriangleIndexVertexArray array(int(indices.size() / 3), indices.data(), int(3 * sizeof(int)),
                                     int(vertices.size() / 3), vertices.data(), int(3 * sizeof(float)));
    physics::MappedTriangleMeshShape mapped(&array, vertices, indices);
    btBvhTriangleMeshShape plain(&array, true, true);

    struct Touching : btTriangleCallback {
        btVector3 lo, hi;
        std::vector<int> found;
        void processTriangle(btVector3* t, int, int index) override {
            if (TestTriangleAgainstAabb2(t, lo, hi)) found.push_back(index);
        }
    };
    auto touching = [](const btConcaveShape& shape, btVector3 lo, btVector3 hi) {
        Touching cb;
        cb.lo = lo;
        cb.hi = hi;
        shape.processAllTriangles(&cb, lo, hi);
        std::sort(cb.found.begin(), cb.found.end());
        return cb.found;
    };
    int boxes = 0, empty = 0;
    for (float y : {-1.f, -0.32f, 0.f, 0.29f, 0.31f, 0.6f, 1.45f, 1.6f, 3.f})
        for (float x = -24.f; x <= 24.f; x += 1.3f)
            for (float z : {-21.f, -4.f, -0.05f, 3.9f, 4.1f, 20.5f})
                for (float size : {0.05f, 0.6f, 5.f}) {
                    btVector3 lo(x, y, z), hi(x + size, y + size * 0.2f, z + size);
                    std::vector<int> want = touching(plain, lo, hi);
                    EXPECT_EQ(touching(mapped, lo, hi), want) << x << "," << y << "," << z << " size " << size;
                    ++boxes;
                    empty += want.empty();
                }
    EXPECT_GT(empty, boxes / 10) << "the boxes should include plenty that touch nothing";
    EXPECT_GT(boxes - empty, boxes / 10) << "and plenty that touch the floor";
}
