// Crashes, recovery, blinking and the lap gates.
#include "BikeFixture.h"

#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "game/bike/AIControl.h"
#include "game/bike/MotoCollider.h"
#include "game/bike/MotoManager.h"
#include "game/bike/MotorController.h"
#include "game/bike/PlayerControl.h"
#include "game/gamedata/GlobalData.h"

namespace m = eng::math;


// Adds only a wall-ride helper to the shared fixture, so every test here still gets its own
// engine, loop and host from SetUp.
class CrashTest : public BikeFixture {
protected:
    // Rides a player bike straight at the wall from 25 m away and tells whether it crashed within
    // 300 steps. The bike is destroyed at the end, so a second call in the same test does not meet
    // the first bike.
    bool hitWallAt(float kmh) {
        TestBike b = addBike(0, false);
        b.ctrl->applyAttributes(kmh, 250.f, 500.f);  // the governor holds the speed at the wall
        place(b, {0.f, 0.34f, TestLoop::WALL_Z - 25.f}, eng::Quat(1, 0, 0, 0));
        // The velocity has to be set after place, which zeroes it. Dividing by 3.6 turns km/h into
        // m/s: 45 gives 12.5 m/s and 75 about 20.8 m/s.
        b.ctrl->rigidBody()->setVelocity({0, 0, kmh / 3.6f});
        host.speedValue = 1.f;
        for (int i = 0; i < 300 && !b.ctrl->isCrash; ++i) steps(1);
        // Read before the object is destroyed, because the controller goes with it.
        const bool crashed = b.ctrl->isCrash;
        engine->destroyImmediate(b.object);
        return crashed;
    }
};

TEST_F(CrashTest, ScenerCrashesThePlayerOnlyAboveTheDangerSpeed) {
    // The two speeds bracket the danger speed: it may lie anywhere between 45 and 75 km/h without
    // failing this test.
    EXPECT_FALSE(hitWallAt(45.f));
    EXPECT_TRUE(hitWallAt(75.f));
}

TEST_F(CrashTest, AComputerRiderScrapesAndBrakesButDoesNotCrash) {
    TestBike b = addBike(0, true);
    b.ctrl->applyAttributes(75.f, 250.f, 500.f);
    place(b, {0.f, 0.34f, TestLoop::WALL_Z - 25.f}, eng::Quat(1, 0, 0, 0));
    b.ctrl->rigidBody()->setVelocity({0, 0, 75.f / 3.6f});
    b.ai->setEnabled(false);  // ridden straight at the wall
    bool braked = false;
    for (int i = 0; i < 300; ++i) {
        // With the AI component disabled the throttle is set by hand before each step, so the bike
        // keeps pushing into the wall.
        b.ai->accel = 1.f;
        steps(1);
        auto* col = b.object->getComponent<MotoCollider>();
        // Braking counts only while a contact is reported, so a brake on the approach would not
        // satisfy the test.
        if (col->isInCollision && b.ctrl->brake) braked = true;
    }
    EXPECT_FALSE(b.ctrl->isCrash);
    EXPECT_TRUE(braked);
}

TEST_F(CrashTest, LeaningPastTheLimitWhileTouchingScenerCrashes) {
    TestBike b = addBike(0, false);
    steps(5);
    auto* col = b.object->getComponent<MotoCollider>();
    struct Case { float roll; bool past; };
    // Roll is an angle that wraps: 300° is the same lean as 60° to the other side (360 - 300), so
    // it must stay within the limit although the number is larger than 70.
    for (Case c : {Case{70.f, true}, Case{60.f, false}, Case{300.f, false}, Case{20.f, false}}) {
        b.object->transform().setRotation(m::euler(0, 0, c.roll));
        EXPECT_EQ(col->leansPastLimit(), c.past) << c.roll;
    }
    // Touching the wall at walking pace while leaning 70°.
    place(b, {0.f, 0.6f, TestLoop::WALL_Z - 0.9f}, m::euler(0, 0, 70.f));
    // The bike was placed with zero velocity, so the lean, not the impact speed, has to bring the
    // crash.
    for (int i = 0; i < 30 && !b.ctrl->isCrash; ++i) steps(1);
    EXPECT_TRUE(b.ctrl->isCrash);
}

TEST_F(CrashTest, CrashThrowsTheRiderOffForTwoSecondsThenPutsTheBikeBackAndBlinks) {
    TestBike player = addBike(0, false, 0);
    addBike(1, true, 1);   // a computer rider shares the track
    host.speedValue = 1.f;
    seconds(2.f);
    auto* col = player.object->getComponent<MotoCollider>();
    auto* rider = player.manager->playerCtrl;
    // Called directly, so the two seconds on the ground are timed from a known moment.
    col->crash();
    EXPECT_TRUE(player.ctrl->isCrash);
    EXPECT_FALSE(player.ctrl->enabled());
    EXPECT_TRUE(rider->isRagDoll());
    // The thrown rider is detached from the bike and becomes a root object; the return must parent
    // it to the bike again.
    EXPECT_EQ(rider->transform().parent(), nullptr);
    EXPECT_EQ(host.disabledControls, 1);
    EXPECT_EQ(host.played.back(), AudioType::Shuaidao);

    seconds(1.9f);
    EXPECT_TRUE(player.ctrl->isCrash) << "still down before 2 s";
    seconds(0.15f);
    EXPECT_FALSE(player.ctrl->isCrash);
    EXPECT_TRUE(player.ctrl->enabled());
    EXPECT_FALSE(rider->isRagDoll());
    EXPECT_EQ(rider->transform().parent(), &player.object->transform());
    EXPECT_EQ(host.enabledControls, 1);
    // Never ridden backwards: exactly on the previous waypoint, 0.4 m up, facing the one after
    // the current target.
    const int P = player.ctrl->previousTargetCursor, C = player.ctrl->currentTargetCursor;
    const eng::Vec3 wp = player.ctrl->mWayPoints[static_cast<size_t>(P)];
    const eng::Vec3 pos = player.object->transform().position();
    // Up to 0.05 s of physics has run since the return, so the position is matched within 0.1 m
    // rather than exactly.
    EXPECT_NEAR(pos.x, wp.x, 0.1f);
    EXPECT_NEAR(pos.z, wp.z, 0.1f);
    EXPECT_NEAR(pos.y, wp.y + 0.4f, 0.1f);
    // The modulo wraps the index at the end of the line: when the target is the last waypoint, the
    // next one is waypoint 0.
    const eng::Vec3 next = player.ctrl->mWayPoints[static_cast<size_t>((C + 1) % player.ctrl->wayPointsCount)];
    // A dot product above 0.99 means the bike faces that waypoint to within about 8°.
    EXPECT_GT(glm::dot(player.object->transform().forward(), glm::normalize(next - pos)), 0.99f);

    // Blinking: hidden at 0.5 s, shown at 1 s, …, shown for good at 3 s; bikes pass through each other.
    const int moto = eng::LayerMask::nameToLayer("Moto"), pm = eng::LayerMask::nameToLayer("PlayerMoto");
    EXPECT_TRUE(eng::Physics::getIgnoreLayerCollision(moto, pm));
    // The return came about 0.05 s ago, so the three checks fall near 0.6 s, 1.1 s and 3.1 s of
    // blinking, each just after a change.
    seconds(0.55f);
    EXPECT_FALSE(player.manager->bodyVisible());
    seconds(0.5f);
    EXPECT_TRUE(player.manager->bodyVisible());
    seconds(2.f);
    EXPECT_TRUE(player.manager->bodyVisible());
    EXPECT_FALSE(eng::Physics::getIgnoreLayerCollision(moto, pm));
}

// The gate triggers are called by hand, which fixes the exact order of passages without any
// riding.
TEST_F(CrashTest, LapsCountOnlyAfterTheHalfWayGateAndOnlyRidingForwards) {
    TestBike b = addBike(0, true);
    steps(2);
    auto* col = b.object->getComponent<MotoCollider>();
    auto* finish = loop.finishGate->getComponent<eng::BoxCollider>();
    auto* half = loop.halfGate->getComponent<eng::BoxCollider>();
    GlobalData::laps = 3;
    GlobalData::currentPlayMethod = static_cast<int>(PlayMethod::Normal);
    col->onTriggerEnter(*finish);
    EXPECT_EQ(b.ctrl->hasPassedLaps, 0) << "the start passage does not count";
    col->onTriggerEnter(*half);
    col->onTriggerEnter(*finish);
    col->onTriggerEnter(*finish);
    EXPECT_EQ(b.ctrl->hasPassedLaps, 1) << "twice through the finish counts once";
    b.ctrl->currentGear = 0;  // backwards through the gates
    col->onTriggerEnter(*half);
    col->onTriggerEnter(*finish);
    EXPECT_EQ(b.ctrl->hasPassedLaps, 1);
    b.ctrl->currentGear = 1;
    // One lap already counts, so two more full passages reach the 3 laps set above and complete
    // the race.
    for (int lap = 0; lap < 2; ++lap) {
        col->onTriggerEnter(*half);
        col->onTriggerEnter(*finish);
    }
    EXPECT_EQ(b.ctrl->hasPassedLaps, 3);
    EXPECT_TRUE(b.ctrl->hasCompleteRace);
}

// Here the moving bike itself must set off both gates, with no direct trigger calls.
TEST_F(CrashTest, TheLapGatesAreReallyRiddenThrough) {
    TestBike b = addBike(0, true);
    b.ctrl->applyAttributes(100.f, 300.f, 500.f);
    b.ai->setCanBrake();
    // Half a lap and back to the finish: one lap.
    for (int i = 0; i < 6000 && b.ctrl->hasPassedLaps == 0; ++i) steps(1);
    EXPECT_EQ(b.ctrl->hasPassedLaps, 1);
}

TEST_F(CrashTest, ARestartReturnsADownedOrBlinkingBikeToRidingAtOnce) {
    TestBike ai = addBike(1, true, 1);
    ai.ctrl->applyAttributes(100.f, 300.f, 500.f);
    ai.ai->setCanBrake();
    const eng::Vec3 start = ai.object->transform().position();
    const int moto = eng::LayerMask::nameToLayer("Moto"), pm = eng::LayerMask::nameToLayer("PlayerMoto");
    auto* col = ai.object->getComponent<MotoCollider>();
    auto* rider = ai.manager->playerCtrl;
    // A crash means 2 s down and then 3 s of blinking, so 1 s falls while the rider is down and
    // 2.7 s about 0.7 s into the blinking, when the body is hidden.
    struct Case { float downFor; const char* when; };
    // Restarted while the rider lies on the road, and while the bike blinks after its return.
    for (Case c : {Case{1.f, "down"}, Case{2.7f, "blinking"}}) {
        // Riding first takes the bike away from the grid, so the later distance check shows that
        // reset brought it back.
        seconds(3.f);
        col->crash();
        seconds(c.downFor);
        // Capture starts after the wait, so a return logged before the restart, as in the blinking
        // case, is not counted.
        eng::LogCapture log;
        ai.manager->reset();
        EXPECT_FALSE(ai.ctrl->isCrash) << c.when;
        EXPECT_TRUE(ai.ctrl->enabled()) << c.when;
        EXPECT_TRUE(ai.ai->enabled()) << c.when;
        EXPECT_TRUE(ai.ai->notBrake) << c.when << ": a new start grace";
        EXPECT_FALSE(rider->isRagDoll()) << c.when;
        EXPECT_EQ(rider->transform().parent(), &ai.object->transform()) << c.when;
        EXPECT_TRUE(ai.manager->bodyVisible()) << c.when;
        EXPECT_FALSE(eng::Physics::getIgnoreLayerCollision(moto, pm)) << c.when;
        // Nothing scheduled by the crash fires later: no return to the track, no blinking.
        host.running = false;
        for (int i = 0; i < 400; ++i) {
            steps(1);
            ASSERT_TRUE(ai.manager->bodyVisible()) << c.when << " step " << i;
        }
        EXPECT_FALSE(log.contains("renew ...")) << c.when;
        EXPECT_LT(glm::length(ai.object->transform().position() - start), 0.5f) << c.when << ": still on the grid";
        EXPECT_FALSE(eng::Physics::getIgnoreLayerCollision(moto, pm)) << c.when;
        host.running = true;
        // The reset began a new start grace, so braking is allowed again before the next case.
        ai.ai->setCanBrake();
    }
}
