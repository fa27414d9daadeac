/*
 * Turns the local wall clock into day stamps and clock seconds. Current-time queries go through
 * localNow, which prefers the pinned time when one is set, so both forms follow the same source.
 * The calendar arithmetic works on plain date fields and reads no clock.
 */
#include "game/gamedata/LocalClock.h"

#include <ctime>
#include <limits>
#include <string>

namespace {
std::optional<std::chrono::system_clock::time_point>& nowOverride() {
    static std::optional<std::chrono::system_clock::time_point> o;
    return o;
}

std::tm localNow() {
    auto now = nowOverride().value_or(std::chrono::system_clock::now());
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

// Days from 1970-01-01 to a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as months 10 and 11 of the previous year, which puts the leap day
    // last. 1970-01-01 becomes year 1969, era 4, yoe 369, doy 306, doe 135080, and the result is
    // 0.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted by 399 to round down.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}
} // namespace

int LocalClock::dayStamp(int year, int month, int day) {
    const std::string text = std::to_string(year) + std::to_string(month) + std::to_string(day);
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
        // Checked after every digit, so v stays far below the long long limit.
        if (v > std::numeric_limits<int>::max()) return 0;
    }
    return static_cast<int>(v);
}

LocalClock::Date LocalClock::today() {
    std::tm tm = localNow();
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
}

int LocalClock::todayStamp() {
    Date d = today();
    return dayStamp(d.year, d.month, d.day);
}

std::int64_t LocalClock::clockSecondsOf(int year, int month, int day, int hour, int minute, int second) {
    // 0001-01-01 lies 719162 days before 1970-01-01.
    const std::int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + 719162;
    // Midnight on 0001-01-02 gives 86400. No UTC offset is applied, so time zone and daylight
    // saving changes move the count.
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

std::int64_t LocalClock::clockSeconds() {
    std::tm tm = localNow();
    return clockSecondsOf(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

// An empty optional returns to the system clock.
void LocalClock::setNowOverride(std::optional<std::chrono::system_clock::time_point> now) { nowOverride() = now; }
