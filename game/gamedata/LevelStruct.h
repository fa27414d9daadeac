#pragma once
// One career level as the level table describes it.
#include <cstdint>

struct LevelStruct {
    std::int32_t levelID = 0;          // 1-40
    std::int32_t difficulty = 0;       // 1-3
    std::int32_t trackID = 0;          // 0-8
    std::int32_t raceType = 0;         // a PlayMethod value: 1 lap race, 2 knock-out, 3 time trial
    std::int32_t lapsInNormal = 0;     // lap race only
    std::int32_t timePerKnockOut = 0;  // knock-out only: seconds between eliminations
    std::int32_t lapsInTimeTrail = 0;  // time trial only
    std::int32_t rewardMoney = 0;      // before the rank multiplier

    bool operator==(const LevelStruct&) const = default;
};
