// The achievements list: a reached tier is claimed one at a time, the list orders claimable
// entries first, and a finished ladder shows as complete.
#include "MenuTestFixture.h"

#include "engine/platform/ScriptedHost.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIProgressBar.h"
#include "game/frontend/UIAchievement.h"
#include "game/frontend/UIControlInMainMenu.h"
#include "game/frontend/UIPublic.h"
#include "game/gamedata/AchievementData.h"

class AchievementTest : public MenuFixture {
protected:
    UIAchievement* open() {
        MainMenuGameControl::setState(GameState::CareerUI);
        engine->runFrames(1);
        if (UIControlInMainMenu::instance) UIControlInMainMenu::instance->showAchievement();
        engine->runFrames(1);
        return UIAchievement::instance;
    }
    // Achievement j's position in the list (the entries are ordered by their names).
    static int position(UIAchievement* a, int j) { return std::stoi(a->item[static_cast<size_t>(j)]->name().substr(4)); }
    static const AchievementStruct& rec(int j) { return AchievementData::achievementItems[static_cast<size_t>(j)]; }
};

TEST_F(AchievementTest, ReachedTiersAreClaimedOneAtATime) {
    startNamedPlayer();
    // Far past three thresholds of the races ladder: three tiers reached, the first still to claim.
    const int j = AchievementData::COMPLETE_RACE;
    ASSERT_GE(rec(j).num, 3);
    GameData::setCompleteRaceNum(rec(j).achieveValue[2] + 5);
    GameData::setCanGetAchievementIndex(j, 2);
    GameData::setNextAchievementGetIndex(j, 0);
    UIAchievement* a = open();
    ASSERT_NE(a, nullptr);
    const std::string bt = "btGetBonus[" + std::to_string(j) + "]";
    int gold = GameData::currentGold;
    for (int tier = 0; tier < 3; ++tier) {
        SCOPED_TRACE(tier);
        EXPECT_TRUE(a->btGetBonus[j]->isEnabled());
        EXPECT_EQ(a->bonusValueTXT[j]->text(), std::to_string(rec(j).reward[static_cast<size_t>(tier)]));
        EXPECT_EQ(a->description[j]->text(), AchievementData::describe(j, tier));
        click("UIAchievement", bt);
        gold += rec(j).reward[static_cast<size_t>(tier)];
        EXPECT_EQ(GameData::currentGold, gold) << "one tier's gold per press";
        EXPECT_EQ(GameData::readNextAchievementGetIndex(j), tier + 1);
    }
    // The fourth tier is not reached: its button is off and pressing pays nothing.
    EXPECT_FALSE(a->btGetBonus[j]->isEnabled());
    a->getBonus(j);
    EXPECT_EQ(GameData::currentGold, gold);
    EXPECT_EQ(GameData::readNextAchievementGetIndex(j), 3);
    EXPECT_EQ(eng::KeyValueStore::shared().getInt("gold", -1), gold);
}

TEST_F(AchievementTest, ListOrdersClaimableThenInProgressThenComplete) {
    startNamedPlayer();
    const int claimable = AchievementData::UPGRADE_NUM, done = AchievementData::GAME_LENGTH;
    GameData::setUpgradeNum(rec(claimable).achieveValue[0]);
    GameData::setCanGetAchievementIndex(claimable, 0);
    GameData::setNextAchievementGetIndex(claimable, 0);
    GameData::setNextAchievementGetIndex(done, rec(done).num);
    UIAchievement* a = open();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(position(a, claimable), 0);
    EXPECT_EQ(position(a, done), 7);
    EXPECT_EQ(a->description[done]->text(), "Complete!");
    EXPECT_FALSE(a->btGetBonus[done]->object().activeSelf());
    EXPECT_FALSE(a->progressTXT[done]->object().activeSelf());
    EXPECT_FLOAT_EQ(a->progress[done]->value(), 1.f);
    // In progress: value over the next target, shown as "value/target".
    const int k = AchievementData::MOTO_NUM;
    EXPECT_EQ(a->progressTXT[k]->text(), std::to_string(GameData::hasMotoNum) + "/" + std::to_string(rec(k).achieveValue[0]));
    EXPECT_GT(position(a, k), 0);
    EXPECT_LT(position(a, k), 7);
    // The marker on the top bar shows while something waits to be collected.
    ASSERT_NE(UIPublic::instance, nullptr);
    ASSERT_NE(UIPublic::instance->achievementHint, nullptr);
    EXPECT_TRUE(UIPublic::instance->achievementHint->activeSelf());

    // Claiming the last reached tier moves the entry behind the claimable ones and clears the marker.
    click("UIAchievement", "btGetBonus[" + std::to_string(claimable) + "]");
    EXPECT_GT(position(a, claimable), 0);
    EXPECT_LT(position(a, claimable), 7);
    EXPECT_FALSE(UIPublic::instance->achievementHint->activeSelf());
}

TEST_F(AchievementTest, DailyBonusProgressCountsTheHostsClaims) {
    startNamedPlayer();
    UIAchievement* a = open();
    ASSERT_NE(a, nullptr);
    // No host: the bridge's count is -1, so no bonus has been claimed yet.
    EXPECT_EQ(a->currentData[AchievementData::DAILY_BONUS], 0);
    auto host = std::make_shared<eng::ScriptedHost>();
    host->answer("internalGetBonusAlreadyGetCount", eng::HostValue{std::int32_t{3}});
    Platform::currentActivity = host;
    a->readProgress();
    a->refreshUI();
    EXPECT_EQ(a->currentData[AchievementData::DAILY_BONUS], 3);
    EXPECT_EQ(a->progressTXT[AchievementData::DAILY_BONUS]->text(), "3/3") << "three days claimed: the first tier's three days";
}
