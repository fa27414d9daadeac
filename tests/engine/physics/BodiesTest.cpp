#include "PhysicsFixtures.h"

#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

using namespace eng;
using namespace physics_test;

namespace {

Object* box(Engine& e, const char* name, Vec3 at, Vec3 size, bool dynamic, float mass = 1.f) {
    Object* o = e.createObject(name);
    o->transform().setPosition(at);
    o->addComponent<BoxCollider>()->setSize(size);
    if (dynamic) o->addComponent<RigidBody>()->setMass(mass);
    return o;
}

TEST(PhysicsWorld, IsMadeOnceAndServesTheEngine) {
    auto e = makeEngine();
    EXPECT_EQ(PhysicsWorld::current(), nullptr);
    PhysicsWorld& w = PhysicsWorld::ensure(*e);
    EXPECT_EQ(&PhysicsWorld::ensure(*e), &w);
    EXPECT_EQ(e->service<PhysicsWorld>(), &w);
    e->runFrames(3);
    EXPECT_EQ(w.stepCount(), 3);
    // Scene changes keep it; the engine's end takes it with everything else.
    e->registerScene("Other", [](Engine&) {});
    e->loadScene("Other");
    e->frame();
    EXPECT_EQ(e->service<PhysicsWorld>(), &w);
}

TEST(PhysicsWorld, ComponentsOutlivingTheirWorldTurnInert) {
    auto e = makeEngine();
    Object* crate = box(*e, "crate", {0, 3, 0}, {1, 1, 1}, true);
    Object* bike = e->createObject("bike");
    bike->addComponent<RigidBody>();
    addWheel(*e, bike, {0, 0, 0});
    e->runFrames(5);
    e->destroy(e->find("__PhysicsWorld"));  // the world goes first, as it may at the engine's end
    e->frame();
    auto* rb = crate->getComponent<RigidBody>();
    EXPECT_FALSE(rb->isInWorld());
    EXPECT_FALSE(crate->getComponent<BoxCollider>()->isInWorld());
    rb->addForce({0, 10, 0});
    rb->setVelocity({1, 0, 0});
    EXPECT_EQ(rb->velocity(), Vec3(0.f));
    e->destroy(crate);
    e->destroy(bike);
    e->frame();
}

TEST(RigidBody, FallsOntoStaticBoxAndRestsOnIt) {
    auto e = makeEngine();
    box(*e, "floor", {0, -0.5f, 0}, {10, 1, 10}, false);
    Object* b = box(*e, "crate", {0, 3, 0}, {1, 1, 1}, true);
    e->runFrames(300);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(b->getComponent<RigidBody>()->velocity()), 0.01f);
}

TEST(RigidBody, DragIsPerSecond) {
    auto e = makeEngine();
    Object* o = e->createObject("puck");
    auto* rb = o->addComponent<RigidBody>();
    rb->setUseGravity(false);
    rb->setDrag(1.f);
    rb->setVelocity({10, 0, 0});
    e->runFrames(PHYSICS_RATE);  // one second of steps, each taking drag × step of the speed
    EXPECT_NEAR(rb->velocity().x, 10.f * std::pow(1.f - PHYSICS_STEP, float(PHYSICS_RATE)), 1e-3f);
    rb->setDrag(0.f);
    rb->setAngularDrag(0.f);
    rb->setAngularVelocity({0, 2, 0});
    e->runFrames(10);
    EXPECT_NEAR(rb->angularVelocity().y, 2.f, 1e-5f);
}

TEST(RigidBody, ForceModesChangeVelocityAsTheirUnitsSay) {
    struct Case {
        ForceMode mode;
        float expected;   // velocity after one step, for 2 units on 4 kg
    } cases[] = {{ForceMode::Force, 2.f / 4.f * PHYSICS_STEP}, {ForceMode::Acceleration, 2.f * PHYSICS_STEP},
                 {ForceMode::Impulse, 2.f / 4.f}, {ForceMode::VelocityChange, 2.f}};
    for (const Case& c : cases) {
        auto e = makeEngine();
        Object* o = e->createObject("o");
        o->addComponent<SphereCollider>();
        auto* rb = o->addComponent<RigidBody>();
        rb->setMass(4.f);
        rb->setUseGravity(false);
        e->frame();
        rb->addForce({2, 0, 0}, c.mode);
        e->frame();
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << int(c.mode);
        e->frame();  // a force lasts one step, an impulse is not repeated
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << int(c.mode);
    }
}

TEST(RigidBody, ForceAtAnOffsetAlsoTurnsTheBody) {
    auto e = makeEngine();
    Object* o = box(*e, "o", {0, 0, 0}, {1, 1, 1}, true);
    auto* rb = o->getComponent<RigidBody>();
    rb->setUseGravity(false);
    rb->setAngularDrag(0.f);
    e->frame();
    rb->addForceAtPosition({0, 0, 1}, {1, 0, 0}, ForceMode::Impulse);
    EXPECT_NEAR(rb->velocity().z, 1.f, 1e-4f);
    EXPECT_LT(rb->angularVelocity().y, -0.1f);  // pushed forwards on its right side: turns left
    rb->setConstraints(FREEZE_ROTATION);
    rb->setAngularVelocity({0, 0, 0});
    rb->addTorque({0, 5, 0}, ForceMode::Impulse);
    e->frame();
    EXPECT_EQ(rb->angularVelocity().y, 0.f);
}

TEST(RigidBody, MovingTheTransformTeleportsAndKeepsVelocity) {
    auto e = makeEngine();
    Object* o = box(*e, "o", {0, 0, 0}, {1, 1, 1}, true);
    auto* rb = o->getComponent<RigidBody>();
    rb->setUseGravity(false);
    rb->setVelocity({1, 0, 0});
    e->runFrames(10);
    o->transform().setPosition({50, 5, 0});
    e->frame();
    EXPECT_NEAR(o->transform().position().x, 50.f + PHYSICS_STEP, 1e-3f);
    EXPECT_NEAR(o->transform().position().y, 5.f, 1e-4f);
    EXPECT_NEAR(rb->velocity().x, 1.f, 1e-4f);
    // The body's own setter does the same at once.
    rb->setRotation(math::euler(0, 90, 0));
    EXPECT_NEAR(math::angle(o->transform().rotation(), math::euler(0, 90, 0)), 0.f, 0.01f);
}

TEST(RigidBody, CentreOfMassIsAutomaticUntilSetAndMovingItKeepsTheObject) {
    auto e = makeEngine();
    Object* o = e->createObject("o");
    o->transform().setPosition({0, 10, 0});
    auto* rb = o->addComponent<RigidBody>();
    Object* part = e->createObject("part", o);
    part->transform().setLocalPosition({2, 0, 0});
    part->addComponent<BoxCollider>();
    rb->setUseGravity(false);
    e->frame();
    EXPECT_NEAR(rb->centerOfMass().x, 2.f, 1e-5f);
    EXPECT_NEAR(rb->worldCenterOfMass().x, 2.f, 1e-4f);
    rb->setCenterOfMass({0, 0.5f, 0});
    e->frame();
    EXPECT_NEAR(rb->worldCenterOfMass().y, 10.5f, 1e-4f);
    EXPECT_NEAR(o->transform().position().y, 10.f, 1e-4f);
    EXPECT_NEAR(part->transform().position().x, 2.f, 1e-4f);
    rb->resetCenterOfMass();
    EXPECT_NEAR(rb->centerOfMass().x, 2.f, 1e-5f);
}

TEST(RigidBody, ChildCollidersFormOneCompoundThatFollowsMovedParts) {
    auto e = makeEngine();
    box(*e, "floor", {0, -0.5f, 0}, {20, 1, 20}, false);
    Object* o = e->createObject("body");
    o->transform().setPosition({0, 2, 0});
    auto* rb = o->addComponent<RigidBody>();
    rb->setFreezeRotation(true);
    Object* foot = e->createObject("foot", o);
    foot->transform().setLocalPosition({0, -1, 0});
    foot->addComponent<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
    e->runFrames(200);
    EXPECT_EQ(rb->compoundParts().size(), 1u);
    // The foot (0.25 below its centre) stands on the floor; the body floats 1 m above it.
    EXPECT_NEAR(o->transform().position().y, 1.25f, 0.02f);
    foot->transform().setLocalPosition({0, -1.2f, 0});  // a longer leg lifts the body
    e->runFrames(200);
    EXPECT_NEAR(o->transform().position().y, 1.45f, 0.03f);
    foot->getComponent<BoxCollider>()->setEnabled(false);  // no leg: it falls to the floor
    EXPECT_TRUE(rb->compoundParts().empty());
    e->runFrames(100);
    EXPECT_LT(o->transform().position().y, 0.f);
}

TEST(RigidBody, DisablingABodyLeavesItsCollidersStatic) {
    auto e = makeEngine();
    Object* o = box(*e, "o", {0, 5, 0}, {1, 1, 1}, true);
    auto* rb = o->getComponent<RigidBody>();
    e->runFrames(10);
    rb->setEnabled(false);
    EXPECT_EQ(o->getComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    float y = o->transform().position().y;
    e->runFrames(10);
    EXPECT_EQ(o->transform().position().y, y);
    EXPECT_TRUE(PhysicsWorld::current()->raycast({0, 20, 0}, {0, -1, 0}, nullptr));
    rb->setEnabled(true);
    e->runFrames(10);
    EXPECT_LT(o->transform().position().y, y);
}

TEST(RigidBody, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    auto e = makeEngine();
    Object* pusher = box(*e, "pusher", {-2, 0.5f, 0}, {1, 1, 1}, true);
    auto* kb = pusher->getComponent<RigidBody>();
    kb->setIsKinematic(true);
    Object* crate = box(*e, "crate", {0, 0.5f, 0}, {1, 1, 1}, true);
    crate->getComponent<RigidBody>()->setUseGravity(false);
    for (int i = 0; i < 100; ++i) {
        kb->movePosition(pusher->transform().position() + Vec3(0.03f, 0, 0));
        e->frame();
    }
    EXPECT_NEAR(pusher->transform().position().x, 1.f, 1e-3f);
    EXPECT_GT(crate->transform().position().x, 1.5f);  // shoved ahead of it
    EXPECT_NEAR(pusher->transform().position().y, 0.5f, 1e-5f);
}

TEST(RigidBody, ContinuousModeStopsAFastBodyAtAThinWall) {
    for (bool continuous : {false, true}) {
        auto e = makeEngine();
        box(*e, "wall", {0, 0, 10}, {10, 10, 0.05f}, false);
        Object* bullet = e->createObject("bullet");
        bullet->transform().setPosition({0, 0, 0.5f});  // steps land at 8.5 and 10.5: beside the wall
        bullet->addComponent<SphereCollider>()->setRadius(0.1f);
        auto* rb = bullet->addComponent<RigidBody>();
        rb->setUseGravity(false);
        rb->setCollisionDetectionMode(continuous ? CollisionDetectionMode::Continuous : CollisionDetectionMode::Discrete);
        rb->setVelocity({0, 0, 200});  // 2 m per step
        e->runFrames(20);
        if (continuous) EXPECT_LT(bullet->transform().position().z, 10.f);
        else EXPECT_GT(bullet->transform().position().z, 10.f);  // why the mode exists
    }
}

TEST(Joint, HingeToTheWorldSwingsAtItsLength) {
    auto e = makeEngine();
    Object* bob = e->createObject("bob");
    bob->transform().setPosition({1, 5, 0});
    bob->addComponent<SphereCollider>()->setRadius(0.1f);
    auto* rb = bob->addComponent<RigidBody>();
    rb->setAngularDrag(0.f);
    auto* j = bob->addComponent<Joint>();
    j->type = Joint::Type::Hinge;
    j->anchor = {-1, 0, 0};     // the pivot at (0, 5, 0)
    j->axis = {0, 0, 1};
    float minY = 1e9f;
    for (int i = 0; i < 150; ++i) {
        e->frame();
        Vec3 p = bob->transform().position();
        EXPECT_NEAR(glm::length(p - Vec3(0, 5, 0)), 1.f, 0.02f);
        EXPECT_NEAR(p.z, 0.f, 1e-3f);
        minY = std::min(minY, p.y);
    }
    EXPECT_TRUE(j->isActive());
    EXPECT_LT(minY, 4.1f);  // swung down through the bottom
}

TEST(Joint, PointJointHoldsTwoBodiesTogether) {
    auto e = makeEngine();
    Object* a = e->createObject("a");
    a->transform().setPosition({0, 5, 0});
    a->addComponent<CapsuleCollider>()->setHeight(1.f);
    auto* ra = a->addComponent<RigidBody>();
    ra->setIsKinematic(true);
    Object* b = e->createObject("b");
    b->transform().setPosition({0, 4, 0});
    b->addComponent<CapsuleCollider>()->setHeight(1.f);
    b->addComponent<RigidBody>()->setVelocity({3, 0, 0});
    auto* j = b->addComponent<Joint>();
    j->connectedBody = ra;
    j->anchor = {0, 0.5f, 0};
    e->runFrames(100);
    Vec3 pivot = b->transform().transformPoint({0, 0.5f, 0});
    EXPECT_NEAR(glm::length(pivot - Vec3(0, 4.5f, 0)), 0.f, 0.02f);
    b->getComponent<RigidBody>()->setEnabled(false);  // a body leaving takes its joint down
    EXPECT_FALSE(j->isActive());
}

TEST(PhysicsWorld, SameInputsGiveTheSameResults) {
    auto run = [] {
        auto e = makeEngine();
        addGround(*e, 50.f, 10);
        std::vector<Object*> crates;
        for (int i = 0; i < 6; ++i) {
            Object* c = box(*e, "crate", {0.3f * i, 1.f + 1.1f * i, 0.2f * i}, {1, 1, 1}, true);
            c->transform().setRotation(math::euler(10.f * i, 20.f * i, 5.f));
            crates.push_back(c);
        }
        Bike b = addBike(*e, {5, 0.4f, 0});
        for (int i = 0; i < 300; ++i) {
            b.rear->motorTorque = 400.f;
            b.front->steerAngle = 5.f;
            e->frame();
        }
        std::vector<float> out;
        for (Object* c : crates)
            for (float v : {c->transform().position().x, c->transform().position().y, c->transform().position().z})
                out.push_back(v);
        out.push_back(b.root->transform().position().x);
        out.push_back(b.root->transform().position().z);
        return out;
    };
    EXPECT_EQ(run(), run());
}

} // namespace

namespace {

TEST(MeshCollider, ConcaveMeshOnAMovingBodyFallsBackToItsHullAndAnEmptyOneWaitsQuietly) {
    auto e = makeEngine();
    addGround(*e, 20.f, 4);
    LogCapture log;
    Object* rock = e->createObject("rock");
    rock->transform().setPosition({0, 2, 0});
    auto* mc = rock->addComponent<MeshCollider>();
    auto cube = std::make_shared<Mesh>();
    for (int i = 0; i < 8; ++i) cube->vertices.push_back(Vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
    cube->indices = {0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7, 0, 4, 1, 1, 4, 5, 2, 3, 6, 3, 7, 6, 0, 2, 4, 2, 6, 4, 1, 5, 3, 3, 5, 7};
    mc->setMesh(cube);
    rock->addComponent<RigidBody>();
    e->runFrames(200);
    EXPECT_TRUE(log.contains("convex hull"));
    EXPECT_NEAR(rock->transform().position().y, 0.5f, 0.05f);  // rests on its hull, not through the ground
    Object* empty = e->createObject("empty");
    empty->addComponent<MeshCollider>();
    e->runFrames(20);
    EXPECT_EQ(log.count("MeshCollider 'empty' has no mesh"), 1);
    // Bad indices are skipped, the rest still collide.
    Object* bad = e->createObject("bad");
    auto broken = gridMesh(5.f, 1, 3.f);
    broken->indices.insert(broken->indices.end(), {0, 1, 99});
    bad->addComponent<MeshCollider>()->setMesh(broken);
    e->frame();
    EXPECT_TRUE(log.contains("skipped 1 triangles"));
    EXPECT_TRUE(PhysicsWorld::current()->raycast({1, 10, 1}, {0, -1, 0}, nullptr, 8.f));
}

} // namespace

namespace {

TEST(MeshCollider, ABodyGlidesPastOneMeshPieceAndStopsAtTheNext) {
    // Two upright pieces of triangles: one beside the body's way (their bounds come within a
    // hand's breadth of each other), one across it further on.
    auto e = makeEngine();
    Object* side = e->createObject("side");
    side->transform().setPosition({0.6f, 0.f, 3.f});
    side->transform().setEulerAngles({0.f, 0.f, 90.f});
    side->addComponent<MeshCollider>()->setMesh(gridMesh(2.f, 4));
    Object* front = e->createObject("front");
    front->transform().setPosition({0.f, 0.f, 8.f});
    front->transform().setEulerAngles({90.f, 0.f, 0.f});
    front->addComponent<MeshCollider>()->setMesh(gridMesh(2.f, 4));
    Object* b = box(*e, "crate", {0.f, 0.f, 0.f}, {0.9f, 0.9f, 0.9f}, true, 10.f);
    auto* rb = b->getComponent<RigidBody>();
    rb->setUseGravity(false);
    rb->setVelocity({0.f, 0.f, 4.f});
    for (int i = 0; i < PHYSICS_RATE; ++i) {  // a second: past the side piece, not yet at the front one
        e->runFrames(1);
        ASSERT_NEAR(rb->velocity().z, 4.f, 1e-4f) << "step " << i;
        ASSERT_NEAR(b->transform().position().x, 0.f, 1e-4f) << "step " << i;
    }
    e->runFrames(PHYSICS_RATE * 3 / 2);  // a second and a half more: it has met the front piece
    EXPECT_LT(b->transform().position().z, 8.f - 0.45f + 0.05f) << "through the front piece";
    EXPECT_GT(b->transform().position().z, 7.f);
    EXPECT_LT(rb->velocity().z, 0.5f);
}

TEST(RigidBody, NonFiniteInputIsDroppedWithoutPoisoningTheWorld) {
    auto e = makeEngine();
    Object* floor = box(*e, "floor", {0, -0.5f, 0}, {10, 1, 10}, false);
    (void)floor;
    Object* a = box(*e, "a", {0, 2, 0}, {1, 1, 1}, true);
    Object* b = box(*e, "b", {3, 2, 0}, {1, 1, 1}, true);
    e->runFrames(10);
    LogCapture log;
    a->getComponent<RigidBody>()->setVelocity({NAN, 0, 0});
    b->getComponent<RigidBody>()->addForce({0, INFINITY, 0});
    e->runFrames(200);
    EXPECT_TRUE(log.contains("RigidBody 'a': non-finite"));
    EXPECT_TRUE(log.contains("RigidBody 'b': non-finite"));
    for (Object* o : {a, b}) {
        Vec3 p = o->transform().position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_NEAR(p.y, 0.5f, 0.05f);  // stopped, then fell and landed as usual
    }
}

} // namespace

// Drawn at 60 frames a second over 50 steps a second, a gliding body is shown between its last
// two steps: it moves on every frame, by about a frame's worth, while what is simulated stays
// exactly that of a world nobody draws. A pose the game sets between frames is kept.
TEST(RigidBody, ADrawnWorldShowsABodyBetweenStepsAndStepsAsAnUndrawnOne) {
    auto drawn = makeEngine(1.0 / 60.0), plain = makeEngine(1.0 / 60.0);
    drawn->systemInfo().graphicsDeviceAvailable = true;
    RigidBody* bodies[2];
    Engine* engines[2] = {drawn.get(), plain.get()};
    for (int k = 0; k < 2; ++k) {
        Object* b = box(*engines[k], "glider", {0.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, true, 10.f);
        bodies[k] = b->getComponent<RigidBody>();
        bodies[k]->setUseGravity(false);
        bodies[k]->setVelocity({0.f, 0.f, 6.f});
        bodies[k]->setAngularVelocity({0.f, 0.5f, 0.f});
    }
    Transform& shown = bodies[0]->transform();
    float last = shown.position().z;
    for (int i = 0; i < 120; ++i) {
        drawn->runFrames(1);
        plain->runFrames(1);
        const float z = shown.position().z;
        // Nothing moves before the first step, a frame and a bit in.
        if (i >= 2) {
            EXPECT_NEAR(z - last, 6.f / 60.f, 0.01f) << "frame " << i;
        }
        last = z;
        EXPECT_EQ(bodies[0]->velocity(), bodies[1]->velocity()) << "frame " << i;
    }
    // No longer drawn, it shows its step pose: the undrawn world's, bit for bit.
    drawn->systemInfo().graphicsDeviceAvailable = false;
    drawn->runFrames(3);
    plain->runFrames(3);
    EXPECT_EQ(bodies[0]->position(), bodies[1]->position());
    EXPECT_EQ(bodies[0]->rotation(), bodies[1]->rotation());
    drawn->systemInfo().graphicsDeviceAvailable = true;
    drawn->runFrames(1);
    // Moved by the game between frames: the next step starts from there.
    shown.setPosition({3.f, 0.f, 0.f});
    drawn->runFrames(1);
    EXPECT_NEAR(bodies[0]->position().x, 3.f, 1e-4f);
    EXPECT_LT(bodies[0]->position().z, 1.f);
}

namespace {

// The pairs are worked in Bullet's own deterministic order, and a pair dropped while being worked
// leaves the rest as Bullet leaves them, while pairs come and go between steps.
TEST(SortedPairCache, WorksPairsInBulletsOrderAsPairsComeAndGo) {
    std::vector<btBroadphaseProxy> proxies;
    for (int i = 0; i < 8; ++i) {
        proxies.emplace_back(btVector3(0, 0, 0), btVector3(1, 1, 1), nullptr, btBroadphaseProxy::AllFilter,
                             btBroadphaseProxy::AllFilter);
        proxies.back().m_uniqueId = 40 - 3 * i;
    }
    struct Record : btOverlapCallback {
        std::vector<std::pair<int, int>> seen;
        int drop = -1;  // a proxy whose pairs are dropped as they are worked
        bool processOverlap(btBroadphasePair& p) override {
            seen.emplace_back(p.m_pProxy0->m_uniqueId, p.m_pProxy1->m_uniqueId);
            return p.m_pProxy0->m_uniqueId == drop || p.m_pProxy1->m_uniqueId == drop;
        }
    };
    physics::SortedPairCache ours;
    btHashedOverlappingPairCache bullets;
    btDispatcherInfo info;
    info.m_deterministicOverlappingPairs = true;
    auto both = [&](auto change) {
        change(static_cast<btHashedOverlappingPairCache&>(ours));
        change(bullets);
    };
    auto step = [&](int drop) {
        Record a, b;
        a.drop = b.drop = drop;
        ours.processAllOverlappingPairs(&a, nullptr, info);
        bullets.processAllOverlappingPairs(&b, nullptr, info);
        EXPECT_EQ(a.seen, b.seen);
        EXPECT_EQ(ours.getNumOverlappingPairs(), bullets.getNumOverlappingPairs());
        return a.seen.size();
    };
    auto* p = proxies.data();
    both([&](btHashedOverlappingPairCache& c) {
        for (auto [i, k] : {std::pair{0, 1}, {2, 3}, {1, 4}, {5, 2}, {6, 0}}) c.addOverlappingPair(&p[i], &p[k]);
    });
    EXPECT_EQ(step(-1), 5u);
    EXPECT_EQ(step(-1), 5u);  // unchanged pairs
    both([&](btHashedOverlappingPairCache& c) {
        c.removeOverlappingPair(&p[2], &p[3], nullptr);
        c.addOverlappingPair(&p[3], &p[7]);  // as many pairs as before, not the same ones
    });
    EXPECT_EQ(step(-1), 5u);
    both([&](btHashedOverlappingPairCache& c) { c.addOverlappingPair(&p[4], &p[6]); });
    step(p[0].m_uniqueId);  // both of proxy 0's pairs are dropped on the way
    EXPECT_EQ(step(-1), 4u);
}

// A Bullet body that is none of ours (a tool's, a test's) keeps the whole of Bullet's step: its
// damping and its motion state, which our own bodies do without.
TEST(PhysicsWorld, ABulletBodyOfAnotherOwnerKeepsItsDampingAndMotionState) {
    auto e = makeEngine();
    btDiscreteDynamicsWorld* world = PhysicsWorld::ensure(*e).bulletWorld();
    btSphereShape shape(0.5f);
    btDefaultMotionState motion(btTransform(btQuaternion::getIdentity(), btVector3(0, 10, 0)));
    btRigidBody body(btRigidBody::btRigidBodyConstructionInfo(1.f, &motion, &shape, btVector3(0.1f, 0.1f, 0.1f)));
    world->addRigidBody(&body);
    body.setGravity(btVector3(0, 0, 0));
    body.setDamping(0.5f, 0.f);
    body.setActivationState(DISABLE_DEACTIVATION);
    body.setLinearVelocity(btVector3(2, 0, 0));
    e->runFrames(PHYSICS_RATE);  // a second: damping 0.5 halves the speed
    EXPECT_NEAR(body.getLinearVelocity().x(), 1.f, 1e-3f);
    btTransform told;
    motion.getWorldTransform(told);
    EXPECT_GT(told.getOrigin().x(), 1.f);
    EXPECT_NEAR(told.getOrigin().x(), body.getWorldTransform().getOrigin().x(), 1e-5f);
    world->removeRigidBody(&body);
}

} // namespace
