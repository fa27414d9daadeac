#pragma once
// The local wall clock in the two forms the progress store keeps: the day stamp that tells a new
// day, and clock seconds for the bike upgrade timers. Tests pin "now" with setNowOverride.
#include <chrono>
#include <cstdint>
#include <optional>

class LocalClock {
public:
    struct Date {
        int year;
        int month;  // 1-12
        int day;    // 1-31
    };

    // Year, month and day written one after the other in decimal without leading zeros, read as
    // a number: 10 December 2014 gives 20141210, 7 June 2024 gives 202467. Only ever compared for
    // equality. A stamp that would not fit in 32 bits gives 0.
    static int dayStamp(int year, int month, int day);
    static int todayStamp();
    static Date today();

    // Whole seconds since 0001-01-01 00:00 of the local wall clock.
    static std::int64_t clockSeconds();
    static std::int64_t clockSecondsOf(int year, int month, int day, int hour, int minute, int second);

    static void setNowOverride(std::optional<std::chrono::system_clock::time_point> now);
};
