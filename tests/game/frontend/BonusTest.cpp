// The daily-bonus calendar: what the dialog shows for the host's two numbers, what a claim pays,
// and that one day pays once.
#include "MenuTestFixture.h"

#include "engine/platform/ScriptedHost.h"
#include "engine/ui/UILabel.h"
#include "game/frontend/UIControlInMainMenu.h"
#include "game/frontend/UIDailyBonus.h"
#include "game/gamedata/AchievementData.h"

using eng::HostValue;

class BonusTest : public MenuFixture {
protected:
    // Installs a scripted host with fixed answers as the current activity, replacing any earlier
    // one. The day is a zero-based index into the calendar, with -1 for nothing to claim today,
    // while count is the total number of claims. The returned pointer lets a test change an answer
    // or count the calls made.
    std::shared_ptr<eng::ScriptedHost> bindCalendar(int day, int count) {
        auto host = std::make_shared<eng::ScriptedHost>();
        host->answer("internalCanShowBonus", HostValue{true});
        host->answer("internalGetDailyBonusDay", HostValue{std::int32_t{day}});
        host->answer("internalGetBonusAlreadyGetCount", HostValue{std::int32_t{count}});
        Platform::currentActivity = host;
        return host;
    }
    // The dialog gets one frame to appear before its instance is read; callers check the result
    // for null.
    UIDailyBonus* open() {
        MainMenuGameControl::showDailyBonus();
        engine->runFrames(1);
        return UIDailyBonus::instance;
    }
    static std::string dayLabel(UIDailyBonus* b, int i) { return b->daysIcon[static_cast<size_t>(i)]->text(); }
    // The day's text and its collected mark are separate objects, and the tests expect exactly one
    // of the two to show.
    static bool labelShown(UIDailyBonus* b, int i) { return b->daysIcon[static_cast<size_t>(i)]->object().activeSelf(); }
    static bool marked(UIDailyBonus* b, int i) { return b->getIcon[static_cast<size_t>(i)]->activeSelf(); }
    static bool claimable(UIDailyBonus* b, int i) { return b->btGet[static_cast<size_t>(i)]->isEnabled(); }
};

TEST_F(BonusTest, HostDayTwoOffersOnlyTheThirdDayAndPaysItsMoney) {
    startNamedPlayer();
    auto host = bindCalendar(2, 2);
    UIDailyBonus* b = open();
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < UIDailyBonus::DAY_COUNT; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(claimable(b, i), i == 2);
        EXPECT_EQ(marked(b, i), i < 2);
        EXPECT_EQ(labelShown(b, i), i >= 2);
        // Labels count from one while indexes count from zero, so index 3 reads "day4" and the
        // offered index 2 reads "claim".
        if (i >= 2) { EXPECT_EQ(dayLabel(b, i), i == 2 ? "claim" : "day" + std::to_string(i + 1)); }
    }
    EXPECT_EQ(b->bonusValueTXT[2]->text(), "x3000");
    const int money = GameData::currentMoney, gold = GameData::currentGold;
    // This answer is worked out at each query, so it turns from 2 to -1 as soon as the claim has
    // been reported.
    host->answer("internalGetDailyBonusDay", [&](const eng::HostArgs&) {
        // Once told of the claim, the host has nothing more to give today.
        return HostValue{std::int32_t{host->count("internalSetDailyBonusDay") ? -1 : 2}};
    });
    click("UIDailyBonus", "btGet[2]");
    EXPECT_EQ(GameData::currentMoney, money + 3000);
    EXPECT_EQ(GameData::currentGold, gold);
    EXPECT_EQ(host->count("internalSetDailyBonusDay"), 1);
    EXPECT_TRUE(GameData::readHasGetDailyBonus());
    // Nothing more today: the host now counts three claims, so days 1-3 show as collected.
    host->answer("internalGetBonusAlreadyGetCount", HostValue{std::int32_t{3}});
    // The dialog is already open, so it has to be refreshed to show the host's new count.
    b->refreshBt();
    for (int i = 0; i < UIDailyBonus::DAY_COUNT; ++i) {
        EXPECT_FALSE(claimable(b, i)) << i;
        EXPECT_EQ(marked(b, i), i <= 2) << i;
    }
}

TEST_F(BonusTest, AfterTheDaysClaimTheWeekShowsTheClaimsTheHostCounted) {
    startNamedPlayer();
    struct Case {
        // lastMarked is the highest zero-based index with a mark, or -1 for none. For a positive
        // count it is (count - 1) % 7: 6 gives 5, 7 gives 6, and 8 wraps round to 0.
        int count, lastMarked;
    };
    // One claim marks day 1 only; a full week marks all seven; the eighth starts a new week.
    for (const Case c : {Case{-1, -1}, Case{0, -1}, Case{1, 0}, Case{6, 5}, Case{7, 6}, Case{8, 0}}) {
        SCOPED_TRACE(c.count);
        bindCalendar(-1, c.count);
        // Only the first case opens the dialog; later ones reuse it, and refreshBt() makes it read
        // the host just bound.
        UIDailyBonus* b = UIDailyBonus::instance ? UIDailyBonus::instance : open();
        ASSERT_NE(b, nullptr);
        b->refreshBt();
        for (int i = 0; i < UIDailyBonus::DAY_COUNT; ++i) {
            EXPECT_FALSE(claimable(b, i)) << i;
            EXPECT_EQ(marked(b, i), i <= c.lastMarked) << i;
            EXPECT_EQ(labelShown(b, i), i > c.lastMarked) << i;
        }
    }
}

TEST_F(BonusTest, GoldAndMoneyDaysPayTheirAmount) {
    struct Case {
        int day;
        // These are the increases expected from one claim; a day pays one currency and must leave
        // the other unchanged. Index 2 is covered by the test of the third day.
        int gold, money;
    };
    for (const Case c : {Case{0, 5, 0}, Case{1, 10, 0}, Case{3, 15, 0}, Case{4, 0, 4000}, Case{5, 0, 5000}, Case{6, 30, 0}}) {
        SCOPED_TRACE(c.day);
        // The fixture is set up and torn down by hand for each case, so one claim cannot block the
        // next. This comes on top of the framework's own calls, so both must bear being repeated.
        SetUp();
        startNamedPlayer();
        bindCalendar(c.day, c.day);
        ASSERT_NE(open(), nullptr);
        // Balances are read after the dialog opens and before the click, so the differences hold
        // the claim alone.
        const int money = GameData::currentMoney, gold = GameData::currentGold;
        click("UIDailyBonus", "btGet[" + std::to_string(c.day) + "]");
        EXPECT_EQ(GameData::currentGold - gold, c.gold);
        EXPECT_EQ(GameData::currentMoney - money, c.money);
        TearDown();
    }
}

TEST_F(BonusTest, OneDayPaysOnceEvenWhenTheHostKeepsOfferingIt) {
    // No host on the desktop test: the bridge's default offers day 0 for ever.
    startNamedPlayer();
    UIDailyBonus* b = open();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(claimable(b, 0));
    const int gold = GameData::currentGold;
    click("UIDailyBonus", "btGet[0]");
    EXPECT_EQ(GameData::currentGold, gold + 5);
    EXPECT_FALSE(claimable(b, 0));
    // With no host counting claims, the mark has to come from the game's own record of today's
    // claim.
    EXPECT_TRUE(marked(b, 0));
    // Pressing again, closing and reopening, and a restart on the same day pay nothing more.
    b->getBonus();
    click("UIDailyBonus", "btClose");
    engine->runFrames(1);
    EXPECT_EQ(UIDailyBonus::instance, nullptr);
    // The input system goes before the engine it was built on, and then the menu starts again as a
    // new process would. The old dialog pointer is dead from here, hence the second open().
    input.reset();
    engine.reset();
    freshProcess();
    startMenu();
    b = open();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(claimable(b, 0));
    // A direct call gets past the disabled button and shows that getBonus() itself refuses a
    // second payment.
    b->getBonus();
    EXPECT_EQ(GameData::currentGold, gold + 5);
    // The default of -1 makes a missing key fail the check instead of passing for a balance.
    EXPECT_EQ(eng::KeyValueStore::shared().getInt("gold", -1), gold + 5) << "the claim reached the store";

    // The next day the menu's day change opens the day again.
    input.reset();
    engine.reset();
    // The clock moves on before the restart, so the starting menu already sees the new day.
    LocalClock::setNowOverride(noon(2025, 3, 11));
    freshProcess();
    startMenu();
    b = open();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(claimable(b, 0));
    click("UIDailyBonus", "btGet[0]");
    // Two paid claims of 5 gold each, counted from the balance before the first.
    EXPECT_EQ(GameData::currentGold, gold + 10);
}

TEST_F(BonusTest, ClaimRaisesTheBonusAchievementOneTierFromTheHostsEarlierCount) {
    struct Case {
        // Tiers are zero-based, with -1 for none reached. The claim adds one to countBefore, so 2
        // becomes 3 and reaches tier 0, 6 becomes 7 for tier 1 and 14 becomes 15 for tier 2.
        // Counts of 1 and 5 cross no threshold and leave the tier as it was.
        int countBefore, tierBefore, tierAfter;
    };
    for (const Case c : {Case{1, -1, -1}, Case{2, -1, 0}, Case{6, 0, 1}, Case{14, 1, 2}, Case{5, 0, 0}}) {
        SCOPED_TRACE(c.countBefore);
        SetUp();
        startNamedPlayer();
        // The earlier tier is stored before the claim, which has to raise it or leave it alone.
        GameData::setCanGetAchievementIndex(AchievementData::DAILY_BONUS, c.tierBefore);
        bindCalendar(0, c.countBefore);
        ASSERT_NE(open(), nullptr);
        click("UIDailyBonus", "btGet[0]");
        EXPECT_EQ(GameData::readCanGetAchievementIndex(AchievementData::DAILY_BONUS), c.tierAfter);
        TearDown();
    }
}

TEST_F(BonusTest, ADayOutsideTheCalendarOffersNothing) {
    startNamedPlayer();
    // Valid days run from 0 to 6, so 9 matches no button.
    bindCalendar(9, 0);
    UIDailyBonus* b = open();
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < UIDailyBonus::DAY_COUNT; ++i) EXPECT_FALSE(claimable(b, i)) << i;
    const int gold = GameData::currentGold, money = GameData::currentMoney;
    // With every button off, the claim is called directly to show that it pays nothing either.
    b->getBonus();
    EXPECT_EQ(GameData::currentGold, gold);
    EXPECT_EQ(GameData::currentMoney, money);
}
