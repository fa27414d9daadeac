// Ranking with the tie refinement, the knock-out eliminations (one per interval, none on a tie),
// the computer riders' colours and bike models, the time-trial clock and the forced win.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "game/gamedata/GameEnums.h"
#include "game/gamedata/GlobalData.h"
#include "game/race/GameController.h"
#include "game/race/SceneLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {
using Progress = std::array<float, GameController::SLOT_COUNT>;
using Ranks = std::array<int, GameController::SLOT_COUNT>;

// Takes the progress by value so a case's own numbers stay intact whatever the ranking does to its
// argument. The flag array is all false, so every slot competes, and the lambda hands back the
// case's fixed fraction where a race would measure one.
Ranks rankOf(Progress p, const Progress& fractions) {
    std::array<bool, 6> has{};
    Ranks r{};
    GameController::rankFromProgress(p, has, [&](int s) { return fractions[static_cast<size_t>(s)]; }, r);
    return r;
}

// A rank is one more than the number of slots with strictly greater refined progress. In the
// second case 5 becomes 5.2 and 5.7, so slot 1 leads. In the last, 4.5 twice gives 1 and 1, and
// the next pair starts at 3 because two slots are ahead of it.
TEST(Ranking, TiesAreOrderedByProgressTowardsTheNextWaypoint) {
    struct Case {
        const char* what;
        Progress passed, fraction;
        Ranks expected;
    } cases[] = {
        {"no ties: whole counts decide", {10, 9, 8, 7, 6, 5}, {0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f}, {1, 2, 3, 4, 5, 6}},
        {"two tied: the one nearer its next waypoint ahead", {5, 5, 3, 2, 1, 0}, {0.2f, 0.7f, 0, 0, 0, 0}, {2, 1, 3, 4, 5, 6}},
        // Slots 0 and 1 are refined against each other (5.3, 5.6); slot 2 then no longer matches
        // either and keeps its whole 5.
        {"three tied: the third keeps its whole count", {5, 5, 5, 1, 1, 0}, {0.3f, 0.6f, 0.9f, 0.5f, 0.5f, 0}, {2, 1, 3, 4, 4, 6}},
        {"equal values share the better rank", {4, 4, 2, 2, 0, 0}, {0.5f, 0.5f, 0.1f, 0.1f, 0, 0}, {1, 1, 3, 3, 5, 5}},
    };
    // EXPECT lets the remaining cases run after a mismatch, and the case's text tells which one
    // failed.
    for (const Case& c : cases) EXPECT_EQ(rankOf(c.passed, c.fraction), c.expected) << c.what;
}

// Drives the knock-out, time-trial and forced-win rules by calling the controller directly with
// hand-written ranks and time steps, so no frame has to run. GlobalData and SceneLoader hold
// static state that outlives a test, so SetUp writes the values again each time.
class RaceControllerTest : public ::testing::Test {
protected:
    eng::Engine e{{std::make_shared<eng::ManualClock>(1.0 / 60), eng::PHYSICS_STEP}};
    GameController* gc = nullptr;
    std::array<eng::Object*, 6> bikes{};
    void SetUp() override {
        // A controller that is never started: the tests drive its rule directly.
        gc = e.createObject("GameController")->addComponent<GameController>();
        // Slot 5 is the player's, matching playerLoadID below; slots 0 to 4 are computer riders.
        for (int i = 0; i < 6; ++i) {
            bikes[static_cast<size_t>(i)] = e.createObject(i == 5 ? "playerMoto" : "AIMoto");
            gc->motoTransform[static_cast<size_t>(i)] = &bikes[static_cast<size_t>(i)]->transform();
            SceneLoader::aiInfo[static_cast<size_t>(i)].name = "rider" + std::to_string(i);
        }
        gc->playerLoadID = 5;
        gc->trackID = 0;
        GlobalData::currentPlayMethod = static_cast<int>(PlayMethod::KnockOut);
        GlobalData::gameState = static_cast<int>(GameState::Play);
        // Set by hand, as no countdown runs here.
        gc->startRace = true;
    }
};

// The rank to eliminate starts at 6 and drops by one with each elimination. A rider already out
// keeps a rank behind the others, so the target is always the last one still racing.
TEST_F(RaceControllerTest, KnockOutEliminatesTheLastEachIntervalUntilThePlayerWins) {
    gc->knockOutTime = gc->knockOutLeftTime = 10.f;
    gc->rank = {1, 2, 3, 4, 6, 5};
    gc->stepRule(9.5f);
    EXPECT_NEAR(gc->knockOutLeftTime, 0.5f, 1e-4f);
    EXPECT_FALSE(gc->hasKnockOut[4]);
    gc->stepRule(0.5f);
    EXPECT_TRUE(gc->hasKnockOut[4]) << "the 6th placed rider goes first";
    EXPECT_FALSE(bikes[4]->activeSelf());
    EXPECT_EQ(gc->nextKnockOutRank, 5);
    EXPECT_FALSE(gc->hasComplete);
    gc->rank = {1, 2, 3, 5, 6, 4};
    gc->stepRule(10.f);
    EXPECT_TRUE(gc->hasKnockOut[3]);
    gc->rank = {1, 4, 3, 5, 6, 2};
    gc->stepRule(10.f);
    EXPECT_TRUE(gc->hasKnockOut[1]);
    // The same ranks as before, but the target has moved from 4 to 3, so this time slot 2 goes.
    gc->rank = {1, 4, 3, 5, 6, 2};
    gc->stepRule(10.f);
    EXPECT_TRUE(gc->hasKnockOut[2]);
    EXPECT_EQ(gc->nextKnockOutRank, 2);
    EXPECT_TRUE(gc->hasComplete) << "four eliminations leave the player in the top two";
    EXPECT_FALSE(gc->hasKnockOut[0]);
    EXPECT_FALSE(gc->isFailed);
    EXPECT_EQ(GlobalData::gameState, static_cast<int>(GameState::Complete));
}

// Slot 4 is already out and the target is 5, which the tie at 4th leaves unheld. The target must
// stay at 5, or a later interval would skip a rank.
TEST_F(RaceControllerTest, KnockOutTieAtTheRankEliminatesNobody) {
    gc->hasKnockOut[4] = true;
    gc->nextKnockOutRank = 5;
    gc->rank = {1, 2, 3, 4, 6, 4};  // two riders share 4th, nobody holds 5th
    gc->stepRule(10.f);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(gc->hasKnockOut[static_cast<size_t>(i)]);
    EXPECT_FALSE(gc->hasKnockOut[5]);
    EXPECT_EQ(gc->nextKnockOutRank, 5);
    EXPECT_NEAR(gc->knockOutPassedTime, 0.f, 1e-5f) << "the next interval starts anyway";
}

// Losing the player ends the race at the first elimination, even with five riders left.
TEST_F(RaceControllerTest, KnockOutOfThePlayerFailsTheRace) {
    gc->rank = {1, 2, 3, 4, 5, 6};
    gc->stepRule(10.f);
    EXPECT_TRUE(gc->hasKnockOut[5]);
    EXPECT_TRUE(gc->isFailed);
    EXPECT_TRUE(gc->hasComplete);
    EXPECT_TRUE(bikes[5]->activeSelf()) << "the player's bike stays in the scene for the finish shot";
}

TEST_F(RaceControllerTest, TimeTrailClockRunsOutAndCheckpointsAddTime) {
    GlobalData::currentPlayMethod = static_cast<int>(PlayMethod::TimeTrail);
    GlobalData::laps = 1;
    gc->timeRewardInTimeTrail = 20.f;
    gc->trackID = 2;
    gc->prepareTimeTrail(false);  // keeps the computed reward; the extras are the editor ones
    // Assigned after prepareTimeTrail so that these extras are the ones in force: 20 + 12 = 32 for
    // the first index, 20 + 9 = 29 for the last.
    gc->timeExtraAddAtCount = {12.f, 9.f, 9.f, 9.f};
    EXPECT_FLOAT_EQ(gc->timeTrailBonus(0), 32.f);
    EXPECT_FLOAT_EQ(gc->timeTrailBonus(3), 29.f);
    gc->timeTrailTimeLeft = 5.f;
    gc->stepRule(3.f);
    EXPECT_FLOAT_EQ(gc->timeTrailTimeLeft, 2.f);
    gc->timeTrailTimeLeft += gc->timeTrailBonus(0);  // a checkpoint passed
    // 2 s left plus the 32 s bonus is 34, so 30 s leaves 4 and the race goes on; the next 10 s
    // step overshoots and is held at zero.
    gc->stepRule(30.f);
    EXPECT_FALSE(gc->hasComplete);
    gc->stepRule(10.f);
    EXPECT_FLOAT_EQ(gc->timeTrailTimeLeft, 0.f) << "the clock stops at zero";
    EXPECT_TRUE(gc->isFailed);
    EXPECT_TRUE(gc->hasComplete);
}

// The player in slot 5 goes from 3rd to 1st. Slots 0 and 2, ranked 1 and 2, become 2 and 3, while
// ranks 4 to 6 stay, so each rank is still held once.
TEST_F(RaceControllerTest, ForcedWinMovesTheRidersAheadBackOne) {
    gc->rank = {1, 4, 2, 5, 6, 3};
    gc->ForceQuickFinishWin();
    EXPECT_EQ(gc->rank, (Ranks{2, 4, 3, 5, 6, 1}));
}

// For player colour 3 the list starts and ends with 2, with the remaining colours between. Several
// seeds are tried because these rules must hold whatever the random order.
TEST(RaceSetup, ComputerRidersTakeTheOtherFourColoursTheNeighbourTwice) {
    for (int player = 0; player < GlobalData::motoColorNum; ++player)
        for (std::uint64_t seed : {1u, 7u, 42u}) {
            eng::Random::seed(seed);
            std::vector<int> c = GameController::makeAiColors(player);
            ASSERT_EQ(c.size(), 5u);
            EXPECT_EQ(c.front(), player < 1 ? player + 1 : player - 1);
            EXPECT_EQ(c.back(), c.front());
            std::set<int> distinct(c.begin(), c.end());
            EXPECT_EQ(distinct.size(), 4u);
            EXPECT_EQ(distinct.count(player), 0u);
        }
}

// The bike is (level - 1) / 4 in whole numbers, kept within 0 to 9: level 8 gives 7 / 4 = 1, level
// 37 gives 9, and level 99 would give 24 but stops at 9.
TEST(RaceSetup, CareerLevelsRaceStrongerBikesEveryFourLevels) {
    struct Case {
        int level, bike;
    } cases[] = {{1, 0}, {4, 0}, {5, 1}, {8, 1}, {9, 2}, {36, 8}, {37, 9}, {40, 9}, {0, 0}, {99, 9}};
    for (const Case& c : cases) EXPECT_EQ(GameController::generateAIid(c.level), c.bike) << "level " << c.level;
}

} // namespace
