#pragma once
// Wall-clock seconds for timers that run while the game is closed (the bike upgrades): start
// stamps, time passed and time left, in whole seconds since 0001-01-01.
#include "engine/core/Component.h"

#include <cstdint>

class Timer : public eng::Component {
public:
    static Timer* instance;
    std::int64_t timeLeft = 0;
    std::int64_t timePassed = 0;
    std::int64_t startTime = 0;

    std::int64_t StartCountTime();
    // Never below 0, also when the clock was set back before the start.
    std::int64_t GetPassedTime(std::int64_t thisStartTime);
    std::int64_t GetTimeLeft(std::int64_t thisAllTime, std::int64_t thisStartTime);

    void awake() override;
    void onDestroy() override;
};
