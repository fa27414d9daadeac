/*
 * Runs small scenes on a manual clock and checks which collision and trigger callbacks arrive, how
 * often, in what order and with what details. Recorder components turn each callback into a line
 * of text in one shared log, which the fixture empties before each of its tests. A test builds its
 * objects, runs frames, then counts or compares the lines. The last test stands apart from the
 * engine and compares the in-place sort with the standard one.
 */
#include "PhysicsFixtures.h"

#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace eng;
using namespace physics_test;

namespace {

// Shared by all recorders, so the order of its lines is the order of delivery across objects, not
// just within one.
std::vector<std::string> g_events;

// Each line starts with the receiver's id and ends with the other side. Enter lines also name the
// object of the touching collider after "by", which differs from the first name when that collider
// sits on a child of the body.
struct Recorder : Component {
    std::string id;
    explicit Recorder(std::string name) : id(std::move(name)) {}
    void onCollisionEnter(const Collision& c) override {
        g_events.push_back(id + " enter " + c.gameObject->name() + " by " + c.collider->object().name());
        // Kept as a copy so that a test can read the contact details after the callback has
        // returned.
        lastEnter = c;
    }
    void onCollisionExit(const Collision& c) override { g_events.push_back(id + " exit " + c.gameObject->name()); }
    void onTriggerEnter(Collider& other) override { g_events.push_back(id + " trigger " + other.object().name()); }
    void onTriggerExit(Collider& other) override { g_events.push_back(id + " untrigger " + other.object().name()); }
    Collision lastEnter;
};

// Matches whole lines, so the text must include the "by" part for a collision enter.
int count(const std::string& text) {
    int n = 0;
    for (const auto& e : g_events) n += e == text;
    return n;
}

struct Events : ::testing::Test {
    std::unique_ptr<Engine> e = makeEngine();
    void SetUp() override { g_events.clear(); }
    // Without gravity, only the given velocity moves the ball until it touches something. The
    // recorder's id is the object's own name.
    Object* ball(const char* name, Vec3 at, Vec3 velocity) {
        Object* o = e->createObject(name);
        o->transform().setPosition(at);
        o->addComponent<SphereCollider>()->setRadius(0.5f);
        auto* rb = o->addComponent<RigidBody>();
        rb->setUseGravity(false);
        rb->setVelocity(velocity);
        o->addComponent<Recorder>(name);
        return o;
    }
};

TEST_F(Events, ContactBeginsAndEndsOnceForBothSidesWithItsDetails) {
    Object* floor = e->createObject("floor");
    // The box is 1 high and centred at -0.5, so its top lies at y = 0, the height the contact
    // point is checked against.
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<BoxCollider>()->setSize({10, 1, 10});
    floor->addComponent<Recorder>("floor");
    Object* b = ball("ball", {0, 3, 0}, {0, -5, 0});
    b->getComponent<RigidBody>()->setUseGravity(true);
    e->runFrames(200);  // falls, bounces a little, comes to rest
    EXPECT_EQ(count("ball enter floor by floor"), 1);
    EXPECT_EQ(count("floor enter ball by ball"), 1);
    const Collision& c = b->getComponent<Recorder>()->lastEnter;
    ASSERT_GE(c.contactCount(), 1);
    EXPECT_NEAR(c.contacts[0].normal.y, 1.f, 1e-3f);  // from the floor towards the ball
    // The contact is found after the step that brought the ball into the floor: within one step's
    // travel of its surface.
    EXPECT_NEAR(c.contacts[0].point.y, 0.f, std::fabs(c.relativeVelocity.y) * PHYSICS_STEP);
    // Negative because the ball moves down onto a floor that stands still. It starts at 5 and
    // gravity adds to that, so the bound of 4 leaves room.
    EXPECT_LT(c.relativeVelocity.y, -4.f);
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_TRUE(g_events.size() == 2u);  // resting contact does not flicker
    // With gravity off as well, the ball leaves and does not fall back, which would log a second
    // enter.
    b->getComponent<RigidBody>()->setVelocity({0, 5, 0});
    b->getComponent<RigidBody>()->setUseGravity(false);
    e->runFrames(20);
    EXPECT_EQ(count("ball exit floor"), 1);
    EXPECT_EQ(count("floor exit ball"), 1);
}

TEST_F(Events, TriggersReportEnterAndExitOncePerPassInAStableOrder) {
    Object* gate = e->createObject("colliderHalf");
    auto* box = gate->addComponent<BoxCollider>();
    box->setSize({10, 10, 0.2f});
    box->setIsTrigger(true);
    gate->addComponent<Recorder>("gate");
    // Both balls touch the gate in the same step: its near face is at z = -0.1, so a radius of 0.5
    // meets it at z = -0.6, after 2.4 units of travel. The expected list therefore fixes how ties
    // are ordered: pair a before pair b, and the gate before the ball within each pair.
    ball("a", {-2, 0, -3}, {0, 0, 10});
    ball("b", {2, 0, -3}, {0, 0, 10});
    e->runFrames(100);
    std::vector<std::string> expected = {"gate trigger a", "a trigger colliderHalf", "gate trigger b",
                                         "b trigger colliderHalf", "gate untrigger a", "a untrigger colliderHalf",
                                         "gate untrigger b", "b untrigger colliderHalf"};
    EXPECT_EQ(g_events, expected);
}

TEST_F(Events, ChildCollidersReportToTheirBodyAndOtherSideSeesTheBodysObject) {
    Object* wall = e->createObject("wall");
    wall->transform().setPosition({0, 0, 5});
    wall->addComponent<BoxCollider>()->setSize({10, 10, 1});
    wall->addComponent<Recorder>("wall");
    Object* bike = ball("bike", {0, 0, 0}, {0, 0, 10});
    // Leaves the child's box as the only shape that can touch the wall, so whatever the bike hears
    // comes through its child.
    bike->getComponent<SphereCollider>()->setEnabled(false);
    Object* guard = e->createObject("guard", bike);
    guard->addComponent<BoxCollider>();
    guard->addComponent<Recorder>("guard");
    guard->getComponent<Recorder>()->setEnabled(false);  // switched off, still told
    e->runFrames(60);
    EXPECT_EQ(count("bike enter wall by wall"), 1);
    EXPECT_EQ(count("guard enter wall by wall"), 1);
    // The wall is given the body's object as the other side, and the part that touched only as the
    // collider.
    EXPECT_EQ(count("wall enter bike by guard"), 1);
}

TEST_F(Events, ABodyWithSeveralPartsPassesAGateOnce) {
    Object* gate = e->createObject("timeFlag");
    auto* box = gate->addComponent<BoxCollider>();
    box->setSize({10, 10, 0.2f});
    box->setIsTrigger(true);
    gate->addComponent<Recorder>("gate");
    Object* bike = ball("bike", {0, 0, -3}, {0, 0, 10});
    Object* guard = e->createObject("guard", bike);
    // The unit box reaches from 0.3 to 1.3 ahead of the bike's centre. It enters with the centre
    // at z = -1.4 and leaves at -0.2, while the sphere is inside from -0.6 to 0.6. The two stays
    // overlap, so the body as a whole is never out of the gate midway.
    guard->transform().setLocalPosition({0, 0, 0.8f});  // enters first, leaves first
    guard->addComponent<BoxCollider>();
    e->runFrames(100);
    EXPECT_EQ(count("bike trigger timeFlag"), 1);
    EXPECT_EQ(count("bike untrigger timeFlag"), 1);
    EXPECT_EQ(count("gate trigger guard"), 1);  // named by the part that got there first
    // An enter and an exit for each side; the guard has no recorder of its own.
    EXPECT_EQ(g_events.size(), 4u);
}

TEST_F(Events, IgnoredLayersPassThroughAndCollideAgainWhenSwitchedBack) {
    // Layer names outlive a single engine, so they are reset here and again at the end to keep
    // tests independent.
    LayerMask::resetNames();
    int moto = LayerMask::defineLayer("Moto");
    int player = LayerMask::defineLayer("PlayerMoto");
    Object* a = ball("a", {0, 0, 0}, {0, 0, 0});
    a->setLayer(moto);
    Object* b = ball("b", {0, 0, -3}, {0, 0, 3});
    b->setLayer(player);
    Physics::ignoreLayerCollision(moto, player, true);
    // Asked with the layers swapped: the setting holds for the pair in either order.
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(player, moto));
    e->runFrames(200);  // b runs straight through a
    EXPECT_GT(b->transform().position().z, 2.f);
    EXPECT_TRUE(g_events.empty());
    // Switched back on while still overlapping: they push apart and report it.
    Physics::ignoreLayerCollision(moto, player, false);
    // Two radii of 0.5 touch at a distance of 1, so 0.6 puts them 0.4 deep. With b's velocity
    // cleared, the distance checked below must come from the push apart.
    b->getComponent<RigidBody>()->setPosition({0, 0, 0.6f});
    b->getComponent<RigidBody>()->setVelocity({0, 0, 0});
    e->runFrames(30);
    EXPECT_EQ(count("a enter b by b"), 1);
    EXPECT_GT(glm::length(a->transform().position() - b->transform().position()), 0.95f);
    // Switched off mid-contact: contact dropped at once, the exit follows.
    b->getComponent<RigidBody>()->setVelocity({0, 0, -1});
    // b is on the +z side of a, so these velocities press the two together until the layers are
    // switched off.
    a->getComponent<RigidBody>()->setVelocity({0, 0, 1});
    e->runFrames(2);
    Physics::ignoreLayerCollision(moto, player, true);
    e->runFrames(2);
    EXPECT_EQ(count("a exit b"), 1);
    LayerMask::resetNames();
}

TEST_F(Events, AHandlerMayDestroyTheOtherSideDuringDelivery) {
    struct Eater : Component {
        // The object is gone before this handler returns, so delivery must not go on to use the
        // collider it passed in.
        void onTriggerEnter(Collider& other) override { object().engine().destroyImmediate(&other.object()); }
    };
    Object* mouth = e->createObject("mouth");
    auto* box = mouth->addComponent<BoxCollider>();
    box->setSize({4, 4, 4});
    box->setIsTrigger(true);
    mouth->addComponent<Eater>();
    ball("coin1", {-1, 0, -3}, {0, 0, 10});
    ball("coin2", {1, 0, -3}, {0, 0, 10});
    e->runFrames(50);
    EXPECT_EQ(e->find("coin1"), nullptr);
    EXPECT_EQ(e->find("coin2"), nullptr);
    EXPECT_EQ(count("coin1 trigger mouth"), 0);  // gone before its own side was told
    // The mouth has a collider but no rigid body, so the coins' bodies were the only ones and must
    // have gone with their objects.
    EXPECT_EQ(PhysicsWorld::current()->bodyCount(), 0);
}

} // namespace

// The per-step lists (contacts, events, write-back order) are sorted by this allocation-free
// stable sort: equal keys must keep their order, whatever order the keys come in.
TEST(StableSortInPlace, MatchesTheStandardStableSortOnEveryShape) {
    using Item = std::pair<int, int>;  // key, original position
    const std::vector<std::vector<int>> cases = {
        {}, {5}, {1, 2, 3, 4}, {4, 3, 2, 1}, {2, 2, 2}, {3, 1, 3, 1, 2, 1, 3}, {0, 9, 0, 9, 0, 9, 0}};
    for (const std::vector<int>& keys : cases) {
        std::vector<Item> ours, theirs;
        for (size_t i = 0; i < keys.size(); ++i) ours.push_back({keys[i], static_cast<int>(i)});
        theirs = ours;
        // Sees the key alone, while the comparison below covers the whole pair. For keys 2, 2, 2
        // the positions must come out as 0, 1, 2; any swap of equal keys shows up as a mismatch.
        auto less = [](const Item& a, const Item& b) { return a.first < b.first; };
        physics::stableSortInPlace(ours.begin(), ours.end(), less);
        std::stable_sort(theirs.begin(), theirs.end(), less);
        EXPECT_EQ(ours, theirs) << "keys of size " << keys.size();
    }
}
