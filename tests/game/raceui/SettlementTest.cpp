// What a finished race settles into the store: reward by rank (also on a failed race), cups
// counted once per level, best rank, the unlock only from the top three and never past level 40,
// the top-3 table's insertions, and the play-time and race counters with their achievements.
#include "engine/storage/KeyValueStore.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/raceui/RaceSettlement.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

namespace {

// Settles made-up six-rider races against a key-value store on disk and checks the outcome in up
// to three places: the returned result, the static game data, and the stored file read back. One
// helper turns a level, a rule and the player's rank into a whole field of entrants, which the
// tests hand to the settlement, sometimes after bending a value. The game data is static and
// outlives a test, so the fixture opens an empty store and resets that data before each of its
// tests, then closes the store and deletes it. The formatting test at the end does without the
// fixture.
class SettlementTest : public ::testing::Test {
protected:
    // The fixture is constructed while its test is current, so the test's name is available here.
    // Name and process id together keep tests running in parallel processes out of each other's
    // store.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("veldrane_settle_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                                 std::to_string(::getpid()));
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // A fatal failure in SetUp skips the test body, so nothing is settled into a store that
        // did not open. The store has to be open before the game data is initialised below.
        ASSERT_TRUE(eng::KeyValueStore::shared().open(dir / "progress.db"));
        // A fresh process: the gold-cup reader falls back to the field's current value.
        GameData::goldCupNum = 0;
        GameData::init();
        GlobalData::isGoodDevice = true;
        // This flag is static and a settlement raises it, so without the reset one test's unlock
        // would still read as true in the next.
        GlobalData::unlockNextLevelSuccess = false;
    }
    void TearDown() override {
        // Closed first, so the database is no longer in use when its folder is deleted.
        eng::KeyValueStore::shared().close();
        std::filesystem::remove_all(dir);
    }

    // The player sits in slot 5 and the five AI riders share the remaining ranks in slot order.
    // With playerRank 2, AI0 is 1st and AI1 to AI4 are 3rd to 6th. playerRank must lie within 1 to
    // 6, or the ranks no longer form a full order.
    static SettlementInput race(int levelID, PlayMethod rule, int playerRank, bool failed = false, bool career = true) {
        SettlementInput in;
        in.career = career;
        in.level = LevelStruct{levelID, 2, 0, static_cast<int>(rule), rule == PlayMethod::Normal ? 3 : 0,
                               rule == PlayMethod::KnockOut ? 10 : 0, rule == PlayMethod::TimeTrail ? 2 : 0, 1000};
        in.rule = rule;
        in.failed = failed;
        in.playerSlot = 5;
        int next = 1;
        for (int i = 0; i < 6; ++i) {
            SettlementEntrant& e = in.entrants[static_cast<size_t>(i)];
            e.isPlayer = i == 5;
            e.name = e.isPlayer ? "Player" : "AI" + std::to_string(i);
            // Steps over the player's rank so that no two entrants share one.
            if (next == playerRank) ++next;
            e.rank = e.isPlayer ? playerRank : next++;
            // Times rise and distances fall with rank, so both measures agree with the finishing
            // order: 1st has 105 s and 2900 m, 2nd has 110 s and 2800 m. A test that needs a
            // contradiction overwrites a value afterwards.
            e.time = 100.f + 5.f * e.rank;
            e.distance = 3000.f - 100.f * e.rank;
        }
        in.secondsPlayed = 125;
        return in;
    }
    // Reads through a second store object opened on the same file, so a value held only in the
    // shared store's memory would not be seen. The default of -99 keeps a missing key from passing
    // as an expected 0.
    static int storedInt(const std::string& key) {
        eng::KeyValueStore reader;
        reader.open(eng::KeyValueStore::shared().file());
        return reader.getInt(key, -99);
    }
};

// The level's base reward is 1000 and second place earns 1200 of it. Money is compared with the
// balance read beforehand, so the starting amount does not matter.
TEST_F(SettlementTest, SecondPlaceOnANewLevelCountsSilverUnlocksAndPays) {
    int money = GameData::currentMoney;
    SettlementResult r = RaceSettlement::settle(race(5, PlayMethod::Normal, 2));
    EXPECT_EQ(r.cup, CupShown::Silver);
    EXPECT_TRUE(r.winParticle);
    EXPECT_EQ(GameData::silverCupNum, 1);
    EXPECT_EQ(GameData::readLevelRank(5), 2);
    EXPECT_TRUE(GameData::readIsLevelUnlock(6));
    EXPECT_TRUE(GlobalData::unlockNextLevelSuccess);
    EXPECT_EQ(r.reward, 1200);
    EXPECT_EQ(GameData::currentMoney, money + 1200);
    EXPECT_EQ(GameData::raceGetMoney, 1200);
    EXPECT_EQ(storedInt(GameData::SILVER_CUP_NUM), 1) << "settled and flushed";

    // The same level, 2nd again: silver shown, not counted again, nothing newly unlocked.
    GlobalData::unlockNextLevelSuccess = false;
    r = RaceSettlement::settle(race(5, PlayMethod::Normal, 2));
    EXPECT_EQ(r.cup, CupShown::Silver);
    EXPECT_EQ(GameData::silverCupNum, 1);
    EXPECT_FALSE(GlobalData::unlockNextLevelSuccess);
    EXPECT_FALSE(r.unlockedNext);
    // Then 1st: gold counts (never reached before), silver still once.
    r = RaceSettlement::settle(race(5, PlayMethod::Normal, 1));
    EXPECT_EQ(GameData::goldCupNum, 1);
    EXPECT_EQ(GameData::readLevelRank(5), 1);
}

// Failing means different things by rule: a time trial lost on the clock gets no cup even in 2nd,
// while a rider knocked out in 3rd keeps the bronze and the unlock. The rows use different levels
// because stored ranks and unlocks carry over from one row to the next.
TEST_F(SettlementTest, OutcomesDecideCupUnlockAndReward) {
    struct Case {
        const char* what;
        int level;
        PlayMethod rule;
        int rank;
        bool failed;
        CupShown cup;
        bool lose, unlock;
        int reward;
    } cases[] = {
        {"4th in a lap race: lose mark, nothing unlocked", 7, PlayMethod::Normal, 4, false, CupShown::None, true, false, 700},
        {"time trial lost on the clock while 2nd", 8, PlayMethod::TimeTrail, 2, true, CupShown::None, true, false, 1200},
        {"knocked out in 3rd: bronze, unlocks", 9, PlayMethod::KnockOut, 3, true, CupShown::Bronze, false, true, 1000},
        {"knocked out in 5th: lose mark", 10, PlayMethod::KnockOut, 5, true, CupShown::None, true, false, 500},
        {"level 40 won: nothing further to unlock", 40, PlayMethod::Normal, 1, false, CupShown::Gold, false, false, 1500},
        {"6th pays the smallest share", 11, PlayMethod::Normal, 6, false, CupShown::None, true, false, 300},
    };
    for (const Case& c : cases) {
        GlobalData::unlockNextLevelSuccess = false;
        int money = GameData::currentMoney;
        SettlementResult r = RaceSettlement::settle(race(c.level, c.rule, c.rank, c.failed));
        EXPECT_EQ(r.cup, c.cup) << c.what;
        EXPECT_EQ(r.loseMark, c.lose) << c.what;
        // Level 40 is left out here; that level 41 stays locked is checked after the loop.
        if (c.level < 40) { EXPECT_EQ(GameData::readIsLevelUnlock(c.level + 1), c.unlock) << c.what; }
        EXPECT_EQ(GlobalData::unlockNextLevelSuccess, c.unlock) << c.what;
        EXPECT_EQ(GameData::currentMoney - money, c.reward) << c.what << ": paid whatever the outcome";
        EXPECT_EQ(GameData::readLevelRank(c.level), c.rank) << c.what << ": best rank stored even on a failed race";
    }
    EXPECT_FALSE(GameData::readIsLevelUnlock(41));
    // Only the level 40 win and the 3rd-place knock-out add a cup, so one gold and one bronze
    // remain after all six rows.
    EXPECT_EQ(GameData::goldCupNum, 1);
    EXPECT_EQ(GameData::bronzeCupNum, 1);
}

TEST_F(SettlementTest, KnockOutBronzeShowsNoParticleAndQuickRacesTouchOnlyTheCounters) {
    SettlementResult r = RaceSettlement::settle(race(9, PlayMethod::KnockOut, 3, true));
    EXPECT_FALSE(r.winParticle);
    // Taken after the first settlement, which itself pays and counts a race, so the differences
    // below belong to the quick race alone.
    int money = GameData::currentMoney, silver = GameData::silverCupNum, races = GameData::completeRaceNum;
    r = RaceSettlement::settle(race(12, PlayMethod::Normal, 2, false, false));
    EXPECT_FALSE(r.rewardShown);
    EXPECT_EQ(r.cup, CupShown::None);
    EXPECT_EQ(r.rankText, "2nd");
    EXPECT_EQ(GameData::currentMoney, money);
    EXPECT_EQ(GameData::silverCupNum, silver);
    EXPECT_EQ(GameData::readLevelRank(12), GameData::LEVEL_RANK_NONE);
    EXPECT_FALSE(GameData::readIsLevelUnlock(13));
    EXPECT_EQ(GameData::completeRaceNum, races + 1);
    EXPECT_EQ(GameData::readLevelTopNameAndScore(12, 1).value_or(""), GameData::EMPTY_TOP_SCORE);
}

// An entry holds a kind letter, a name and a whole number. With 'd' the larger value ranks higher,
// with 't' the smaller one.
TEST_F(SettlementTest, TopThreeTableTakesEmptySlotsAndDisplacesDownwards) {
    // [A 500, empty, empty] + a winner at 400 m: the winner goes to slot 2, A stays first.
    GameData::setLevelTopNameAndScore(3, 1, "d,A,500");
    RaceSettlement::insertTop3(3, 'd', "W", 400.f);
    EXPECT_EQ(GameData::readLevelTopNameAndScore(3, 1).value(), "d,A,500");
    EXPECT_EQ(GameData::readLevelTopNameAndScore(3, 2).value(), "d,W,400");
    EXPECT_EQ(GameData::readLevelTopNameAndScore(3, 3).value(), GameData::EMPTY_TOP_SCORE);

    // [A 500, B 450, C 400] + 480: A, new, B; C drops out.
    GameData::setLevelTopNameAndScore(4, 1, "d,A,500");
    GameData::setLevelTopNameAndScore(4, 2, "d,B,450");
    GameData::setLevelTopNameAndScore(4, 3, "d,C,400");
    // The stored value is rounded to the nearest whole number: 480.4 becomes 480 here, and 110.6
    // becomes 111 in the time table below.
    RaceSettlement::insertTop3(4, 'd', "N", 480.4f);
    EXPECT_EQ(GameData::readLevelTopNameAndScore(4, 1).value(), "d,A,500");
    EXPECT_EQ(GameData::readLevelTopNameAndScore(4, 2).value(), "d,N,480");
    EXPECT_EQ(GameData::readLevelTopNameAndScore(4, 3).value(), "d,B,450");
    // A value that beats none and finds no free slot is not recorded; a tie does not displace.
    RaceSettlement::insertTop3(4, 'd', "Z", 450.f);
    EXPECT_EQ(GameData::readLevelTopNameAndScore(4, 3).value(), "d,B,450");

    // Times: smaller is better.
    GameData::setLevelTopNameAndScore(6, 1, "t,A,120");
    RaceSettlement::insertTop3(6, 't', "F", 110.6f);
    EXPECT_EQ(GameData::readLevelTopNameAndScore(6, 1).value(), "t,F,111");
    EXPECT_EQ(GameData::readLevelTopNameAndScore(6, 2).value(), "t,A,120");
}

// A lap race records times and a knock-out records distances. The winner's 100 + 5 gives 105 s,
// and 3000 - 100 gives 2900 m.
TEST_F(SettlementTest, CareerRaceRecordsItsTopThreeInRankOrder) {
    RaceSettlement::settle(race(2, PlayMethod::Normal, 1));
    EXPECT_EQ(GameData::readLevelTopNameAndScore(2, 1).value(), "t,Player,105");
    EXPECT_EQ(GameData::readLevelTopNameAndScore(2, 2).value(), "t,AI0,110");
    EXPECT_EQ(GameData::readLevelTopNameAndScore(2, 3).value(), "t,AI1,115");
    SettlementResult r = RaceSettlement::settle(race(20, PlayMethod::KnockOut, 1));
    EXPECT_EQ(r.top3Value[0], "2900");
    EXPECT_EQ(GameData::readLevelTopNameAndScore(20, 1).value(), "d,Player,2900");
}

TEST_F(SettlementTest, OrderRepairKeepsShownValuesConsistentWithRanks) {
    SettlementInput in = race(2, PlayMethod::TimeTrail, 1);
    // The 2nd-placed rider has 2800 m, so the winner's 1000 m contradicts the ranks. The check
    // fixes only the repaired gap of 66 between the two.
    in.entrants[5].distance = 1000.f;  // the winner on distance, though behind on the clock's run
    SettlementResult r = RaceSettlement::settle(in);
    EXPECT_FLOAT_EQ(r.top3Dis[0], r.top3Dis[1] + 66.f);
    in = race(3, PlayMethod::Normal, 1);
    in.entrants[0].time = 90.f;  // 2nd place with a smaller time than the winner
    r = RaceSettlement::settle(in);
    // The winner keeps 105 s and the runner-up's 90 s is replaced by 105 + 6 = 111 s, shown as
    // 00:01:51. That still lies below the 115 s of 3rd place.
    EXPECT_FLOAT_EQ(r.top3Time[1], r.top3Time[0] + 6.f);
    EXPECT_EQ(r.top3Value[1], "00:01:51");
}

TEST_F(SettlementTest, CountersRaiseTheirAchievementTiersAndStoreThem) {
    GameData::setGameLength(8);
    GameData::setCompleteRaceNum(2);
    // Only whole minutes count: 125 s adds 2 to the 8 already played. A quick race is enough,
    // since the play-time and race counters do not depend on career mode.
    RaceSettlement::settle(race(2, PlayMethod::Normal, 4, false, false));  // 125 s played: 2 whole minutes
    EXPECT_EQ(GameData::gameLength, 10);
    EXPECT_EQ(GameData::canGetAchievementIndex[2], 0);
    EXPECT_EQ(GameData::completeRaceNum, 3);
    EXPECT_EQ(GameData::canGetAchievementIndex[3], 0);
    // The counters and tiers are read back from the file as well, because the static fields alone
    // would not show that they were stored.
    EXPECT_EQ(storedInt(GameData::COMPLETE_RACE_NUM), 3);
    EXPECT_EQ(storedInt(GameData::CAN_GET_ACHIEVEMENT_INDEX[2]), 0);
    EXPECT_EQ(storedInt(GameData::CAN_GET_ACHIEVEMENT_INDEX[3]), 0);
    // Money earned in races: 9500 + the winner's 1500 crosses 9999.
    GameData::setRaceGetMoney(9500);
    RaceSettlement::settle(race(4, PlayMethod::Normal, 1));
    EXPECT_EQ(GameData::raceGetMoney, 11000);
    EXPECT_EQ(GameData::canGetAchievementIndex[4], 0);
    EXPECT_EQ(storedInt(GameData::CAN_GET_ACHIEVEMENT_INDEX[4]), 0);
}

// Fractions are cut off here, unlike in the top-three table: 3725.9 s is one hour, two minutes and
// five seconds, and 1234.8 shows as 1234m. Rewards scale with the level's base, so 1st place turns
// 40 into 60 just as it turns 1000 into 1500.
TEST(SettlementFormat, TimesAndDistances) {
    EXPECT_EQ(RaceSettlement::formatTime(0), "00:00:00");
    EXPECT_EQ(RaceSettlement::formatTime(3725.9f), "01:02:05");
    EXPECT_EQ(RaceSettlement::formatDistance(1234.8f), "1234m");
    EXPECT_EQ(RaceSettlement::rewardFor(1, 40), 60);
    EXPECT_EQ(RaceSettlement::rewardFor(4, 1000), 700);
}

} // namespace
