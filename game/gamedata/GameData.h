#pragma once
// The player's progress: wallet, bikes, colours, upgrades, career, achievements, tutorial,
// settings, counters and dates. Every value lives twice: in a static field the whole game reads
// and writes directly, and under a fixed key of eng::KeyValueStore::shared(). The key strings are
// the saved format (the odd spellings "haseetfirstdate", "goldCupnum", "completeraceNum" and
// "raceGetmoney" included) and must never change.
//
// Switches are stored as 1/0; only exactly 1 reads as true, and the raw number read last is kept
// in the field whose name ends in Switch. 64-bit values (upgrade start times) are stored as
// decimal strings because the store has no 64-bit integers.
//
// Readers read the key (with its first-run default), update the fields and return the value.
// Writers set the field and write the key; they never flush: callers follow a change with
// saveData(). Money and gold go through the host's wallet first (HostWallet).
#include <array>
#include <cstdint>
#include <optional>
#include <string>

class GameData {
public:
    static constexpr int MOTO_COUNT = 10;
    static constexpr int COLOR_COUNT = 5;
    static constexpr int LEVEL_COUNT = 40;
    static constexpr int TOP_SCORE_COUNT = 3;
    static constexpr int TUTORIAL_COUNT = 8;
    static constexpr int ACHIEVEMENT_COUNT = 8;

    static constexpr int DEFAULT_MONEY = 10000;
    static constexpr int DEFAULT_CURRENT_DATE = 20141210;
    static constexpr int LEVEL_RANK_NONE = 7;  // best rank of a level never finished
    static inline const std::string EMPTY_TOP_SCORE = "d,N/A,N/A";
    static inline const std::string DEFAULT_PLAYER_NAME = "Player";

    // Single keys.
    static const std::string IS_GRAVITY, CURRENT_PLAYERMOTO, CURRENT_TRACK, REWARDVIDEO_COUNT,
        HAS_LOG_SECOND_DAY_DATA, HAS_SET_FIRST_DATE, CURRENT_DATE, MONEY, GOLD, HAS_RATE,
        HAS_GET_TODAY_BONUS, UPGRADE_NUM, BRONZE_CUP_NUM, SILVER_CUP_NUM, HAS_SHOW_MORE_GAME,
        GOLD_CUP_NUM, GAME_LENGTH, COMPLETE_RACE_NUM, HAS_CREATE_NAME, PLAYER_NAME,
        BUY_MOTO_COLOR_NUM, FIRST_DATE, IS_SOUND_ON, IS_MUSIC_ON, HAS_MOTO_NUM, IS_NOTIFICATION_ON,
        RACE_GET_MONEY, BEST_SPEED, BEST_SCORE;

    // Array keys, filled by init (and by buildKeys, which init calls).
    static std::array<std::string, MOTO_COUNT> IS_MOTO_BUY, MOTO_LEVEL, IS_MOTO_UPGRADE,
        START_UPGRADE_TIME, MOTO_COLOR_INDEX;
    static std::array<std::string, COLOR_COUNT> IS_MOTO_COLOR_BUY;
    static std::array<std::string, LEVEL_COUNT> IS_LEVEL_UNLOCK;   // index = level ID - 1
    static std::array<std::string, LEVEL_COUNT> LEVEL_RANK;        // index = level ID - 1, key uses the ID
    static std::array<std::array<std::string, TOP_SCORE_COUNT>, LEVEL_COUNT> LEVEL_SCORE_AND_NAME;
    static std::array<std::string, TUTORIAL_COUNT> HAS_PASS_TUTORIAL;
    static std::array<std::string, ACHIEVEMENT_COUNT> NEXT_ACHIEVEMENT_INDEX, CAN_GET_ACHIEVEMENT_INDEX;

    // Single values.
    static int gravitySwitch;
    static bool isGravityControl;
    static int currentPlayerMoto;
    static int currentTrack;
    static int currentMoney;
    static int currentGold;
    static int currentDate;
    static int firstDate;
    static int setFirstDateSwitch;
    static bool hasSetFirstDate;
    static int logSecondDaySwitch;
    static bool hasLogSecondDayData;
    static int getBonusSwitch;
    static bool hasGetDailyBonus;
    static int rewardVideoCount;
    static int rateSwitch;
    static bool hasRate;
    static int showMoreGameSwitch;
    static bool hasShowMoreGame;
    static int createNameSwitch;
    static bool hasCreateName;
    static std::string playerName;
    static int soundSwitch;
    static bool isSoundOn;
    static int musicSwitch;
    static bool isMusicOn;
    static int notificationSwitch;
    static bool isNotificationOn;
    static int hasMotoNum;
    static int buyColorNum;
    static int upgradeNum;
    static int completeRaceNum;
    static int gameLength;
    static int raceGetMoney;
    static int bestSpeed;
    static int bestScore;
    static int goldCupNum;
    static int silverCupNum;
    static int bronzeCupNum;

    // Per bike.
    static std::array<int, MOTO_COUNT> motoBuySwitch;
    static std::array<bool, MOTO_COUNT> isMotoBuy;
    static std::array<int, MOTO_COUNT> motoLevel;
    static std::array<int, MOTO_COUNT> motoUpgradeSwitch;
    static std::array<bool, MOTO_COUNT> isMotoUpgrade;
    static std::array<std::int64_t, MOTO_COUNT> startUpgradeTime;  // clock seconds
    static std::array<int, MOTO_COUNT> motoColorIndex;
    // Per colour (ownership is shared by all bikes).
    static std::array<int, COLOR_COUNT> motoColorBuySwitch;
    static std::array<bool, COLOR_COUNT> isMotoColorBuy;
    // Per level, index = level ID - 1.
    static std::array<int, LEVEL_COUNT> levelUnlockSwitch;
    static std::array<bool, LEVEL_COUNT> isLevelUnlock;
    static std::array<int, LEVEL_COUNT> levelRank;
    // Entry [n][r]: "t" or "d", the entrant's name and the value, comma-separated; best first.
    static std::array<std::array<std::string, TOP_SCORE_COUNT>, LEVEL_COUNT> levelTop3ScoreAndName;
    // Per tutorial step.
    static std::array<int, TUTORIAL_COUNT> hasPassTutorialSwitch;
    static std::array<bool, TUTORIAL_COUNT> hasPassTutorial;
    // Per achievement.
    static std::array<int, ACHIEVEMENT_COUNT> nextAchievementGetIndex;
    static std::array<int, ACHIEVEMENT_COUNT> canGetAchievementIndex;  // -1: no tier reached

    // Loads everything from the store (once per process, after the catalogues) and flushes.
    static void init();
    static void buildKeys();
    // Flushes the store to disk.
    static void saveData();
    // Writes every value (but the top-3 tables) from the fields again, then flushes.
    static void saveAllData();
    // Writes the top-3 tables from the fields (no flush).
    static void saveLevelTopScores();
    // The menu's first start of a process, after init: writes every key that is missing with its
    // first-run value and every quantity the reader pulled into its range; anything else that
    // is stored is left alone, so starting the game never resets progress. No flush.
    static void writeFirstRunValues();
    // value + amount held to the int range (with a warning when it had to be): counters and the
    // wallet never wrap.
    static int saturatingAdd(int value, long long amount);

    // Readers and writers of the single values.
    static bool readIsGravity();
    static void setGravity(bool temp);
    static int readCurrentPlayerMotoID();
    static void setCurrentPlayerMotoID(int id);     // ignored outside 0-9
    static int readCurrentTrackID();
    static void setCurrentTrackID(int id);          // ignored outside 0-8
    static int readMoney();
    static void setMoney(int money);
    static int readGold();
    static void setGold(int gold);
    static int readCurrentDate();
    static void setCurrentDate(int date);
    static int readFirstDate();
    static void setFirstDate(int temp);
    static bool readHasSetFirstDate();
    static void setHasSetFirstDate(bool temp);
    static bool readHasLogSecondDayData();
    static void setHasLogSecondDayData(bool temp);
    static bool readHasGetDailyBonus();
    static void setHasGetDailyBonus(bool temp);
    static int readRewardVideoCount();
    static void setRewardVideoCount(int count);
    static bool readHasRate();
    static void setHasRate(bool temp);
    static bool readHasShowMoreGame();
    static void setHasShowMoreGame(bool temp);
    static bool readHasCrateName();
    static void setHasCreateName(bool temp);
    static std::string readPlayerName();
    static void setPlayerName(const std::string& name);
    static bool readIsSoundOn();
    static void setIsSoundOn(bool temp);
    static bool readIsMusicOn();
    static void setIsMusicOn(bool temp);
    static bool readIsNotificationOn();
    static void setIsNotificationOn(bool temp);
    static int readHasMotoNum();
    static void setHasMotoNum(int num);
    static int readBuyColorNum();
    static void setBuyColorNum(int num);
    static int readUpgradeNum();
    static void setUpgradeNum(int num);
    static int readCompleteRaceNum();
    static void setCompleteRaceNum(int num);
    static int readGameLength();
    static void setGameLength(int tempMinute);
    static int readRaceGetMoney();
    static void setRaceGetMoney(int money);
    static int readBestSpeed();
    static void setBestSpeed(int speed);
    static int readBestScore();
    static void setBestScore(int score);
    static int readGoldCupNum();
    static void setGoldCupNum(int num);
    static int readSilverCupNum();
    static void setSilverCupNum(int num);
    static int readBronzeCupNum();
    static void setBronzeCupNum(int num);

    // Per bike (motoID 0-9).
    static bool readIsMotoBuy(int motoID);
    static void setIsMotoBuy(int motoID, bool temp);
    static int readMotoLevel(int motoID);
    static void setMotoLevel(int motoID, int level);
    static bool readIsMotoUpgrade(int motoID);                 // false outside 0-9
    static void setIsMotoUpgrade(int motoID, bool temp);       // ignored outside 0-9
    static std::int64_t readStartUpgradeTime(int motoID);      // a damaged value reads as 0
    static void setStartUpgradeTime(int motoID, std::int64_t temp);
    static int readMotoColorIndex(int motoID);                 // 0 outside 0-9
    static void setMotoColorIndex(int motoID, int colorID);    // ignored outside 0-9 / 0-4
    // Per colour (colorID 0-4).
    static bool readIsMotoColorBuy(int colorID);               // false outside 0-4
    static void setIsMotoColorBuy(int colorID, bool temp);     // ignored outside 0-4
    // Per level (levelID 1-40).
    static bool readIsLevelUnlock(int levelID);                // false outside 1-40
    static void setIsLevelUnlock(int levelID, bool temp);      // ignored outside 1-40
    static int readLevelRank(int levelID);                     // 7 outside 1-40
    static void setLevelRank(int levelID, int rank);           // ignored outside 1-40
    // rankID 1-3; none outside the ranges.
    static std::optional<std::string> readLevelTopNameAndScore(int levelID, int rankID);
    static void setLevelTopNameAndScore(int levelID, int rankID, const std::string& temp);
    // Per tutorial step (0-7).
    static bool readHadPassTutorial(int tutorialID);
    static void setHasPassTutorial(int tutorialID, bool temp);
    // Per achievement (0-7).
    static int readNextAchievementGetIndex(int achievementID);
    static void setNextAchievementGetIndex(int achievementID, int nextIndex);
    static int readCanGetAchievementIndex(int achievementID);
    static void setCanGetAchievementIndex(int achievementID, int canGetIndex);

    // Upgrade timer. Times are clock seconds (LocalClock::clockSeconds()).
    // Seconds left of an upgrade of `duration` seconds started at `start`: never below 0, and a
    // start in the future (the clock was set back) counts as no time elapsed.
    static std::int64_t upgradeTimeLeft(std::int64_t duration, std::int64_t start, std::int64_t now);
    // Marks bike b's upgrade as running from `now`; ignored outside 0-9.
    static void startMotoUpgrade(int motoID, std::int64_t now);
    // Raises bike b one level (at most 6) and clears its running upgrade; ignored outside 0-9.
    static void finishMotoUpgrade(int motoID);
};
