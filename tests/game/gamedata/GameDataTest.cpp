/*
 * Checks the saved game: defaults on a first run, key names, range limits, recovery from damaged
 * values, the choice between host wallet and local keys, upgrade timing and the local clock.
 * GameData holds the live values in static members; its set functions update those and the open
 * store, and saveData or saveAllData brings the store to the file. Tests therefore look at three
 * places: the member, the store, and the file through a second store opened on it. Values written
 * straight into the store stand for an earlier save and take effect once init or a read function
 * runs.
 */
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/gamedata/HostWallet.h"
#include "game/gamedata/LocalClock.h"

#include "engine/core/Log.h"
#include "TempStore.h"

#include <gtest/gtest.h>

namespace {

// Reads the file as a later run of the game would.
struct FileView {
    // A store of its own on the same path sees what has been flushed to the file, not what the
    // game's store still holds in memory.
    explicit FileView(const std::filesystem::path& file) { kv.open(file); }
    eng::KeyValueStore kv;
};

struct FakeHostWallet {
    // -1 is the host's answer for a value it does not hold, so a fresh fake behaves like a host
    // without a wallet until the numbers are set.
    int money = -1, gold = -1;
    std::vector<int> savedMoney, savedGold;
    void install() {
        // The callbacks capture this object's address, so it must neither move nor go away while
        // the wallet can still call them. The order is read money, save money, read gold, save
        // gold. Saving only records the amount and leaves the answer of the read callbacks
        // unchanged.
        HostWallet::install({[this] { return money; },
                             [this](int v) { savedMoney.push_back(v); return true; },
                             [this] { return gold; },
                             [this](int v) { savedGold.push_back(v); return true; }});
    }
};

} // namespace

// TEST_F takes the suite name from the fixture class, so an empty subclass is enough to give these
// tests their own group.
class GameDataTest : public TempStoreTest {};

TEST_F(GameDataTest, FirstRunWithoutHost) {
    GameData::init();

    EXPECT_EQ(GameData::currentMoney, 10000);
    EXPECT_EQ(GameData::currentGold, 0);
    EXPECT_TRUE(GameData::isMotoBuy[0]);
    for (int b = 1; b < 10; ++b) EXPECT_FALSE(GameData::isMotoBuy[b]) << b;
    for (int b = 0; b < 10; ++b) {
        EXPECT_EQ(GameData::motoLevel[b], 1);
        EXPECT_FALSE(GameData::isMotoUpgrade[b]);
        EXPECT_EQ(GameData::startUpgradeTime[b], 0);
        EXPECT_EQ(GameData::motoColorIndex[b], 0);
    }
    EXPECT_TRUE(GameData::isMotoColorBuy[0]);
    for (int c = 1; c < 5; ++c) EXPECT_FALSE(GameData::isMotoColorBuy[c]);
    EXPECT_TRUE(GameData::isLevelUnlock[0]);
    for (int n = 1; n < 40; ++n) EXPECT_FALSE(GameData::isLevelUnlock[n]);
    for (int n = 0; n < 40; ++n) {
        // The default rank 7 is one worse than last place among the six riders on a grid.
        EXPECT_EQ(GameData::levelRank[n], 7);
        for (int r = 0; r < 3; ++r) EXPECT_EQ(GameData::levelTop3ScoreAndName[n][r], "d,N/A,N/A");
    }
    for (int a = 0; a < 8; ++a) {
        EXPECT_EQ(GameData::canGetAchievementIndex[a], -1);
        EXPECT_EQ(GameData::nextAchievementGetIndex[a], 0);
    }
    EXPECT_TRUE(GameData::isGravityControl);
    EXPECT_TRUE(GameData::isSoundOn);
    EXPECT_TRUE(GameData::isMusicOn);
    EXPECT_TRUE(GameData::isNotificationOn);
    EXPECT_EQ(GameData::playerName, "Player");
    // The same form as LocalClock::dayStamp: year, month and day written one after another, here
    // 10 December 2014.
    EXPECT_EQ(GameData::currentDate, 20141210);
    EXPECT_EQ(GameData::firstDate, 0);
    EXPECT_EQ(GameData::hasMotoNum, 1);
    EXPECT_FALSE(GameData::hasCreateName);

    // init writes only the owned default colour, and flushes it to the file.
    FileView f(file());
    // The default of -5 tells a missing key apart from a stored 0 or 1.
    EXPECT_EQ(f.kv.getInt("ismoto0colorbuy", -5), 1);
    EXPECT_FALSE(f.kv.hasKey("money"));
}

TEST_F(GameDataTest, MusicIsOffByDefaultOnALowEndDevice) {
    // Has to be set before init, because the music default is chosen from it when no switch is
    // stored.
    GlobalData::isGoodDevice = false;
    GameData::init();
    EXPECT_FALSE(GameData::isMusicOn);
    EXPECT_EQ(GameData::musicSwitch, 0);
    EXPECT_TRUE(GameData::isSoundOn);
}

TEST_F(GameDataTest, OnlyExactlyOneIsASwitchOn) {
    // The raw number is kept in the switch member while the bool is true for exactly 1, so 2 and
    // -1 both read as off.
    store().setInt("issoundon", 2);
    store().setInt("ismotobuy4", 2);
    store().setInt("haspasstutorial3", -1);
    store().setString("isnotification", "1");  // the wrong kind reads as the default
    GameData::init();
    EXPECT_FALSE(GameData::isSoundOn);
    EXPECT_EQ(GameData::soundSwitch, 2);
    EXPECT_FALSE(GameData::isMotoBuy[4]);
    EXPECT_EQ(GameData::motoBuySwitch[4], 2);
    EXPECT_FALSE(GameData::hasPassTutorial[3]);
    EXPECT_TRUE(GameData::isNotificationOn);
}

TEST_F(GameDataTest, IrregularAndIndexedKeyNames) {
    GameData::init();
    GameData::setHasSetFirstDate(true);
    GameData::setGoldCupNum(2);
    GameData::setCompleteRaceNum(5);
    GameData::setRaceGetMoney(700);
    // Numbering differs by key. Level 1 is stored as islevelunlock0 but as levelrank1, and its
    // best place as level0topScore0. The keys must keep these forms and their irregular spellings,
    // or existing saves would no longer be found.
    GameData::setIsLevelUnlock(1, true);
    GameData::setLevelRank(1, 2);
    GameData::setLevelTopNameAndScore(1, 1, "t,Joris,95");
    GameData::setLevelTopNameAndScore(1, 2, "t,Bram,97");
    GameData::setLevelTopNameAndScore(1, 3, "t,Remy,99");
    GameData::setIsLevelUnlock(40, true);
    GameData::setLevelRank(40, 1);
    GameData::setStartUpgradeTime(3, 5);
    GameData::setIsMotoUpgrade(3, true);
    GameData::setIsMotoColorBuy(2, true);
    GameData::setHasPassTutorial(7, true);
    GameData::setCanGetAchievementIndex(6, 1);
    GameData::setNextAchievementGetIndex(6, 1);
    GameData::saveData();

    FileView f(file());
    EXPECT_EQ(f.kv.getInt("haseetfirstdate"), 1);
    EXPECT_EQ(f.kv.getInt("goldCupnum"), 2);
    EXPECT_EQ(f.kv.getInt("completeraceNum"), 5);
    EXPECT_EQ(f.kv.getInt("raceGetmoney"), 700);
    EXPECT_EQ(f.kv.getInt("islevelunlock0"), 1);
    EXPECT_EQ(f.kv.getInt("levelrank1"), 2);
    EXPECT_EQ(f.kv.getString("level0topScore0"), "t,Joris,95");
    EXPECT_EQ(f.kv.getString("level0topScore1"), "t,Bram,97");
    EXPECT_EQ(f.kv.getString("level0topScore2"), "t,Remy,99");
    EXPECT_EQ(f.kv.getInt("islevelunlock39"), 1);
    EXPECT_EQ(f.kv.getInt("levelrank40"), 1);
    // The upgrade start is stored as text, so it has to be read with getString.
    EXPECT_EQ(f.kv.getString("moto3startUpgradeTime"), "5");
    EXPECT_EQ(f.kv.getInt("ismoto3upgrade"), 1);
    EXPECT_EQ(f.kv.getInt("ismoto2colorbuy"), 1);
    EXPECT_EQ(f.kv.getInt("haspasstutorial7"), 1);
    EXPECT_EQ(f.kv.getInt("cangetachievement6"), 1);
    EXPECT_EQ(f.kv.getInt("nextachievementget6"), 1);
}

TEST_F(GameDataTest, RangeChecksLeaveEverythingUntouched) {
    GameData::init();
    // Tracks run from 0 to 8; 9 and -1 are the first values outside and must change neither the
    // member nor the store.
    GameData::setCurrentTrackID(9);
    GameData::setCurrentTrackID(-1);
    EXPECT_EQ(GameData::currentTrack, 0);
    EXPECT_FALSE(store().hasKey("currentTrack"));
    GameData::setCurrentTrackID(8);
    EXPECT_EQ(GameData::currentTrack, 8);
    EXPECT_EQ(store().getInt("currentTrack"), 8);

    GameData::setCurrentPlayerMotoID(10);
    EXPECT_EQ(GameData::currentPlayerMoto, 0);
    GameData::setMotoColorIndex(10, 1);
    // The bike index is valid here but the colour is not, as colours run from 0 to 4. Either one
    // being out of range refuses the whole call.
    GameData::setMotoColorIndex(1, 5);
    GameData::setIsMotoColorBuy(5, true);
    GameData::setIsMotoUpgrade(-1, true);
    GameData::setLevelRank(0, 1);
    GameData::setLevelRank(41, 1);
    GameData::setIsLevelUnlock(41, true);
    // Levels run from 1 to 40 and places from 1 to 3, so 0 and 4 are just outside for the place.
    GameData::setLevelTopNameAndScore(1, 0, "t,x,1");
    GameData::setLevelTopNameAndScore(1, 4, "t,x,1");
    GameData::setLevelTopNameAndScore(41, 1, "t,x,1");
    EXPECT_EQ(GameData::motoColorIndex[1], 0);
    EXPECT_FALSE(store().hasKey("motocolorindex1"));

    // Out-of-range readers answer neutrally and read nothing.
    store().setInt("levelrank41", 3);
    EXPECT_EQ(GameData::readLevelRank(41), 7);
    EXPECT_EQ(GameData::readLevelRank(0), 7);
    EXPECT_FALSE(GameData::readIsLevelUnlock(41));
    EXPECT_FALSE(GameData::readIsMotoColorBuy(5));
    EXPECT_FALSE(GameData::readIsMotoUpgrade(10));
    EXPECT_EQ(GameData::readMotoColorIndex(-1), 0);
    // nullopt marks an invalid level or place, while a valid place with no entry answers with the
    // "d,N/A,N/A" default.
    EXPECT_EQ(GameData::readLevelTopNameAndScore(1, 4), std::nullopt);
    EXPECT_EQ(GameData::readLevelTopNameAndScore(0, 1), std::nullopt);
    EXPECT_EQ(GameData::readLevelTopNameAndScore(1, 1), "d,N/A,N/A");

    // Indices the callers should never pass are refused with a log line instead of corrupting memory.
    eng::LogCapture log;
    // Bike 10 would lie one past the end of the ten-entry tables.
    GameData::setMotoLevel(10, 3);
    EXPECT_EQ(GameData::readMotoLevel(-1), 1);
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "bike index"));
}

TEST_F(GameDataTest, WalletWithoutHostUsesLocalKeys) {
    store().setInt("money", 321);
    store().setInt("gold", 9);
    GameData::init();
    EXPECT_EQ(GameData::currentMoney, 321);
    EXPECT_EQ(GameData::currentGold, 9);
    GameData::setMoney(400);
    GameData::setGold(12);
    EXPECT_EQ(store().getInt("money"), 400);
    EXPECT_EQ(store().getInt("gold"), 12);
}

TEST_F(GameDataTest, WalletWithHostNeverWritesLocalKeys) {
    FakeHostWallet host;
    host.money = 777;
    host.gold = 5;
    host.install();
    // An old local amount is planted to show that it is neither read, as 777 wins, nor overwritten
    // by the later saves.
    store().setInt("money", 321);
    store().flush();
    GameData::init();
    EXPECT_EQ(GameData::currentMoney, 777);
    EXPECT_EQ(GameData::currentGold, 5);

    GameData::setMoney(800);
    GameData::setGold(6);
    GameData::saveAllData();
    EXPECT_EQ(GameData::currentMoney, 800);
    // front is the first amount the host received, the one from setMoney; the full save may add
    // further entries after it.
    EXPECT_EQ(host.savedMoney.front(), 800);
    EXPECT_EQ(host.savedGold.front(), 6);
    EXPECT_EQ(store().getInt("money"), 321);
    EXPECT_FALSE(store().hasKey("gold"));
}

TEST_F(GameDataTest, HostWithoutAWalletValueFallsBackToTheLocalKey) {
    FakeHostWallet host;  // answers -1: it does not hold the wallet
    host.install();
    store().setInt("gold", 42);
    // Neither the host nor the store has an amount for money, so the starting 10000 applies, while
    // gold finds its local key.
    EXPECT_EQ(GameData::readMoney(), 10000);
    EXPECT_EQ(GameData::readGold(), 42);
}

TEST_F(GameDataTest, WritersDoNotFlush) {
    GameData::init();
    GameData::setPlayerName("Ada");
    {
        // The inner block closes this view before the save; a fresh one is opened afterwards to
        // read the new contents.
        FileView f(file());
        EXPECT_FALSE(f.kv.hasKey("playername"));
    }
    GameData::saveData();
    FileView f(file());
    EXPECT_EQ(f.kv.getString("playername"), "Ada");
}

TEST_F(GameDataTest, DamagedUpgradeTimeReadsAsZeroAndTheLoadGoesOn) {
    // A time with trailing characters is refused as a whole: the result is 0, not the leading 12.
    store().setString("moto3startUpgradeTime", "12x");
    store().setString("moto4startUpgradeTime", "");
    store().setInt("moto5startUpgradeTime", 77);  // wrong kind: the default "0"
    // Far above 2147483647, the top of a 32-bit int, so it would not survive being narrowed on the
    // way in.
    store().setString("moto6startUpgradeTime", "63871234567");
    // Money and the bronze cups are planted to show that the bad times did not cut the load short.
    store().setInt("money", 555);
    store().setInt("bronzeCupNum", 4);
    eng::LogCapture log;
    GameData::init();
    EXPECT_EQ(GameData::startUpgradeTime[3], 0);
    EXPECT_EQ(GameData::startUpgradeTime[4], 0);
    EXPECT_EQ(GameData::startUpgradeTime[5], 0);
    EXPECT_EQ(GameData::startUpgradeTime[6], 63871234567LL);
    EXPECT_EQ(GameData::currentMoney, 555);
    EXPECT_EQ(GameData::bronzeCupNum, 4);
    EXPECT_TRUE(log.contains("'12x' of bike 3 is not a number"));
}

TEST_F(GameDataTest, DamagedChoicesAndLevelsReadInsideTheirTables) {
    // Each of these indexes a table (bikes, tracks, upgrade levels, paint colours) further on.
    store().setInt("currentPlayerMoto", 12);
    store().setInt("currentTrack", -3);
    store().setInt("motolevel2", 0);
    store().setInt("motolevel3", 7);
    store().setInt("motolevel4", 6);
    store().setInt("motocolorindex1", 5);
    store().setInt("motocolorindex2", 4);
    store().setInt("money", 4321);
    eng::LogCapture log;
    GameData::init();
    EXPECT_EQ(GameData::currentPlayerMoto, 0);
    EXPECT_EQ(GameData::currentTrack, 0);
    EXPECT_EQ(GameData::motoLevel[2], 1);
    EXPECT_EQ(GameData::motoLevel[3], 6) << "a level past the top is pulled to the top";
    EXPECT_EQ(GameData::motoLevel[4], 6);
    EXPECT_EQ(GameData::motoColorIndex[1], 0);
    EXPECT_EQ(GameData::motoColorIndex[2], 4);
    EXPECT_EQ(GameData::currentMoney, 4321);
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "stored motocolorindex1 = 5 is outside 0-4"));
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "stored currentPlayerMoto = 12 is outside 0-9"));

    // The race settings taken from them stay inside the colour table.
    store().setInt("currentPlayerMoto", 1);
    // Only the bike choice is read again. Bike 1 is the one stored with colour 5, so
    // GlobalData::init must pick up its corrected colour 0.
    GameData::readCurrentPlayerMotoID();
    GlobalData::init();
    EXPECT_EQ(GlobalData::currentColorIndex, 0);
}

TEST_F(GameDataTest, BigIntegersAreStoredAsDecimalText) {
    GameData::init();
    GameData::setStartUpgradeTime(2, 63871234567LL);
    EXPECT_EQ(store().getString("moto2startUpgradeTime"), "63871234567");
    // Clearing the member proves that the next read takes the number from the stored text and not
    // from memory.
    GameData::startUpgradeTime[2] = 0;
    EXPECT_EQ(GameData::readStartUpgradeTime(2), 63871234567LL);
}

TEST_F(GameDataTest, FullSaveRoundTripsThroughTheFile) {
    GameData::init();
    // The members are assigned directly, without the set functions, so nothing but saveAllData can
    // carry these values into the store.
    GameData::currentMoney = 1234;
    GameData::currentGold = 56;
    GameData::playerName = "Mika";
    GameData::hasCreateName = true;
    GameData::bestSpeed = 211;
    GameData::isMusicOn = false;
    GameData::currentPlayerMoto = 4;
    GameData::currentTrack = 6;
    GameData::rewardVideoCount = 3;
    GameData::motoLevel[4] = 5;
    GameData::isMotoBuy[4] = true;
    GameData::motoColorIndex[4] = 2;
    GameData::isMotoUpgrade[4] = true;
    GameData::startUpgradeTime[4] = 99;
    GameData::isLevelUnlock[9] = true;
    GameData::levelRank[9] = 2;
    GameData::canGetAchievementIndex[1] = 3;
    GameData::levelTop3ScoreAndName[0][0] = "t,Mika,80";  // not part of the full save
    GameData::saveAllData();
    store().close();

    ASSERT_TRUE(store().open(file()));
    // Wiping the amounts in memory means the values checked below must have come from the file.
    GameData::currentMoney = GameData::currentGold = 0;
    GameData::init();
    EXPECT_EQ(GameData::currentMoney, 1234);
    EXPECT_EQ(GameData::currentGold, 56);
    EXPECT_EQ(GameData::playerName, "Mika");
    EXPECT_TRUE(GameData::hasCreateName);
    EXPECT_EQ(GameData::bestSpeed, 211);
    EXPECT_FALSE(GameData::isMusicOn);
    EXPECT_EQ(GameData::currentPlayerMoto, 4);
    EXPECT_EQ(GameData::currentTrack, 6);
    EXPECT_EQ(GameData::rewardVideoCount, 3);
    EXPECT_EQ(GameData::motoLevel[4], 5);
    EXPECT_TRUE(GameData::isMotoBuy[4]);
    EXPECT_EQ(GameData::motoColorIndex[4], 2);
    EXPECT_TRUE(GameData::isMotoUpgrade[4]);
    EXPECT_EQ(GameData::startUpgradeTime[4], 99);
    EXPECT_TRUE(GameData::isLevelUnlock[9]);
    EXPECT_EQ(GameData::levelRank[9], 2);
    EXPECT_EQ(GameData::canGetAchievementIndex[1], 3);
    // The lap record was changed in memory but has no part in the full save, so after the reload
    // it is back at its default. setLevelTopNameAndScore is the way to store one.
    EXPECT_EQ(GameData::levelTop3ScoreAndName[0][0], "d,N/A,N/A");
}

TEST_F(GameDataTest, GoldCupDefaultIsTheCurrentCount) {
    // With no key in the store the count already in memory serves as the default, so reading does
    // not reset it; once the key exists, the stored value wins.
    GameData::goldCupNum = 3;
    EXPECT_EQ(GameData::readGoldCupNum(), 3);
    store().setInt("goldCupnum", 1);
    EXPECT_EQ(GameData::readGoldCupNum(), 1);
}

TEST(UpgradeTimerTest, TimeLeftNeverNegativeAndIgnoresAClockSetBack) {
    struct Case {
        std::int64_t duration, start, now, left;
    };
    // Time left is duration - (now - start), held between 0 and the duration. 600 - 250 gives 350.
    // A clock set back to 900 would give 700 and is held at 600. A start of 0, which is also how a
    // damaged stored time reads, lies so far back that the upgrade is finished.
    const Case cases[] = {
        {600, 1000, 1000, 600}, {600, 1000, 1250, 350}, {600, 1000, 1600, 0},
        {600, 1000, 99999, 0},  {600, 1000, 900, 600},  {600, 0, 63871234567LL, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameData::upgradeTimeLeft(c.duration, c.start, c.now), c.left) << c.start << " " << c.now;
}

class UpgradeFlowTest : public TempStoreTest {};

TEST_F(UpgradeFlowTest, StartAndFinishAnUpgrade) {
    GameData::init();
    GameData::startMotoUpgrade(2, 5000);
    EXPECT_TRUE(GameData::isMotoUpgrade[2]);
    EXPECT_EQ(store().getInt("ismoto2upgrade"), 1);
    EXPECT_EQ(store().getString("moto2startUpgradeTime"), "5000");
    // Finishing raises the level from 1 to 2 and clears the running flag, and both changes reach
    // the store.
    GameData::finishMotoUpgrade(2);
    EXPECT_EQ(GameData::motoLevel[2], 2);
    EXPECT_EQ(store().getInt("motolevel2"), 2);
    EXPECT_EQ(store().getInt("ismoto2upgrade"), 0);

    GameData::setMotoLevel(2, 6);
    // Level 6 is the top, so finishing another upgrade must not push the level past the end of the
    // table.
    GameData::finishMotoUpgrade(2);
    EXPECT_EQ(GameData::motoLevel[2], 6);
}

TEST(LocalClockTest, DayStampsWithoutLeadingZeros) {
    struct Case {
        int y, m, d, stamp;
    };
    // The parts are joined as decimal text without padding: 2025, 1 and 15 give 2025115. 1
    // November and 11 January 2025 share the stamp 2025111, and the numbers do not sort by date:
    // 15 November 2024 gives a larger one than 5 January 2025. They suit a test for equality with
    // a stored day, not ordering.
    const Case cases[] = {
        {2014, 12, 10, 20141210}, {2024, 6, 7, 202467},   {2024, 11, 15, 20241115},
        {2025, 1, 5, 202515},     {2025, 1, 15, 2025115}, {2025, 11, 1, 2025111}, {2025, 1, 11, 2025111},
    };
    for (const Case& c : cases) EXPECT_EQ(LocalClock::dayStamp(c.y, c.m, c.d), c.stamp);
}

TEST(LocalClockTest, ClockSecondsCountFromYearOne) {
    EXPECT_EQ(LocalClock::clockSecondsOf(1, 1, 1, 0, 0, 0), 0);
    // One full day is 86400 seconds, plus the one second after midnight.
    EXPECT_EQ(LocalClock::clockSecondsOf(1, 1, 2, 0, 0, 1), 86401);
    // 719162 days lie between 1 January of year 1 and 1 January 1970, and 719162 * 86400 is
    // 62135596800, the offset from Unix time.
    EXPECT_EQ(LocalClock::clockSecondsOf(1970, 1, 1, 0, 0, 0), 62135596800LL);
    EXPECT_EQ(LocalClock::clockSecondsOf(2024, 3, 1, 0, 0, 0) - LocalClock::clockSecondsOf(2024, 2, 28, 0, 0, 0),
              2 * 86400);  // a leap year
}

TEST(LocalClockTest, OverriddenNowDrivesTodayAndClockSeconds) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so January is 0.
    tm.tm_year = 2025 - 1900;
    tm.tm_mon = 0;
    tm.tm_mday = 15;
    tm.tm_hour = 12;
    // -1 lets mktime work out whether daylight saving applies. It reads the fields as local time,
    // so converting back gives noon on the 15th in whatever time zone the test runs.
    tm.tm_isdst = -1;
    LocalClock::setNowOverride(std::chrono::system_clock::from_time_t(std::mktime(&tm)));
    EXPECT_EQ(LocalClock::todayStamp(), 2025115);
    EXPECT_EQ(LocalClock::clockSeconds(), LocalClock::clockSecondsOf(2025, 1, 15, 12, 0, 0));
    // The override is shared static state; clearing it gives later tests the real clock again.
    LocalClock::setNowOverride(std::nullopt);
}
