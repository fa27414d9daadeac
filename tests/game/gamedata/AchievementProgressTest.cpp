/*
 * Checks how reached achievement tiers become claimable, are paid out in gold and end up in the
 * store. The fixture loads the achievement table and the saved game into static state; the tests
 * then set a reached tier or a counter and read the outcome back from GameData and the store. Two
 * indices per achievement drive this: the highest tier reached, -1 for none, and the next tier to
 * claim.
 */
#include "game/gamedata/AchievementData.h"
#include "game/gamedata/GameData.h"

#include "TempStore.h"

#include <gtest/gtest.h>

class AchievementProgressTest : public TempStoreTest {
protected:
    void SetUp() override {
        TempStoreTest::SetUp();
        // A failed ASSERT_TRUE leaves SetUp, and gtest then skips the test body, so no test
        // indexes a table that did not load.
        ASSERT_TRUE(AchievementData::init());
        AchievementData::getAchievementData();
        GameData::init();
    }
};

TEST_F(AchievementProgressTest, ReachedTiersAreClaimedOneAfterAnother) {
    const int a = AchievementData::COMPLETE_RACE;
    const auto& item = AchievementData::achievementItems[a];
    // Reached index 2 covers tiers 0, 1 and 2. The next index moves 0, 1, 2, 3 with the claims,
    // and at 3 it has passed the reached tier.
    GameData::setCanGetAchievementIndex(a, 2);
    GameData::setGold(10);
    int expectedGold = 10;
    for (int n = 0; n <= 2; ++n) {
        ASSERT_TRUE(AchievementData::canClaim(a)) << n;
        EXPECT_TRUE(AchievementData::anyClaimable());
        EXPECT_TRUE(AchievementData::claim(a));
        expectedGold += item.reward[n];
        EXPECT_EQ(GameData::currentGold, expectedGold);
        EXPECT_EQ(store().getInt("nextachievementget3"), n + 1);
    }
    EXPECT_FALSE(AchievementData::canClaim(a));  // tier 3 is not reached yet
    EXPECT_FALSE(AchievementData::claim(a));
    EXPECT_EQ(GameData::currentGold, expectedGold);
    EXPECT_FALSE(AchievementData::anyClaimable());
    EXPECT_EQ(store().getInt("gold"), expectedGold);
}

TEST_F(AchievementProgressTest, ALadderIsCompleteOnceEveryTierIsClaimed) {
    const int a = AchievementData::MOTO_NUM;  // three tiers
    GameData::setCanGetAchievementIndex(a, 2);
    // claim answers false once no tier is left, which ends the loop with the next index equal to
    // the tier count.
    while (AchievementData::claim(a)) {}
    EXPECT_EQ(GameData::nextAchievementGetIndex[a], 3);
    EXPECT_TRUE(AchievementData::isComplete(a));
    EXPECT_FALSE(AchievementData::canClaim(a));
}

TEST_F(AchievementProgressTest, RulesWriteTheStoreExceptTheSpeedRule) {
    GameData::setCompleteRaceNum(20);
    AchievementData::applyCompleteRace();
    EXPECT_EQ(GameData::canGetAchievementIndex[AchievementData::COMPLETE_RACE], 2);
    EXPECT_EQ(store().getInt("cangetachievement3"), 2);

    GameData::setUpgradeNum(3);
    AchievementData::applyUpgradeNum();  // below the lowest threshold: unchanged
    EXPECT_EQ(GameData::canGetAchievementIndex[AchievementData::UPGRADE_NUM], -1);
    EXPECT_FALSE(store().hasKey("cangetachievement7"));

    AchievementData::applyDailyBonus(3);
    EXPECT_EQ(store().getInt("cangetachievement0"), 0);

    // 125 is enough for tier 0, but this rule changes the value in memory alone; the key appears
    // when saveAllData writes it.
    AchievementData::applyBestSpeed(125);
    EXPECT_EQ(GameData::canGetAchievementIndex[AchievementData::BEST_SPEED], 0);
    EXPECT_FALSE(store().hasKey("cangetachievement1"));
    GameData::saveAllData();
    EXPECT_EQ(store().getInt("cangetachievement1"), 0);
}

TEST_F(AchievementProgressTest, DescriptionShowsTheTiersThreshold) {
    const int a = AchievementData::COMPLETE_RACE;
    const auto& item = AchievementData::achievementItems[a];
    const std::string text = AchievementData::describe(a, 1);
    const size_t mark = item.content.find('(');
    EXPECT_EQ(text, item.content.substr(0, mark) + std::to_string(item.achieveValue[1]) + item.content.substr(mark + 1));
    // There is no tier 99, so the text comes back with its '(' still in place.
    EXPECT_EQ(AchievementData::describe(a, 99), item.content);
}
