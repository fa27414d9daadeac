#pragma once
// The main menu's controller: the menu's start-up (the data catalogues and the progress store,
// once per process; the race settings; the day change; the hand-over from the host's start-up
// screen; the one-time second-day report) and the menu's screen state.
#include "engine/core/Component.h"

class MainMenuGameControl : public eng::Component {
public:
    static MainMenuGameControl* instance;
    // The device class has been measured in this process.
    static bool hasGetDeviceData;
    // The catalogues and the progress store have been loaded in this process.
    static bool hasGlobalInit;
    // Set by the head-mounted mode when the player leaves it with the back key.
    static bool isVrBack;

    void awake() override;
    void start() override;
    void onDestroy() override;

    // Ends the host's start-up screen once the launch wait is over and asks for its full-screen ad.
    void disableFakeloading();

    // Today's day stamp (LocalClock::todayStamp) and the day-change test: false on the first start
    // of a new day, which also stores today as the current date.
    static int getCurrentDate();
    static bool isToday();

    // The catalogue and store loading of the start, run once per process.
    static void loadGameDataOnce();
    // Day change, first day and second-day report, in that order.
    static void applyDayChange();
    static void recordFirstDay();
    static void sendSecondDayReport();
};
