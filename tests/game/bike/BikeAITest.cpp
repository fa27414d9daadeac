// The computer rider on the test loop.
#include "BikeFixture.h"

#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RigidBody.h"
#include "game/bike/AIControl.h"
#include "game/bike/BikeTuning.h"
#include "engine/physics/WheelCollider.h"
#include "game/bike/MotorController.h"

#include <cmath>

TEST_F(BikeFixture, AComputerRiderLapsTheLoopTenTimesWithoutGettingStuck) {
    TestBike b = addBike(5, true);
    b.ctrl->applyAttributes(100.f, 300.f, 500.f);
    b.ai->setCanBrake();
    int laps = 0;
    for (int i = 0; i < 60000 && b.ctrl->hasPassedLaps < 10; ++i) {
        steps(1);
        laps = b.ctrl->hasPassedLaps;
    }
    EXPECT_EQ(laps, 10);
    EXPECT_EQ(b.ai->resetCount(), 0) << "never stuck";
    EXPECT_FALSE(b.ctrl->isCrash);
    EXPECT_GE(b.ctrl->hasPassedPoint, 10.f * 84.f);
}

TEST_F(BikeFixture, AComputerRiderOvertakesASlowerBikeAhead) {
    TestBike fast = addBike(7, true, 2);
    TestBike slow = addBike(0, true, 0);
    fast.ctrl->applyAttributes(140.f, 320.f, 500.f);
    slow.ctrl->applyAttributes(45.f, 250.f, 500.f);
    slow.ai->aiMaxSpeed = 15.f;
    // Both in the middle lane, the fast one behind.
    place(fast, {50.f, 0.34f, -112.f}, TestLoop::startRotation());
    place(slow, {50.f, 0.34f, -60.f}, TestLoop::startRotation());
    fast.ai->setCanBrake();
    slow.ai->setCanBrake();
    bool changed = false;
    for (int i = 0; i < 1500; ++i) {
        steps(1);
        changed = changed || fast.ai->currentRoad != CurrentRoad::Mid;
    }
    EXPECT_TRUE(changed) << "changed lane to pass";
    EXPECT_GT(fast.ctrl->hasPassedPoint, slow.ctrl->hasPassedPoint);
    EXPECT_FALSE(fast.ctrl->isCrash);
}

TEST_F(BikeFixture, AComputerRiderBrakesForAnObstacleAhead) {
    // A block across the middle lane of the first straight.
    eng::Object* block = engine->createObject("block");
    block->transform().setPosition({50.f, 1.f, -40.5f});
    block->addComponent<eng::BoxCollider>()->setSize({12.f, 2.f, 1.f});
    TestBike b = addBike(0, true);
    b.ctrl->applyAttributes(60.f, 250.f, 500.f);
    place(b, {50.f, 0.34f, -100.f}, eng::Quat(1, 0, 0, 0));
    b.ctrl->rigidBody()->setVelocity({0, 0, 16.f});
    b.ai->setCanBrake();
    bool braked = false;
    float distAtBrake = 0.f;
    for (int i = 0; i < 300 && !braked; ++i) {
        steps(1);
        if (b.ai->isBrake) {
            braked = true;
            distAtBrake = -41.f - b.object->transform().position().z;
        }
    }
    EXPECT_TRUE(braked);
    EXPECT_LE(distAtBrake, b.ai->brakeDis + 1.5f);
}

TEST_F(BikeFixture, LookAheadGrowsWithSpeed) {
    TestBike b = addBike(0, true);
    struct Case { float speed, brake, forward; };
    for (Case c : {Case{40, 10, 20}, Case{50, 15, 25}, Case{120, 30, 40}}) {
        b.ctrl->speed = c.speed;
        b.ai->lookAhead();
        EXPECT_EQ(b.ai->brakeDis, c.brake);
        EXPECT_EQ(b.ai->rayForwardDis, c.forward);
    }
}

TEST_F(BikeFixture, AStuckRiderIsPutBackAfterOneSecond) {
    TestBike b = addBike(0, true);
    b.ctrl->applyAttributes(100.f, 250.f, 500.f);
    seconds(2.f);
    ASSERT_GT(b.ctrl->speed, 5.f);
    // Hold it still (as if wedged): the watch is armed, so a second later it is put back.
    int held = 0;
    while (b.ai->resetCount() == 0 && held < 300) {
        b.ctrl->rigidBody()->setVelocity(eng::Vec3(0.f));
        b.ctrl->rigidBody()->setPosition(b.ai->oldPos);
        steps(1);
        ++held;
    }
    EXPECT_EQ(b.ai->resetCount(), 1);
    EXPECT_NEAR(held * eng::PHYSICS_STEP, 1.f, 0.1f);
}

TEST_F(BikeFixture, SteeringAimsAtTheTarget) {
    TestBike b = addBike(0, true);
    b.ctrl->speed = 60.f;
    b.ai->pointLocalPos = {0, 0, 10};
    b.ai->calculateSteer();
    EXPECT_EQ(b.ai->steer, 0.f);
    b.ai->pointLocalPos = {10, 0, 0};
    b.ai->calculateSteer();
    EXPECT_EQ(b.ai->steer, 1.f);
}

TEST_F(BikeFixture, ARiderPushedAcrossToAnotherLaneRidesOnInIt) {
    TestBike b = addBike(0, true);
    b.ctrl->applyAttributes(60.f, 250.f, 500.f);
    b.ai->setCanBrake();
    // Riding the middle lane's line, but sitting on the left lane's line of the east straight.
    place(b, {46.5f, 0.34f, -95.f}, TestLoop::startRotation());
    b.ctrl->rigidBody()->setVelocity({0, 0, 12.f});
    bool adopted = false;
    for (int i = 0; i < 150 && !adopted; ++i) {
        steps(1);
        adopted = b.ai->currentRoad == CurrentRoad::Left;
    }
    EXPECT_TRUE(adopted) << "lane choice by position takes the lane the rider is in";
}

TEST_F(BikeFixture, OvertakingPicksAFreeSideLaneOrBrakesWhenBothAreTaken) {
    const int moto = eng::LayerMask::nameToLayer("Moto");
    auto block = [&](const char* name, float x, float z) {
        eng::Object* o = engine->createObject(name);
        o->setLayer(moto);
        o->transform().setPosition({x, 0.6f, z});
        o->addComponent<eng::BoxCollider>()->setSize({1.f, 1.f, 1.f});
        return o;
    };
    struct Case { bool leftTaken, rightTaken; CurrentRoad road; bool cannot; };
    // From the middle lane: left first, then right, else no lane and a brake.
    for (Case c : {Case{false, false, CurrentRoad::Left, false}, Case{true, false, CurrentRoad::Right, false},
                   Case{true, true, CurrentRoad::Mid, true}}) {
        TestBike b = addBike(0, true);
        b.ai->setCanBrake();
        // A bike's worth of obstacle 12 m ahead in the middle lane; the side lanes' segments
        // (from the previous waypoint to the target) taken as the case says.
        eng::Object* ahead = block("ahead", 50.f, -86.f);
        eng::Object* left = c.leftTaken ? block("left", 46.5f, -94.f) : nullptr;
        eng::Object* right = c.rightTaken ? block("right", 53.5f, -94.f) : nullptr;
        host.running = false;  // one step for the new colliders to enter the world
        steps(1);
        host.running = true;
        place(b, {50.f, 0.34f, -98.f}, TestLoop::startRotation());
        b.ctrl->getTarget();
        ASSERT_EQ(b.ctrl->currentTargetCursor, 3);
        ASSERT_EQ(b.ctrl->previousTargetCursor, 2);
        steps(1);
        EXPECT_EQ(b.ai->currentRoad, c.road) << c.leftTaken << c.rightTaken;
        EXPECT_EQ(b.ai->cannotChangeRoad, c.cannot);
        EXPECT_FALSE(b.ai->noForwardMoto) << "the bike ahead was seen";
        if (c.cannot) {
            EXPECT_FALSE(b.ai->isChangeRoad) << "a blocked change ends at once";
            EXPECT_TRUE(b.ai->isBrake) << "and the rider brakes";
        } else {
            EXPECT_TRUE(b.ai->isChangeRoad);
        }
        for (eng::Object* o : {b.object, ahead, left, right})
            if (o) engine->destroyImmediate(o);
    }
}

// A fast bike on the loop: the middle line reads as a 50 m bend round the half circles and as
// straight on the straights, and the rider is down to the speed the bend allows on its tyres'
// sideways grip by the time it is in it, yet runs well above that on the straights.
TEST_F(BikeFixture, AComputerRiderBrakesForTheBendAheadToTheSpeedItAllows) {
    TestBike b = addBike(9, true);
    b.ctrl->applyAttributes(180.f, 420.f, 700.f);
    b.ai->setCanBrake();
    steps(2);
    ASSERT_TRUE(b.ctrl->wheelsBuilt());
    auto nearest = [&](eng::Vec3 p) {
        int best = 0;
        for (int i = 0; i < b.ctrl->wayPointsCount; ++i)
            if (glm::length(b.ctrl->mWayPoints[static_cast<size_t>(i)] - p) < glm::length(b.ctrl->mWayPoints[static_cast<size_t>(best)] - p))
                best = i;
        return best;
    };
    const float apexZ = 0.5f * TestLoop::STRAIGHT + TestLoop::RADIUS;
    EXPECT_NEAR(b.ai->bendRadius(CurrentRoad::Mid, nearest({0.f, 0.f, apexZ})), TestLoop::RADIUS, 3.f);
    EXPECT_GT(b.ai->bendRadius(CurrentRoad::Mid, nearest({TestLoop::RADIUS, 0.f, 0.f})), 1000.f);

    const float grip = b.ctrl->wheelData()[0].wheelCol->grip.maxSidewaysCoefficient;
    const float allowed = std::sqrt(b.ai->cornerGripRatio * grip * 9.81f * TestLoop::RADIUS) * 3.6f;
    float inBend = 0.f, onStraight = 0.f;
    for (int i = 0; i < 6000 && b.ctrl->hasPassedLaps < 3; ++i) {
        steps(1);
        const eng::Vec3 p = b.object->transform().position();
        // Deep in a half circle (more than 35 m past its start), or on the east or west straight.
        if (std::fabs(p.z) > 0.5f * TestLoop::STRAIGHT + 35.f) inBend = std::max(inBend, b.ctrl->speed);
        if (std::fabs(p.z) < 0.5f * TestLoop::STRAIGHT) onStraight = std::max(onStraight, b.ctrl->speed);
        ASSERT_FALSE(b.ctrl->isCrash) << "step " << i;
    }
    EXPECT_GE(b.ctrl->hasPassedLaps, 2);
    EXPECT_LT(inBend, allowed * 1.1f) << "allowed " << allowed;
    EXPECT_GT(onStraight, allowed + 25.f) << "allowed " << allowed;
    EXPECT_EQ(b.ai->resetCount(), 0);
}

// The bend speed limit against its definition (every waypoint within the stopping horizon, none
// left out) on a line whose bends tighten one after another, from places and speeds where the
// tightest bend is near, far, or beyond the horizon.
TEST_F(BikeFixture, TheBendSpeedLimitIsTheLowestOfEveryWaypointWithinTheStoppingHorizon) {
    TestBike b = addBike(9, true);
    steps(2);
    ASSERT_TRUE(b.ctrl->wheelsBuilt());
    std::vector<eng::Vec3> line;
    eng::Vec3 p(0.f, 0.f, 0.f);
    float heading = 0.f;
    for (int i = 0; i < 160; ++i) {
        line.push_back(p);
        const float radius = i < 20 ? 1e5f : std::max(12.f, 400.f - 6.f * static_cast<float>(i - 20));
        heading += 4.f / radius;
        p += 4.f * eng::Vec3(std::sin(heading), 0.f, std::cos(heading));
    }
    b.ctrl->mWayPoints = b.ctrl->lWayPoints = b.ctrl->rWayPoints = line;
    b.ctrl->wayPointsCount = static_cast<int>(line.size());
    b.ai->init();
    b.ai->currentRoad = CurrentRoad::Mid;
    const float grip = b.ctrl->wheelData()[0].wheelCol->grip.maxSidewaysCoefficient;
    auto limitByDefinition = [&] {
        const int n = static_cast<int>(line.size());
        const float aLat = b.ai->cornerGripRatio * grip * 9.81f;
        const float aBrake = std::max(1.f, b.ai->brakeGripRatio * BikeTuning::brakeGrip(b.ctrl->brakeTorque) * 9.81f);
        const float v = b.ctrl->speed / 3.6f;
        const float horizon = v * v / (2.f * aBrake) + 20.f;
        const int cur = ((b.ai->currentTargetCursor % n) + n) % n;
        float best = std::sqrt(aLat * b.ai->bendRadius(CurrentRoad::Mid, cur - 1));
        float d = glm::length(eng::math::groundPlane(line[static_cast<size_t>(cur)] - b.object->transform().position()));
        for (int k = 0; k < n && d < horizon; ++k) {
            const int j = (cur + k) % n;
            best = std::min(best, std::sqrt(aLat * b.ai->bendRadius(CurrentRoad::Mid, j) + 2.f * aBrake * d));
            d += glm::length(eng::math::groundPlane(line[static_cast<size_t>((j + 1) % n)] - line[static_cast<size_t>(j)]));
        }
        return best * 3.6f;
    };
    int limited = 0;
    for (int cursor : {1, 10, 25, 40, 60, 80, 100, 120, 140, 155})
        for (float speed : {0.f, 40.f, 90.f, 150.f, 220.f, 300.f}) {
            b.ai->currentTargetCursor = cursor;
            b.object->transform().setPosition(line[static_cast<size_t>(cursor - 1)] + eng::Vec3(0.7f, 0.f, 0.f));
            b.ctrl->speed = speed;
            const float want = limitByDefinition();
            EXPECT_EQ(b.ai->bendSpeedLimit(), want) << "cursor " << cursor << " at " << speed << " km/h";
            limited += want < speed;
        }
    EXPECT_GT(limited, 5) << "some of the cases are over the limit";
}
