#pragma once
// The eight achievement ladders, read from "gameData/achievementData" (a header line, then one
// line per achievement: 1 tier count, 2 thresholds "a-b-c", 3 description, 4 gold rewards "a-b-c"),
// and the rules by which each one's reached tier rises. Progress itself lives in GameData
// (canGetAchievementIndex, nextAchievementGetIndex).
#include "game/gamedata/AchievementStruct.h"

#include <array>
#include <optional>
#include <string>

class AchievementData {
public:
    static constexpr int achievementCount = 8;

    enum Index {
        DAILY_BONUS = 0,
        BEST_SPEED = 1,
        GAME_LENGTH = 2,
        COMPLETE_RACE = 3,
        RACE_MONEY = 4,
        MOTO_NUM = 5,
        COLOR_NUM = 6,
        UPGRADE_NUM = 7,
    };

    static std::optional<std::string> achievementOriginData;  // not used by the loader
    static std::string achievementData;
    static std::array<AchievementStruct, achievementCount> achievementItems;

    static bool init();
    static void getAchievementData();

    // Reached-tier rules: each takes the current reached tier and the counter and returns the new
    // tier (unchanged when the counter is below the lowest threshold). The two climbing rules
    // raise the tier one step at a time: the daily bonus only from the tier just below the day
    // count's band, the speed from any tier whose next threshold the speed has reached.
    static int dailyBonusTier(int tier, int hostDayCount);
    static int bestSpeedTier(int tier, int shownSpeed);
    static int gameLengthTier(int tier, int minutes);
    static int completeRaceTier(int tier, int races);
    static int raceMoneyTier(int tier, int money);
    static int motoNumTier(int tier, int bikes);
    static int colorNumTier(int tier, int colours);
    static int upgradeNumTier(int tier, int upgrades);

    // The rules applied to GameData: the new tier is stored at once (saved by the caller with
    // GameData::saveData()), except the speed rule, which changes only the field and reaches the
    // store with the next full save.
    static void applyDailyBonus(int hostDayCount);
    static void applyBestSpeed(int shownSpeed);
    static void applyGameLength();
    static void applyCompleteRace();
    static void applyRaceMoney();
    static void applyMotoNum();
    static void applyColorNum();
    static void applyUpgradeNum();

    // Claiming: achievement a is complete when its next tier equals `num`; otherwise the next tier
    // is claimable once reached.
    static bool isComplete(int achievementID);
    static bool canClaim(int achievementID);
    static bool anyClaimable();
    // Pays the next tier's gold, raises the next tier and stores both; false when nothing to claim.
    static bool claim(int achievementID);
    // The description with the threshold of `tier` in place of its "(" (the text stays as it is
    // when it has no "(" or the tier does not exist).
    static std::string describe(int achievementID, int tier);
};
