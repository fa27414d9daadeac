#include "PhysicsFixtures.h"

#include "engine/physics/WheelFrictionCurve.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace eng;
using namespace physics_test;

namespace {

constexpr float KMH = 1.f / 3.6f;

TEST(WheelFrictionCurve, RisesToTheExtremumThenSettlesOnTheAsymptote) {
    WheelFrictionCurve c{0.4f, 1.f, 0.8f, 0.5f, 2.f};
    struct Case {
        float slip, expected;
    } cases[] = {
        {0.f, 0.f},  {0.2f, 1.f},   // halfway up the first cubic: half the extremum, × stiffness 2
        {0.4f, 2.f}, {-0.4f, 2.f},  // the curve is even in slip
        {0.6f, 1.5f}, {0.8f, 1.f}, {5.f, 1.f},
    };
    for (const Case& k : cases) EXPECT_NEAR(c.evaluate(k.slip), k.expected, 1e-5f) << "slip " << k.slip;
    // Zero slope at both knots: just either side of the extremum the value barely changes.
    EXPECT_NEAR(c.evaluate(0.399f), c.evaluate(0.401f), 1e-3f);
}

TEST(WheelFrictionCurve, DegenerateCurvesStayFinite) {
    WheelFrictionCurve zero{0.f, 1.f, 0.f, 0.5f, 1.f};
    EXPECT_EQ(zero.evaluate(0.f), 0.f);
    EXPECT_EQ(zero.evaluate(1.f), 0.5f);
    WheelFrictionCurve reversed{1.f, 1.f, 0.5f, 0.2f, 1.f};
    EXPECT_NEAR(reversed.evaluate(2.f), 0.2f, 1e-6f);
}

struct WheelBike : ::testing::Test {
    std::unique_ptr<Engine> e = makeEngine();
    MeshCollider* ground = addGround(*e);
    Bike bike = addBike(*e, {0.f, 0.35f, 0.f});

    void seconds(float s) { e->runFrames(int(std::lround(s / PHYSICS_STEP))); }
};

TEST_F(WheelBike, SettlesAtTheTargetCompressionOnItsPreload) {
    seconds(5.f);  // the game's damper is light: the bounce dies away at about e^(-0.67 t)
    for (WheelCollider* w : {bike.front, bike.rear}) {
        ASSERT_TRUE(w->isGrounded());
        // Half of the 0.05 m travel, held by the sprung mass's weight rather than the bump stop;
        // a few millimetres short, as the damper reads each step's gravity (g × step) as closing.
        EXPECT_NEAR(w->compression(), 0.025f, 0.005f);
        EXPECT_NEAR(w->sprungMass(), 75.f, 1.f);
        WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        EXPECT_EQ(hit.collider, ground);
        EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);
        EXPECT_NEAR(hit.force, 75.f * 9.81f, 40.f);
    }
    EXPECT_LT(bike.speed(), 0.02f);
    EXPECT_NEAR(bike.root->transform().position().y, 0.325f, 0.01f);
}

TEST_F(WheelBike, TheRearWheelKeepsItsGroundWhenTheFrontOneGoesAndANewOneJoins) {
    // The body's first wheel holds the strip of ground that all its wheels cast into: take it
    // away at speed, then give the bike a new front wheel.
    setRolling(bike, 20.f);
    seconds(0.5f);
    e->destroy(bike.front);
    seconds(1.f);
    WheelHit hit;
    ASSERT_TRUE(bike.rear->getGroundHit(hit));
    EXPECT_EQ(hit.collider, ground);
    bike.front = addWheel(*e, bike.root, {0.f, 0.f, 0.7f});
    seconds(2.f);
    for (WheelCollider* w : {bike.front, bike.rear}) {
        ASSERT_TRUE(w->getGroundHit(hit));
        EXPECT_EQ(hit.collider, ground);
        EXPECT_GT(w->compression(), 0.f);
    }
    EXPECT_NEAR(bike.front->sprungMass() + bike.rear->sprungMass(), 150.f, 1.f);
}

TEST_F(WheelBike, SprungMassFollowsTheCentreOfMass) {
    bike.body->setCenterOfMass({0.f, -0.25f, 0.35f});  // a quarter of the wheelbase forwards
    seconds(0.5f);
    EXPECT_NEAR(bike.front->sprungMass(), 112.5f, 1.f);
    EXPECT_NEAR(bike.rear->sprungMass(), 37.5f, 1.f);
}

TEST_F(WheelBike, AcceleratesFromRestToHundredInARealisticTime) {
    seconds(1.f);
    float start = float(e->time().time());
    float reached = -1.f;
    while (e->time().time() - start < 10.0) {
        bike.rear->motorTorque = 1800.f;  // first-gear torque of the strongest bike: grip-limited
        e->frame();
        if (bike.forwardSpeed() >= 100.f * KMH) {
            reached = float(e->time().time()) - start;
            break;
        }
    }
    ASSERT_GT(reached, 0.f) << "never reached 100 km/h";
    EXPECT_GE(reached, 2.5f);
    EXPECT_LE(reached, 6.f);
    EXPECT_GT(bike.rear->rpm(), 0.f);
    WheelHit hit;
    ASSERT_TRUE(bike.rear->getGroundHit(hit));
    EXPECT_GT(hit.forwardSlip, 0.f);  // driving: the tyre turns faster than the road goes by
    EXPECT_NEAR(bike.root->transform().position().x, 0.f, 0.05f);
}

TEST_F(WheelBike, BrakesFromHundredToAStopWithinRealisticDistance) {
    seconds(1.f);
    setRolling(bike, 100.f * KMH);
    float z0 = bike.root->transform().position().z;
    for (WheelCollider* w : {bike.front, bike.rear}) w->brakeTorque = 500.f;
    seconds(8.f);
    float distance = bike.root->transform().position().z - z0;
    EXPECT_GE(distance, 30.f);
    EXPECT_LE(distance, 50.f);
    EXPECT_LT(bike.speed(), 0.05f);
    EXPECT_NEAR(bike.rear->rpm(), 0.f, 1.f);
    // Held on the brake it stays put.
    float z1 = bike.root->transform().position().z;
    seconds(1.f);
    EXPECT_NEAR(bike.root->transform().position().z, z1, 0.01f);
}

TEST_F(WheelBike, SteersTowardsTheSideOfTheSteerAngle) {
    for (float steer : {12.f, -12.f}) {
        auto eng2 = makeEngine();
        addGround(*eng2);
        Bike b = addBike(*eng2, {0.f, 0.33f, 0.f});
        eng2->runFrames(int(0.5f / PHYSICS_STEP));
        setRolling(b, 30.f * KMH);
        for (int i = 0; i < int(3.f / PHYSICS_STEP); ++i) {  // three seconds: well short of a half turn
            b.front->steerAngle = steer;
            b.rear->motorTorque = 60.f;
            eng2->frame();
        }
        Vec3 p = b.root->transform().position();
        float yaw = math::deltaAngle(0.f, b.root->transform().eulerAngles().y);
        // A positive angle turns towards +X (right), a negative one towards −X.
        EXPECT_GT(p.x * steer, 2.f) << "steer " << steer;
        EXPECT_GT(yaw * steer, 20.f) << "steer " << steer;
        EXPECT_GT(b.speed(), 5.f);
    }
}

TEST_F(WheelBike, StaysStableAtThreeHundredKilometresPerHour) {
    seconds(1.f);
    setRolling(bike, 300.f * KMH);
    float minY = 1e9f, maxY = -1e9f;
    int airborne = 0;
    for (int i = 0; i < 300; ++i) {
        bike.rear->motorTorque = 150.f;
        e->frame();
        float y = bike.root->transform().position().y;
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        if (!bike.front->isGrounded() || !bike.rear->isGrounded()) ++airborne;
        ASSERT_TRUE(std::isfinite(y));
    }
    EXPECT_GT(minY, 0.25f);
    EXPECT_LT(maxY, 0.4f);
    EXPECT_EQ(airborne, 0);
    EXPECT_GT(bike.forwardSpeed(), 250.f * KMH);
    EXPECT_LT(glm::length(bike.body->angularVelocity()), 0.5f);
    EXPECT_NEAR(bike.root->transform().position().x, 0.f, 0.5f);
}

TEST_F(WheelBike, LandsAJumpAtSpeedWithoutSinkingThroughTheRoad) {
    seconds(0.5f);
    // Dropped from 2 m while doing 300 km/h: falls 0.06 m per step at the touchdown.
    bike.body->setPosition(bike.root->transform().position() + Vec3(0.f, 2.f, 0.f));
    setRolling(bike, 300.f * KMH);
    float minY = 1e9f;
    for (int i = 0; i < 200; ++i) {
        e->frame();
        minY = std::min(minY, bike.root->transform().position().y);
    }
    EXPECT_GT(minY, 0.f);  // the box never went under the road
    EXPECT_TRUE(bike.front->isGrounded());
    EXPECT_TRUE(bike.rear->isGrounded());
    EXPECT_NEAR(bike.root->transform().position().y, 0.325f, 0.03f);
}

TEST_F(WheelBike, ASpinningWheelInTheAirKeepsItsSpinBoundedAndBrakesToZero) {
    bike.body->setUseGravity(false);
    bike.body->setPosition({0.f, 5.f, 0.f});
    bike.rear->motorTorque = 2000.f;
    seconds(2.f);
    EXPECT_FALSE(bike.rear->isGrounded());
    EXPECT_LE(std::fabs(bike.rear->angularVelocity()), bike.rear->maxAngularSpeed);
    bike.rear->motorTorque = 0.f;
    bike.rear->brakeTorque = 2000.f;
    seconds(1.f);
    EXPECT_EQ(bike.rear->angularVelocity(), 0.f);  // stopped, never turned backwards
}

TEST_F(WheelBike, NonFiniteControlsAreTreatedAsZero) {
    seconds(1.f);
    LogCapture log;
    bike.rear->motorTorque = NAN;
    bike.front->steerAngle = INFINITY;
    seconds(1.f);
    EXPECT_TRUE(log.contains("WheelCollider 'WheelCollider': non-finite"));
    EXPECT_EQ(bike.rear->motorTorque, 0.f);
    EXPECT_TRUE(std::isfinite(bike.rear->rpm()));
    EXPECT_NEAR(bike.root->transform().position().y, 0.325f, 0.01f);
}

TEST(WheelSlope, BrakesHoldABikeOnAHillAndFreeWheelsRollDown) {
    for (bool braked : {true, false}) {
        auto e = makeEngine();
        Object* hill = e->createObject("hill");
        hill->transform().setRotation(math::euler(-10.f, 0.f, 0.f));  // rising towards +Z
        hill->addComponent<MeshCollider>()->setMesh(gridMesh(100.f, 20));
        Bike b = addBike(*e, {0.f, 0.4f, 0.f});
        b.root->transform().setRotation(math::euler(-10.f, 0.f, 0.f));
        for (WheelCollider* w : {b.front, b.rear}) w->brakeTorque = braked ? 500.f : 0.f;
        e->runFrames(100);
        float z0 = b.root->transform().position().z;
        e->runFrames(300);
        float moved = b.root->transform().position().z - z0;
        if (braked) EXPECT_NEAR(moved, 0.f, 0.01f);
        else EXPECT_LT(moved, -1.f);  // 1.7 m/s² down the slope
    }
}

TEST_F(WheelBike, RidesOverAKerbAtSpeedWithoutUpset) {
    Object* kerb = e->createObject("kerb");
    kerb->transform().setPosition({0.f, 0.03f, 60.f});
    kerb->addComponent<BoxCollider>()->setSize({6.f, 0.06f, 1.f});
    seconds(0.5f);
    setRolling(bike, 200.f * KMH);
    float maxAngular = 0.f;
    for (int i = 0; i < 200; ++i) {
        e->frame();
        maxAngular = std::max(maxAngular, glm::length(bike.body->angularVelocity()));
        ASSERT_TRUE(std::isfinite(bike.root->transform().position().y));
    }
    EXPECT_GT(bike.root->transform().position().z, 80.f);
    EXPECT_LT(maxAngular, 3.f);
    EXPECT_NEAR(bike.root->transform().position().y, 0.325f, 0.03f);
    EXPECT_NEAR(bike.root->transform().position().x, 0.f, 0.3f);
}

TEST(WheelGround, FindsEachPieceOfARoadOfManyPiecesAtSpeed) {
    // 5 m pieces, each its own collider: a wheel whose gathered ground lost a piece would find
    // nothing under it, or a stale one the wrong piece. 330 m at 200 km/h outruns any strip of
    // ground gathered ahead many times over.
    auto e = makeEngine();
    constexpr float LENGTH = 5.f, START = -10.f;
    constexpr int PIECES = 90;
    std::vector<MeshCollider*> pieces;
    for (int i = 0; i < PIECES; ++i) {
        Object* o = e->createObject("piece");
        o->transform().setPosition({0.f, 0.f, START + (float(i) + 0.5f) * LENGTH});
        auto* mc = o->addComponent<MeshCollider>();
        mc->setMesh(gridMesh(LENGTH * 0.5f, 4));
        pieces.push_back(mc);
    }
    Bike b = addBike(*e, {0.f, 0.35f, 0.f});
    e->runFrames(25);
    setRolling(b, 200.f * KMH);
    int checked = 0;
    for (int step = 0; step < 300; ++step) {
        e->frame();
        for (WheelCollider* w : {b.front, b.rear}) {
            WheelHit hit;
            ASSERT_TRUE(w->getGroundHit(hit)) << "step " << step;
            const float along = (hit.point.z - START) / LENGTH;
            const int i = int(std::floor(along));
            ASSERT_TRUE(i >= 0 && i < PIECES);
            if (std::fabs(along - std::round(along)) * LENGTH < 0.05f) continue;  // on a seam
            EXPECT_EQ(hit.collider, pieces[size_t(i)]) << "step " << step;
            EXPECT_NEAR(hit.point.y, 0.f, 1e-4f) << "step " << step;
            ++checked;
        }
    }
    EXPECT_GT(b.root->transform().position().z, 250.f);
    EXPECT_GT(checked, 500);
}

TEST(WheelGround, AMovingGroundBodyCarriesTheBikesWeight) {
    auto e = makeEngine();
    addGround(*e, 50.f, 5);
    Object* plank = e->createObject("plank");
    plank->transform().setPosition({0.f, 0.1f, 0.f});
    auto* plankBox = plank->addComponent<BoxCollider>();
    plankBox->setSize({3.f, 0.2f, 4.f});
    plankBox->setFriction(0.f);  // it slides on the road, so the tyre's push shows
    auto* pb = plank->addComponent<RigidBody>();
    pb->setMass(300.f);
    Bike b = addBike(*e, {0.f, 0.55f, 0.f});
    e->runFrames(400);
    WheelHit hit;
    ASSERT_TRUE(b.rear->getGroundHit(hit));
    EXPECT_EQ(hit.collider, plank->getComponent<BoxCollider>());
    EXPECT_NEAR(b.root->transform().position().y, 0.2f + 0.325f, 0.02f);
    EXPECT_NEAR(plank->transform().position().y, 0.1f, 0.02f);
    // Driving off it pushes the plank back.
    for (int i = 0; i < 50; ++i) {
        b.rear->motorTorque = 400.f;
        e->frame();
    }
    EXPECT_LT(pb->velocity().z, -0.05f);
    EXPECT_GT(b.body->velocity().z, 0.5f);
}

TEST(WheelGround, ABrakedBikeRidesAlongOnAMovingPlatform) {
    auto e = makeEngine();
    Object* deck = e->createObject("deck");
    deck->transform().setPosition({0.f, -0.1f, 0.f});
    deck->addComponent<BoxCollider>()->setSize({4.f, 0.2f, 6.f});
    auto* kb = deck->addComponent<RigidBody>();
    kb->setIsKinematic(true);
    Bike b = addBike(*e, {0.f, 0.35f, 0.f});
    for (WheelCollider* w : {b.front, b.rear}) w->brakeTorque = 500.f;
    e->runFrames(PHYSICS_RATE);  // a second to settle, then two riding along
    float offset = b.root->transform().position().x - deck->transform().position().x;
    for (int i = 0; i < 2 * PHYSICS_RATE; ++i) {
        kb->movePosition(deck->transform().position() + Vec3(PHYSICS_STEP, 0.f, 0.f));  // 1 m/s sideways
        e->frame();
    }
    EXPECT_NEAR(b.root->transform().position().x - deck->transform().position().x, offset, 0.05f);
    EXPECT_NEAR(b.body->velocity().x, 1.f, 0.05f);
}

TEST(WheelGround, ABikeRidesBitForBitTheSameBesideABikeOnAMovingBody) {
    // Bikes on the static road have their tyres solved body by body; a bike on a dynamic body
    // shares that body with whatever else touches it, so then every wheel is solved in one common
    // order. Either way a bike's ride must not change in a single bit: here through wheelspin,
    // steering and a locked-wheel stop, beside a second bike on the road, with and without a
    // third on a plank.
    struct Ride {
        Vec3 position, velocity, spin;
        Quat rotation;
        float front, rear;
    };
    auto ride = [](bool plank) {
        auto e = makeEngine();
        addGround(*e, 200.f, 40);
        Bike b = addBike(*e, {0.f, 0.35f, 0.f});
        Bike other = addBike(*e, {-20.f, 0.35f, 0.f});
        if (plank) {
            Object* p = e->createObject("plank");
            p->transform().setPosition({40.f, 0.1f, 0.f});
            p->addComponent<BoxCollider>()->setSize({3.f, 0.2f, 4.f});
            p->addComponent<RigidBody>()->setMass(300.f);
            addBike(*e, {40.f, 0.55f, 0.f});
        }
        e->runFrames(50);
        for (int i = 0; i < 6 * PHYSICS_RATE; ++i) {
            const bool braking = i >= 4 * PHYSICS_RATE;
            b.rear->motorTorque = braking ? 0.f : 1800.f;
            other.rear->motorTorque = braking ? 0.f : 900.f;
            b.front->steerAngle = i >= PHYSICS_RATE && i < 3 * PHYSICS_RATE ? 6.f : 0.f;
            for (WheelCollider* w : {b.front, b.rear}) w->brakeTorque = braking ? 3000.f : 0.f;
            e->frame();
        }
        return Ride{b.root->transform().position(), b.body->velocity(), b.body->angularVelocity(),
                    b.root->transform().rotation(), b.front->angularVelocity(), b.rear->angularVelocity()};
    };
    const Ride alone = ride(false), beside = ride(true);
    EXPECT_GT(glm::length(alone.position), 20.f);  // it did ride off
    EXPECT_EQ(std::memcmp(&alone, &beside, sizeof(Ride)), 0)
        << "position " << alone.position.x << " " << alone.position.z << " vs " << beside.position.x << " "
        << beside.position.z;
}

TEST(WheelGround, FollowsStaticGroundThatMovesChangesLayerOrGoes) {
    auto e = makeEngine();
    MeshCollider* low = addGround(*e, 50.f, 20);
    Object* deck = e->createObject("deck");
    deck->transform().setPosition({0.f, 0.2f, 0.f});
    auto* deckMesh = deck->addComponent<MeshCollider>();
    deckMesh->setMesh(gridMesh(3.f, 6));
    Bike b = addBike(*e, {0.f, 0.55f, 0.f});
    e->runFrames(300);
    WheelHit hit;
    ASSERT_TRUE(b.front->getGroundHit(hit));
    EXPECT_EQ(hit.collider, deckMesh);
    EXPECT_NEAR(hit.point.y, 0.2f, 1e-4f);
    EXPECT_NEAR(b.root->transform().position().y, 0.2f + 0.325f, 0.02f);
    // Raised under the standing bike by less than its wheels' reach: they find it at once.
    deck->transform().setPosition({0.f, 0.25f, 0.f});
    e->frame();
    ASSERT_TRUE(b.front->getGroundHit(hit));
    EXPECT_NEAR(hit.point.y, 0.25f, 1e-4f);
    e->runFrames(300);
    EXPECT_NEAR(b.root->transform().position().y, 0.25f + 0.325f, 0.02f);
    // On a layer the bike no longer collides with, the deck is gone for the wheels.
    PhysicsWorld::current()->ignoreLayerCollision(0, 5);
    deck->setLayer(5);
    e->frame();
    EXPECT_FALSE(b.front->isGrounded());
    e->runFrames(300);
    ASSERT_TRUE(b.front->getGroundHit(hit));
    EXPECT_EQ(hit.collider, low);
    EXPECT_NEAR(b.root->transform().position().y, 0.325f, 0.02f);
    // Back on its layer it carries the bike again; switched off, it lets it down.
    deck->setLayer(0);
    e->runFrames(300);
    ASSERT_TRUE(b.front->getGroundHit(hit));
    EXPECT_EQ(hit.collider, deckMesh);
    deckMesh->setEnabled(false);
    e->frame();
    EXPECT_FALSE(b.front->isGrounded());
}

TEST(WheelGround, RestsOnATiltedScaledMeshAndOnAStaticBox) {
    auto e = makeEngine();
    Object* ramp = e->createObject("ramp");
    ramp->transform().setPositionAndRotation({0.f, 0.f, 0.f}, math::euler(-8.f, 0.f, 0.f));
    ramp->transform().setLocalScale(Vec3(2.f, 1.f, 2.f));
    auto* rampMesh = ramp->addComponent<MeshCollider>();
    rampMesh->setMesh(gridMesh(10.f, 10));
    Object* block = e->createObject("block");
    block->transform().setPosition({30.f, -0.5f, 0.f});
    block->addComponent<BoxCollider>()->setSize({6.f, 1.f, 6.f});
    Bike onRamp = addBike(*e, {0.f, 0.45f, 0.f});
    Bike onBlock = addBike(*e, {30.f, 0.35f, 0.f});
    for (WheelCollider* w : {onRamp.front, onRamp.rear}) w->brakeTorque = 2000.f;
    e->runFrames(200);
    Vec3 up = ramp->transform().up();
    for (WheelCollider* w : {onRamp.front, onRamp.rear}) {
        WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        EXPECT_EQ(hit.collider, rampMesh);
        EXPECT_NEAR(glm::dot(hit.normal, up), 1.f, 1e-4f);
        EXPECT_NEAR(glm::dot(hit.point, up), 0.f, 1e-3f);  // on the ramp's plane through the origin
    }
    for (WheelCollider* w : {onBlock.front, onBlock.rear}) {
        WheelHit hit;
        ASSERT_TRUE(w->getGroundHit(hit));
        EXPECT_EQ(hit.collider, block->getComponent<BoxCollider>());
        EXPECT_NEAR(hit.point.y, 0.f, 1e-3f);
    }
    EXPECT_NEAR(onBlock.root->transform().position().y, 0.325f, 0.02f);
}

TEST(WheelCollider, TakesItsRadiusFromTheVisualWheelMesh) {
    auto e = makeEngine();
    Object* visual = e->createObject("wheel");
    auto* mf = visual->addComponent<MeshFilter>();
    mf->mesh = std::make_shared<Mesh>();
    mf->mesh->vertices = {{-0.1f, -0.32f, -0.32f}, {0.1f, 0.32f, 0.32f}};
    visual->transform().setLocalScale(Vec3(1.f));
    auto* w = visual->addComponent<WheelCollider>();
    EXPECT_NEAR(w->radius, 0.32f, 1e-5f);
    Object* bare = e->createObject("bare");
    EXPECT_EQ(bare->addComponent<WheelCollider>()->radius, 0.5f);
}

} // namespace
