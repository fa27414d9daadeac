#pragma once
// What a finished race earns, settled into the progress store: the reward by rank, the cup (each
// counted once per level), the level's best rank, the next level's unlock, the money-earned
// counter, the level's top-3 table, the minutes played and the races completed, with the
// achievement tiers those counters reach. The results screen runs it once per race; the headless
// career run runs the same code.
#include "game/gamedata/GameEnums.h"
#include "game/gamedata/LevelStruct.h"

#include <array>
#include <string>

struct SettlementEntrant {
    std::string name;
    int countryID = 0;
    bool isPlayer = false;
    int rank = 6;
    float time = 0;       // race seconds (hasPassedTime)
    float distance = 0;   // metres
};

struct SettlementInput {
    bool career = false;
    LevelStruct level;
    PlayMethod rule = PlayMethod::Normal;
    bool failed = false;
    std::array<SettlementEntrant, 6> entrants;
    int playerSlot = 5;
    double secondsPlayed = 0;  // real seconds since the race scene started
};

enum class CupShown { None, Gold, Silver, Bronze };

struct SettlementResult {
    int rank = 6;
    std::string rankText;
    CupShown cup = CupShown::None;
    bool loseMark = false;
    bool winParticle = false;
    bool rewardShown = false;
    int reward = 0;
    bool unlockedNext = false;       // the next level was locked before
    // Top three, by rank 1-3: the shown name, whether it is the player, flag texture, value text.
    std::array<std::string, 3> top3Name, top3Flag, top3Value;
    std::array<bool, 3> top3IsPlayer{};
    std::array<float, 3> top3Time{}, top3Dis{};
};

class RaceSettlement {
public:
    // The whole settlement, in the results screen's order; flushes the store.
    static SettlementResult settle(const SettlementInput& in);

    static int rewardFor(int rank, int rewardMoney);
    // Inserts one entry ("t" or "d", name, value) into a level's stored top-3 table.
    static void insertTop3(int levelID, char metric, const std::string& name, float value);
    // Seconds as "hh:mm:ss"; metres as "123m".
    static std::string formatTime(float seconds);
    static std::string formatDistance(float metres);
};
