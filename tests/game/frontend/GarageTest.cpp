// The garage: browsing, buying with and without enough money, timed upgrades on the wall clock
// (across a restart and a clock set back), finishing early with gold, paint owned for every bike,
// and starting the race.
#include "GarageFixture.h"

#include "engine/ui/UIProgressBar.h"

#include <cmath>
#include "game/frontend/Loading.h"

using namespace std::chrono_literals;
using GarageScreen = GarageFixture;

TEST_F(GarageScreen, NewPlayerHasBikeZeroAndBrowsingStopsAtTheEnds) {
    openGarage();
    UISelectMoto& g = garage();
    EXPECT_EQ(text(g.motoName), "YMH256");
    EXPECT_TRUE(shown(g.btStart));
    EXPECT_TRUE(enabled(g.btStart));
    EXPECT_FALSE(shown(g.btBuy));
    EXPECT_TRUE(shown(g.btUpgrade));
    EXPECT_EQ(text(g.motoUpgradeCostTXT), std::to_string(MotoData::getUpGradePrice(0, 2)));
    EXPECT_FALSE(shown(g.btPrevious));
    // Level 1 lights no level mark.
    for (eng::Object* mark : g.showLevelItem) EXPECT_FALSE(shown(mark));

    // Bike 1 is for sale only once bike 0 is fully upgraded.
    click("UISelectMoto", "btNext");
    EXPECT_EQ(GlobalData::currentPlayerMotoID, 1);
    EXPECT_EQ(text(g.motoName), "SJP08");
    EXPECT_TRUE(shown(g.btBuy));
    EXPECT_FALSE(enabled(g.btBuy));
    EXPECT_TRUE(shown(g.hintUpgradePrevious));
    EXPECT_FALSE(shown(g.btStart));
    EXPECT_TRUE(shown(g.unlockObj));
    EXPECT_EQ(text(g.motoBuyValue), "10000");
    // Re-enabling the garage (after a pop-up) keeps that rule.
    g.disableControl();
    g.enableControl();
    EXPECT_FALSE(enabled(g.btBuy));
    // Browsing onto a bike the player does not own leaves the ridden bike alone.
    EXPECT_EQ(storedInt(GameData::CURRENT_PLAYERMOTO), 0);
    // The next-level bars only show for an owned bike.
    EXPECT_FALSE(shown(&g.progressBarSpeedLevelUp->object()));

    for (int i = 0; i < 12; ++i) g.changeMoto(true);
    EXPECT_EQ(GlobalData::currentPlayerMotoID, 9);
    EXPECT_FALSE(shown(g.btNext));
    EXPECT_TRUE(shown(g.btPrevious));
    for (int i = 0; i < 12; ++i) g.changeMoto(false);
    EXPECT_EQ(GlobalData::currentPlayerMotoID, 0);
    EXPECT_FALSE(shown(g.btPrevious));
}

TEST_F(GarageScreen, TooLittleMoneyAsksAboutMoneyAndChangesNothing) {
    openGarage();
    GameData::setMotoLevel(0, 6);
    GameData::setMoney(9999);
    GameData::saveData();
    click("UISelectMoto", "btNext");
    ASSERT_TRUE(enabled(garage().btBuy));
    click("UISelectMoto", "btBuy");

    ASSERT_NE(UIPopWindow::instance, nullptr);
    EXPECT_TRUE(UIControlInMainMenu::instance->isShowPopWindow);
    EXPECT_TRUE(UIControlInMainMenu::instance->isShowMoneyNotEnoughPop);
    EXPECT_EQ(text(UIPopWindow::instance->description), "Money not enough,\nsure to buy?");
    EXPECT_FALSE(enabled(garage().btBuy));
    EXPECT_FALSE(enabled(garage().btNext));
    EXPECT_EQ(GameData::currentMoney, 9999);
    EXPECT_FALSE(GameData::isMotoBuy[1]);
    EXPECT_EQ(storedInt(GameData::MONEY), 9999);
    EXPECT_EQ(storedInt(GameData::IS_MOTO_BUY[1]), 0);
    EXPECT_EQ(storedInt(GameData::HAS_MOTO_NUM), 1);

    // "No" goes back to the garage with its buttons on again.
    click("UIPopWindow", "btNo");
    engine->runFrames(2);
    EXPECT_EQ(UIPopWindow::instance, nullptr);
    ASSERT_NE(UISelectMoto::instance, nullptr);
    EXPECT_EQ(state(), GameState::SelectMoto);
}

TEST_F(GarageScreen, BuyingPaysUnlocksAndCountsTowardsTheCollectorAchievement) {
    // Bikes owned before the purchase -> the achievement's tier after it.
    struct Case {
        int ownedBefore, tierBefore, tierAfter;
    };
    for (const Case c : {Case{1, -1, 0}, Case{2, 0, 0}, Case{4, 0, 1}, Case{9, 1, 2}}) {
        SCOPED_TRACE(c.ownedBefore);
        if (engine) restart();
        openGarage();
        GameData::setMotoLevel(0, 6);
        GameData::setIsMotoBuy(1, false);
        GameData::setMoney(10500);
        GameData::setHasMotoNum(c.ownedBefore);
        GameData::setCanGetAchievementIndex(5, c.tierBefore);
        GameData::saveData();
        garage().changeMoto(true);
        garage().buyMoto();
        EXPECT_EQ(GameData::currentMoney, 500);
        EXPECT_TRUE(GameData::isMotoBuy[1]);
        EXPECT_EQ(storedInt(GameData::HAS_MOTO_NUM), c.ownedBefore + 1);
        EXPECT_EQ(storedInt(GameData::CAN_GET_ACHIEVEMENT_INDEX[5]), c.tierAfter);
        // Buying is not choosing: the ridden bike stays bike 0 until the player rides off on this one.
        EXPECT_EQ(storedInt(GameData::CURRENT_PLAYERMOTO), 0);
        // While the lock opens nothing can be pressed.
        EXPECT_FALSE(enabled(garage().btNext));
        EXPECT_TRUE(garage().isBuyMoto);
        engine->runFrames(60 + 30 + 6);
        EXPECT_FALSE(garage().isBuyMoto);
        EXPECT_TRUE(enabled(garage().btNext));
        EXPECT_TRUE(shown(garage().btStart));
        EXPECT_FALSE(shown(garage().btBuy));
        EXPECT_FALSE(shown(garage().unlockObj));
        // The second bike opens the quick race, and the garage says so for a moment.
        EXPECT_TRUE(shown(garage().hintUnlockQuick));
        engine->runFrames(66);
        EXPECT_FALSE(shown(garage().hintUnlockQuick));
    }
}

TEST_F(GarageScreen, UpgradeRunsOnTheWallClockAcrossARestartAndAClockSetBack) {
    openGarage();
    const int price = MotoData::getUpGradePrice(0, 2);
    const int total = MotoData::getUpGradeTime(0, 2);
    ASSERT_GT(total, 90);
    click("UISelectMoto", "btUpgrade");
    EXPECT_EQ(GameData::currentMoney, 10000 - price);
    EXPECT_EQ(storedInt(GameData::IS_MOTO_UPGRADE[0]), 1);
    EXPECT_EQ(storedString(GameData::START_UPGRADE_TIME[0]), std::to_string(LocalClock::clockSeconds()));
    EXPECT_EQ(storedInt(GameData::UPGRADE_NUM), 1);
    EXPECT_FALSE(shown(garage().btUpgrade));
    EXPECT_TRUE(shown(garage().btFinish));
    EXPECT_EQ(text(garage().upgradeTime), UISelectMoto::formatTime(total));

    // The game is closed for a minute: the upgrade went on meanwhile.
    restart();
    setClock(60s);
    openGarage();
    EXPECT_EQ(text(garage().upgradeTime), UISelectMoto::formatTime(total - 60));
    EXPECT_EQ(garage().motoFinishUpCost, UISelectMoto::finishCost(total - 60));

    // The clock is set back an hour: the time left never grows past the whole upgrade, and the
    // upgrade counts on from the new time instead of waiting for the clock to catch up.
    setClock(-3600s);
    engine->runFrames(1);
    EXPECT_EQ(text(garage().upgradeTime), UISelectMoto::formatTime(total));
    EXPECT_EQ(storedString(GameData::START_UPGRADE_TIME[0]), std::to_string(LocalClock::clockSeconds()));
    setClock(-3600s + std::chrono::seconds(total - 10));
    engine->runFrames(1);
    EXPECT_EQ(text(garage().upgradeTime), "00:00:10");
    EXPECT_EQ(GameData::motoLevel[0], 1);

    // At zero it completes by itself.
    setClock(-3600s + std::chrono::seconds(total));
    engine->runFrames(1);
    EXPECT_EQ(storedInt(GameData::MOTO_LEVEL[0]), 2);
    EXPECT_EQ(storedInt(GameData::IS_MOTO_UPGRADE[0]), 0);
    EXPECT_TRUE(shown(garage().btUpgrade));
    EXPECT_EQ(text(garage().motoUpgradeCostTXT), std::to_string(MotoData::getUpGradePrice(0, 3)));
    EXPECT_TRUE(shown(garage().showLevelItem[0]));
    EXPECT_FALSE(shown(garage().showLevelItem[1]));
}

TEST_F(GarageScreen, TimerTextAndFinishPrice) {
    struct Case {
        std::int64_t seconds;
        const char* text;
        int gold;
    };
    for (const Case c : {Case{0, "00:00:00", 0}, Case{1, "00:00:01", 1}, Case{20, "00:00:20", 1}, Case{25, "00:00:25", 2},
                         Case{3 * 3600, "03:00:00", 540}, Case{100 * 3600 + 61, "100:01:01", 18004}}) {
        EXPECT_EQ(UISelectMoto::formatTime(c.seconds), c.text);
        EXPECT_EQ(UISelectMoto::finishCost(c.seconds), c.gold) << c.seconds;
    }
}

TEST_F(GarageScreen, FinishingEarlyCostsOneGoldPerStartedTwentySeconds) {
    struct Case {
        int secondsLeft, gold, cost;
        bool enough;
    };
    for (const Case c : {Case{25, 2, 2, true}, Case{20, 1, 1, true}, Case{25, 1, 2, false}}) {
        SCOPED_TRACE(c.secondsLeft);
        if (engine) restart();
        openGarage();
        const int total = MotoData::getUpGradeTime(0, 2);
        GameData::setMotoLevel(0, 1);
        GameData::startMotoUpgrade(0, LocalClock::clockSeconds() - (total - c.secondsLeft));
        GameData::setGold(c.gold);
        GameData::saveData();
        UIControlInMainMenu::instance->isShowPopWindow = false;
        garage().show();
        EXPECT_EQ(garage().motoFinishUpCost, c.cost);
        EXPECT_EQ(text(garage().finishCostTXT), std::to_string(c.cost));
        click("UISelectMoto", "btFinish");
        if (c.enough) {
            EXPECT_EQ(storedInt(GameData::GOLD), c.gold - c.cost);
            EXPECT_EQ(storedInt(GameData::MOTO_LEVEL[0]), 2);
            EXPECT_EQ(storedInt(GameData::IS_MOTO_UPGRADE[0]), 0);
            EXPECT_EQ(UIPopWindow::instance, nullptr);
        } else {
            EXPECT_TRUE(UIControlInMainMenu::instance->isShowGoldNotEnoughPop);
            EXPECT_NE(UIPopWindow::instance, nullptr);
            EXPECT_EQ(storedInt(GameData::GOLD), c.gold);
            EXPECT_EQ(storedInt(GameData::MOTO_LEVEL[0]), 1);
            EXPECT_EQ(storedInt(GameData::IS_MOTO_UPGRADE[0]), 1);
        }
    }
}

TEST_F(GarageScreen, UpgradesCountTowardsTheTuningAchievementAndLevelSixIsTheEnd) {
    // Upgrades started before -> the achievement's tier after one more.
    struct Case {
        int before, tierAfter;
    };
    openGarage();
    for (const Case c : {Case{0, -1}, Case{4, 0}, Case{5, 0}, Case{9, 1}, Case{19, 2}, Case{39, 3}, Case{49, 4}}) {
        GameData::setMotoLevel(0, 1);
        GameData::setIsMotoUpgrade(0, false);
        GameData::setMoney(100000);
        GameData::setUpgradeNum(c.before);
        GameData::setCanGetAchievementIndex(7, -1);
        garage().refreshUI();
        garage().upgrade();
        EXPECT_EQ(storedInt(GameData::UPGRADE_NUM), c.before + 1);
        EXPECT_EQ(storedInt(GameData::CAN_GET_ACHIEVEMENT_INDEX[7]), c.tierAfter) << c.before;
    }
    // A fully upgraded bike offers no upgrade and a press changes nothing.
    GameData::setIsMotoUpgrade(0, false);
    GameData::setMotoLevel(0, 6);
    GameData::setMoney(100000);
    garage().refreshUI();
    EXPECT_FALSE(shown(garage().btUpgrade));
    EXPECT_FALSE(shown(garage().btFinish));
    garage().upgrade();
    EXPECT_EQ(GameData::currentMoney, 100000);
    EXPECT_FALSE(GameData::isMotoUpgrade[0]);
    for (eng::Object* mark : garage().showLevelItem) EXPECT_TRUE(shown(mark));

    // A damaged store with a level past 6 and an upgrade still marked running: shown as fully
    // upgraded, and the stray upgrade is closed at level 6 instead of climbing further.
    GameData::motoLevel[0] = 9;
    GameData::setIsMotoUpgrade(0, true);
    garage().refreshUI();
    garage().refreshMotoAttribute();
    engine->runFrames(1);
    EXPECT_FALSE(shown(garage().btUpgrade));
    EXPECT_EQ(storedInt(GameData::MOTO_LEVEL[0]), 6);
    EXPECT_EQ(storedInt(GameData::IS_MOTO_UPGRADE[0]), 0);
    EXPECT_EQ(text(garage().speedValue), std::to_string(static_cast<int>(std::lround(MotoData::getCurrentMotoValue(0, 0, 6) * 1.5f))) + "km/h");
}

TEST_F(GarageScreen, PaintBoughtOnceIsOwnedForEveryBike) {
    openGarage();
    GameData::setGold(30);
    GameData::setMotoLevel(0, 6);
    GameData::setIsMotoBuy(1, true);
    GameData::saveData();
    garage().show();

    // A colour not owned shows on the bike but cannot be raced and is not stored.
    click("UISelectMoto", "btColor[2]");
    EXPECT_EQ(GlobalData::currentColorIndex, 2);
    EXPECT_FALSE(enabled(garage().btStart));
    EXPECT_TRUE(shown(garage().btBuyColor));
    EXPECT_EQ(storedInt(GameData::MOTO_COLOR_INDEX[0]), 0);
    // Leaving and coming back shows the stored colour again.
    MainMenuGameControl::setState(GameState::CareerUI);
    engine->runFrames(2);
    openGarage();
    EXPECT_EQ(GlobalData::currentColorIndex, 0);

    click("UISelectMoto", "btColor[2]");
    click("UISelectMoto", "btBuyColor");
    EXPECT_EQ(storedInt(GameData::GOLD), 1);
    EXPECT_EQ(storedInt(GameData::IS_MOTO_COLOR_BUY[2]), 1);
    EXPECT_EQ(storedInt(GameData::MOTO_COLOR_INDEX[0]), 2);
    EXPECT_EQ(storedInt(GameData::BUY_MOTO_COLOR_NUM), 1);
    EXPECT_EQ(storedInt(GameData::CAN_GET_ACHIEVEMENT_INDEX[6]), 0);
    EXPECT_TRUE(enabled(garage().btStart));
    EXPECT_FALSE(shown(garage().btBuyColor));

    // The other bike has it too: choosing it costs nothing and is stored at once.
    click("UISelectMoto", "btNext");
    EXPECT_EQ(GlobalData::currentPlayerMotoID, 1);
    click("UISelectMoto", "btColor[2]");
    EXPECT_FALSE(shown(garage().btBuyColor));
    EXPECT_TRUE(enabled(garage().btStart));
    EXPECT_EQ(storedInt(GameData::MOTO_COLOR_INDEX[1]), 2);
    EXPECT_EQ(storedInt(GameData::GOLD), 1);

    // With one gold left the next colour is a missing-gold question.
    click("UISelectMoto", "btColor[3]");
    click("UISelectMoto", "btBuyColor");
    EXPECT_TRUE(UIControlInMainMenu::instance->isShowGoldNotEnoughPop);
    EXPECT_EQ(storedInt(GameData::IS_MOTO_COLOR_BUY[3]), 0);
    EXPECT_EQ(storedInt(GameData::GOLD), 1);

    // And it is all still there after a restart.
    restart();
    EXPECT_TRUE(GameData::isMotoColorBuy[2]);
    EXPECT_EQ(GameData::motoColorIndex[0], 2);
    EXPECT_EQ(GameData::motoColorIndex[1], 2);
}

TEST_F(GarageScreen, StartRidesTheShownBikeInAnOwnedColourOnly) {
    openGarage();
    GameData::setMotoLevel(0, 6);
    GameData::setIsMotoBuy(1, true);
    garage().show();
    click("UISelectMoto", "btNext");
    garage().changeColor(4);
    garage().startGame();
    engine->runFrames(1);
    EXPECT_NE(UISelectMoto::instance, nullptr);

    garage().changeColor(0);
    Loading::nextLevelName.clear();
    click("UISelectMoto", "btStart");
    EXPECT_EQ(Loading::nextLevelName, "Racing");
    EXPECT_EQ(GlobalData::currentPlayerMotoID, 1);
    EXPECT_EQ(GlobalData::currentColorIndex, 0);
    EXPECT_EQ(storedInt(GameData::CURRENT_PLAYERMOTO), 1);
    // The menu keeps its state for the way back from the race.
    EXPECT_EQ(state(), GameState::SelectMoto);
}
