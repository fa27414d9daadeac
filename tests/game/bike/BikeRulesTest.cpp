// Race rules the bike applies: the computer riders' speed cap, the hand-over of the controls,
// the time-trial checkpoints and the wrong-way crash.
#include "BikeFixture.h"

#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/bike/AIControl.h"
#include "game/bike/MotoCollider.h"
#include "game/bike/MotoManager.h"
#include "game/bike/MotorController.h"
#include "game/gamedata/GlobalData.h"

#include <map>

namespace {
// Progress by slot, difficulty and the time-trial clock, as the race controller would report.
class RulesHost : public TestRaceHost {
public:
    // Keyed by grid slot; 5 is the player's in these tests. A slot without an entry reads as 0.
    std::map<int, float> progress;
    int level = 1;
    float timeLeft = 30.f;
    // The -1 in hidden and shown means that the call has not come yet.
    int flagIndex = 0, flagCount = 4, hidden = -1, shown = -1;
    float hint = 0.f;
    float getAIPassePoint(int id) const override { return progress.count(id) ? progress.at(id) : 0.f; }
    int difficulty() const override { return level; }
    float timeTrailTimeLeft() const override { return timeLeft; }
    void setTimeTrailTimeLeft(float s) override { timeLeft = s; }
    float timeRewardInTimeTrail() const override { return 5.f; }
    // The first flag is worth 10 and the later ones 8, so a wrong index shows up in the sum.
    float timeExtraAddAt(int i) const override { return i == 0 ? 10.f : 8.f; }
    bool hasTimeFlagTrack() const override { return true; }
    int timeFlagCurrentIndex() const override { return flagIndex; }
    void setTimeFlagCurrentIndex(int i) override { flagIndex = i; }
    int timeFlagCount() const override { return flagCount; }
    void hideTimeFlag(int i) override { hidden = i; }
    void showTimeFlag(int i) override { shown = i; }
    void showAddTimeHint(float s) override { hint = s; }
};

class RulesTest : public BikeFixture {
protected:
    void SetUp() override {
        BikeFixture::SetUp();
        // Comes after the base set-up, so this host is the one in force when bikes are added.
        // Tests here must set their inputs on rules; the base's own host is no longer the current
        // one.
        BikeRaceHost::instance = &rules;
    }
    RulesHost rules;
};
} // namespace

TEST_F(RulesTest, CatchUpAndHoldBackFollowTheGapToThePlayer) {
    TestBike ai = addBike(0, true, 0);
    // With a top speed of 100 and a ratio of 0.1 the three possible caps are 90, 100 and 110. A
    // gap of -0.25 falls in no band, so the 77 set before must survive.
    ai.ctrl->motoMaxSpeed = 100.f;
    ai.ai->speedChange = true;
    ai.ai->speedChangeRatio = 0.1f;
    rules.level = 2;
    struct Case { float gap; float before; float after; };
    // Difficulty 2: lower from 1.5 ahead, top speed between -1 and -0.5, raise at -1 and below.
    for (Case c : {Case{-0.25f, 77.f, 77.f}, Case{-0.5f, 77.f, 100.f}, Case{1.5f, 100.f, 90.f}, Case{-1.0f, 90.f, 110.f}}) {
        // Only the difference between the two slots counts; the 10 keeps both values positive.
        rules.progress[0] = 10.f + c.gap;
        rules.progress[5] = 10.f;
        ai.ctrl->currentMaxSpeed = c.before;
        ai.ai->changeMaxSpeed();
        EXPECT_FLOAT_EQ(ai.ctrl->currentMaxSpeed, c.after) << c.gap;
    }
    rules.notePlayerWrongDirection(true);
    ai.ai->calculateSpeedCtrl();
    EXPECT_EQ(ai.ctrl->currentMaxSpeed, 20.f) << "the player rides the wrong way";
    rules.notePlayerWrongDirection(false);
    ai.ai->calculateSpeedCtrl();
    // The 110 is what the last case above left behind, so changing the order of the cases changes
    // this number.
    EXPECT_FLOAT_EQ(ai.ctrl->currentMaxSpeed, 110.f) << "the player turned back: the cap before it returns";
}

TEST_F(RulesTest, TheFieldCrawlsBehindAWrongWayPlayerAndACatchingRiderPassesItsTopSpeed) {
    // The player's bike stands facing back down the track; the host learns that from the bike.
    TestBike player = addBike(0, false, 5);
    place(player, TestLoop::startPosition(5), eng::math::euler(0, 180.f, 0));
    TestBike ai = addBike(5, true, 0);
    ai.ctrl->applyAttributes(100.f, 300.f, 500.f);
    ai.ai->setCanBrake();
    // Horizontal speed of the body in km/h. The controller's speed cannot be used, because it
    // reads the top speed at most even when the bike is faster.
    auto ground = [&] {
        const eng::Vec3 v = ai.ctrl->rigidBody()->velocity();
        return glm::length(eng::Vec2(v.x, v.z)) * 3.6f;
    };
    seconds(2.f);
    // The flag has to reach the host through the player's bike; without it the crawl below would
    // prove nothing.
    ASSERT_TRUE(rules.playerWrongDirection());
    float fastest = 0.f;
    for (int i = 0; i < 200; ++i) {
        steps(1);
        fastest = std::max(fastest, ground());
    }
    // The wrong-way cap is 20, and the 1 above it is tolerance for the step.
    EXPECT_LE(fastest, 21.f) << "held at the wrong-way cap";

    place(player, TestLoop::startPosition(5), TestLoop::startRotation());
    // One step lets the player's bike notice its new heading and report it.
    steps(1);
    ASSERT_FALSE(rules.playerWrongDirection());
    seconds(5.f);
    EXPECT_GT(ground(), 60.f) << "the field races again once the player turns back";

    // Far behind the player at difficulty 1 the cap is raised by a fifth and the bike goes past
    // its top speed; its measured speed still reads the top speed at most.
    ai.ai->speedChange = true;
    ai.ai->speedChangeRatio = 0.2f;
    // Slot 0 has no entry and reads 0, so the rider is 50 points behind. The cap becomes 100 * 1.2
    // = 120.
    rules.progress[5] = 50.f;
    fastest = 0.f;
    for (int i = 0; i < 1000; ++i) {
        steps(1);
        fastest = std::max(fastest, ground());
        ASSERT_LE(ai.ctrl->speed, 100.f);
    }
    EXPECT_FLOAT_EQ(ai.ctrl->currentMaxSpeed, 120.f);
    // Over the top speed of 100 by a clear margin, so the raised cap really reaches the wheels.
    EXPECT_GT(fastest, 105.f) << fastest;
    // The cap holds the speed at each step's start; the step itself may add one step's worth of
    // acceleration (under 50 km/h per second here).
    EXPECT_LE(fastest, 120.f + 50.f * eng::PHYSICS_STEP);
}

TEST_F(RulesTest, HandOverOfTheControls) {
    TestBike player = addBike(0, false, 5);
    TestBike ai = addBike(1, true, 0);
    // A computer-ridden bike that lost its rider reference rides one step with zero controls.
    ai.manager->motoAI = nullptr;
    ai.ai->steer = 0.5f;
    ai.ai->accel = 1.f;
    ai.manager->setMotoCtrlData();
    EXPECT_EQ(ai.ctrl->accel, 0.f);
    EXPECT_EQ(ai.ctrl->steer, 0.f);
    // The second call passes the rider's values on, so the first one must have found the rider
    // again while still giving out zeros.
    ai.manager->setMotoCtrlData();
    EXPECT_EQ(ai.ctrl->accel, 1.f);
    EXPECT_EQ(ai.ctrl->steer, 0.5f);
    EXPECT_FALSE(ai.ctrl->brake);
    ai.object->getComponent<MotoCollider>()->isInCollision = true;  // scraping a wall
    ai.manager->setMotoCtrlData();
    EXPECT_TRUE(ai.ctrl->brake);
    ai.object->getComponent<MotoCollider>()->isInCollision = false;

    // The brake button forces the brake in a forward gear only.
    GlobalData::isGravityControl = false;
    rules.speedValue = -0.6f;
    rules.reduceSpeed = true;
    rules.direction = -0.3f;
    // In a forward gear the button brakes. In gear 0 the same input drives the bike backwards, so
    // the brake must be off there while the throttle still passes through.
    player.ctrl->currentGear = 2;
    player.manager->setMotoCtrlData();
    EXPECT_TRUE(player.ctrl->brake);
    EXPECT_FLOAT_EQ(player.ctrl->accel, -0.6f);
    EXPECT_FLOAT_EQ(player.ctrl->steer, -0.3f);
    player.ctrl->currentGear = 0;
    player.manager->setMotoCtrlData();
    EXPECT_FALSE(player.ctrl->brake);
    EXPECT_FLOAT_EQ(player.ctrl->accel, -0.6f);
}

TEST_F(RulesTest, TimeTrialCheckpointsAddTimeAndMoveTheFlag) {
    TestBike player = addBike(0, false, 5);
    steps(1);
    GlobalData::currentPlayMethod = static_cast<int>(PlayMethod::TimeTrail);
    GlobalData::laps = 3;
    eng::Object* flag = engine->createObject("timeFlag");
    auto* trigger = flag->addComponent<eng::BoxCollider>();
    auto* col = player.object->getComponent<MotoCollider>();
    // The handler is called directly, so no ride to the flag is needed.
    col->onTriggerEnter(*trigger);
    EXPECT_FLOAT_EQ(rules.hint, 15.f) << "reward + the first extra";
    // 30 s left plus the 5 s reward and the 10 s extra make 45.
    EXPECT_FLOAT_EQ(rules.timeLeft, 45.f);
    EXPECT_EQ(rules.flagIndex, 1);
    EXPECT_EQ(rules.shown, 1);
    // On the last lap with the flag list ending after the next one, the flag is only hidden.
    player.ctrl->hasPassedLaps = 2;
    // Two of three laps are done, so this is the last one, and of 4 flags only index 3 comes after
    // this one.
    rules.flagIndex = 2;
    col->onTriggerEnter(*trigger);
    EXPECT_EQ(rules.hidden, 2);
    EXPECT_EQ(rules.flagIndex, 2);
    // The play method is global and would otherwise turn later tests into time trials.
    GlobalData::currentPlayMethod = static_cast<int>(PlayMethod::Normal);
}

TEST_F(RulesTest, RidingTheWrongWayIntoAComputerRiderCrashes) {
    TestBike player = addBike(0, false, 5);
    TestBike ai = addBike(1, true, 0);
    // With its rider off, the bike stays where it is put and serves as a target.
    ai.ai->setEnabled(false);
    place(ai, {50.f, 0.34f, -60.f}, TestLoop::startRotation());
    // Three metres further along the track and facing back, so the player rolls straight at the
    // other bike.
    place(player, {50.f, 0.34f, -57.f}, eng::math::euler(0, 180.f, 0));
    steps(2);
    // The wrong-way flag must be up before contact, or the crash could have another cause.
    ASSERT_TRUE(player.ctrl->isWrongDirection);
    rules.speedValue = 0.5f;  // rolling on towards it, far below the danger speed
    for (int i = 0; i < 300 && !player.ctrl->isCrash; ++i) steps(1);
    EXPECT_TRUE(player.ctrl->isCrash);
    EXPECT_FALSE(ai.ctrl->isCrash);
}

TEST_F(RulesTest, ARiderThatNeverGotGoingIsNeverPutBack) {
    TestBike ai = addBike(0, true, 0);
    ai.ai->setEnabled(true);
    for (int i = 0; i < 300; ++i) {
        // Cleared again before every step, so the rider never gets to pull away. The reset for
        // stuck riders must not mistake this for being stuck.
        ai.ai->targetAcccel = 0.f;
        steps(1);
    }
    EXPECT_EQ(ai.ai->resetCount(), 0);
    EXPECT_FALSE(ai.ai->startReset);
}

TEST_F(RulesTest, ThePlayersComputerRiderWaitsForTheFinish) {
    TestBike player = addBike(0, false, 5);
    EXPECT_FALSE(player.ai->enabled()) << "off while the player rides";
    player.ctrl->complete();
    EXPECT_TRUE(player.ai->enabled());
    EXPECT_TRUE(player.ctrl->isAI);
    // The player's throttle is closed, so the speed below can come only from the computer.
    rules.speedValue = 0.f;
    seconds(1.f);
    EXPECT_GT(player.ctrl->speed, 5.f) << "the computer rides the player's bike on";
    // A restart hands the bike back to the player.
    player.ctrl->reset();
    EXPECT_FALSE(player.ctrl->isAI);
    EXPECT_FALSE(player.ai->enabled());
}

namespace {
// Keeps the switch that the brake gates turn, so that the test can read it back, and lets the
// lesson be marked as passed.
class TutorialHost : public RulesHost {
public:
    bool detect = false, passedBrakeLesson = false;
    bool isDetectSpeed() const override { return detect; }
    void setDetectSpeed(bool on) override { detect = on; }
    bool hasPassedBrakeTutorial() const override { return passedBrakeLesson; }
};
} // namespace

TEST_F(BikeFixture, TheFirstCareerLevelEndsAtItsOwnLineAndTeachesBraking) {
    TutorialHost tutorial;
    BikeRaceHost::instance = &tutorial;
    // Selects the level whose extra finish line is under test; the handlers read it from this
    // global.
    GlobalData::currentLevel.levelID = 1;
    TestBike player = addBike(0, false, 5);
    TestBike ai = addBike(1, true, 0);
    steps(1);
    // The gates differ only in the name of the object that holds the collider, so the name decides
    // what the handler does.
    auto gate = [&](const char* name) {
        eng::Object* o = engine->createObject(name);
        return o->addComponent<eng::BoxCollider>();
    };
    auto* temp = gate("tempColliderTerminal");
    auto* half = gate("colliderHalf");
    auto* startBrake = gate("colliderStartBrake");
    auto* endBrake = gate("colliderEndBrake");
    auto* pc = player.object->getComponent<MotoCollider>();
    auto* ac = ai.object->getComponent<MotoCollider>();

    // The finish line is touched before and after the half-way gate, because only the second touch
    // may end the race.
    pc->onTriggerEnter(*temp);
    EXPECT_EQ(tutorial.stateComplete, 0) << "not armed before the half-way gate";
    pc->onTriggerEnter(*half);
    pc->onTriggerEnter(*temp);
    EXPECT_EQ(tutorial.stateComplete, 1);
    EXPECT_EQ(player.ctrl->hasPassedLaps, 0) << "that line counts no lap";
    // The computer rider passes the half-way gate itself before the line. Its finish shows on its
    // own controller.
    ac->onTriggerEnter(*half);
    ac->onTriggerEnter(*temp);
    EXPECT_TRUE(ai.ctrl->hasCompleteRace);

    pc->onTriggerEnter(*startBrake);
    EXPECT_TRUE(tutorial.detect);
    pc->onTriggerEnter(*endBrake);
    EXPECT_FALSE(tutorial.detect);
    tutorial.passedBrakeLesson = true;
    pc->onTriggerEnter(*startBrake);
    EXPECT_FALSE(tutorial.detect) << "the lesson is not repeated once passed";
    // Puts the global level back for the tests that follow.
    GlobalData::currentLevel.levelID = 0;
}
