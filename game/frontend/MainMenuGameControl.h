#pragma once
// The main menu's controller: the menu's start-up (the data catalogues and the progress store,
// once per process; the race settings; the day change; the hand-over from the host's start-up
// screen; the one-time second-day report) and the menu's screen state.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/gamedata/GameEnums.h"

#include <string>

namespace eng {
class Camera;
class UIRoot;
} // namespace eng
class Garage;

class MainMenuGameControl : public eng::Component {
public:
    static MainMenuGameControl* instance;
    // The device class has been measured in this process.
    static bool hasGetDeviceData;
    // The catalogues and the progress store have been loaded in this process.
    static bool hasGlobalInit;
    // Set by the head-mounted mode when the player leaves it with the back key.
    static bool isVrBack;

    // How long after the host's start-up screen ends the menu opens its first screen.
    static constexpr float INIT_DELAY = 0.5f;
    // The mirrored copy of the garage that serves as its floor reflection (good devices only).
    static inline const char* REFLECT_RESOURCE = "gameResources/Reflect";

    // Set with the scene.
    Garage* garage = nullptr;
    eng::UIRoot* thisRoot = nullptr;
    // The camera glide between the garage's two views; the requests are set with the scene.
    eng::Vec3 cameraNormalPos{0.f};
    eng::Vec3 cameraRefitPos{0.f};
    bool motoToCenter = false;  // glide towards cameraRefitPos
    bool motoToLeft = false;    // glide towards cameraNormalPos
    float cameraTransSpeed = 10.f;
    float timeFactor = 0.f;     // ramps the glide in, 0-1
    // Taken when the menu starts.
    eng::Camera* mainCamera = nullptr;

    void awake() override;
    void start() override;
    void onDestroy() override;
    void update() override;
    // "init" is also reached by name, from the loading screen that brings the player back.
    bool onMessage(const std::string& method, const std::string& argument) override;

    // Ends the host's start-up screen once the launch wait is over, asks for its full-screen ad
    // and opens the menu a moment later.
    void disableFakeloading();

    // The menu's entry after start-up, after a race or after head-mounted mode: the music, then
    // the state the player comes back to (or the home page on the first entry of the process).
    void init();
    void playMenu();

    // Overlays over the current state: set the menu's flag, open the panel, garage ad off.
    static void showAchievement();
    static void showGold();
    static void showMoney();
    static void showPopWindow();
    static void hidePopWindow();
    // Dialogs of the home page, forwarded to the panel root.
    static void showCreateName();
    static void showDailyBonus();
    static void hideDailyBonus();
    static void showSetting();
    static void hideSetting();
    static void showVrHintWindow();
    static void hideVrHintWindow();
    static void showVrPopWindow();
    static void hideVrPopWindow();

    // The menu's state change. The race controller always records the previous state; the menu
    // only when asked to, so that leaving an overlay does not lose where "back" goes.
    static void setState(GameState state);
    static void setState(GameState state, bool changePreviousState);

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
