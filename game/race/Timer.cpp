/*
 * Works out elapsed and remaining seconds from the local clock, storing each result in a field as
 * well as returning it.
 */
#include "game/race/Timer.h"

#include "game/gamedata/LocalClock.h"

#include <algorithm>

Timer* Timer::instance = nullptr;

void Timer::awake() { instance = this; }
void Timer::onDestroy() {
    if (instance == this) instance = nullptr;
}

std::int64_t Timer::StartCountTime() { return startTime = LocalClock::clockSeconds(); }

std::int64_t Timer::GetPassedTime(std::int64_t thisStartTime) {
    return timePassed = std::max<std::int64_t>(0, LocalClock::clockSeconds() - thisStartTime);
}

// With 60 s allowed and 45 passed, 15 are left. timePassed is updated on the way.
std::int64_t Timer::GetTimeLeft(std::int64_t thisAllTime, std::int64_t thisStartTime) {
    return timeLeft = std::max<std::int64_t>(0, thisAllTime - GetPassedTime(thisStartTime));
}
