#pragma once
// The only place the game talks to the host activity. Every host method is a static operation
// that does nothing, or returns its fixed default, when no host is bound (desktop, headless,
// development builds), so the whole game runs unchanged without one.
//
// The component lives on the scene object named "Platform" (the host addresses its messages to
// that name), is created by the main menu, and survives every scene change; a second copy
// removes itself. All of its state is class-level.
#include "engine/core/Component.h"
#include "engine/platform/HostActivity.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

enum class FeatureViewPosType : std::int32_t {
    MIDDLE = 0,
    LEFT = 1,
    RIGHT = 2,
    MIDDLE_LONG = 3,
};

class Platform : public eng::Component {
public:
    // Total length of the host's start-up screen.
    static constexpr float FAKE_LOADING_TIME = 5.0f;
    static constexpr int NOTIFICATION_ID_DAILY = 1;
    static constexpr int NOTIFICATION_ID_COMEBACK = 2;
    static constexpr std::int64_t COMEBACK_DELAY_MS = 259200000;  // three days
    static inline const std::string NOTIFICATION_TITLE = "Veldrane";

    static eng::HostPlayerClass* jc;
    static std::shared_ptr<eng::HostActivity> currentActivity;  // null: no host
    static bool isInit;
    static Platform* instance;
    static float lanuchWaitTime;
    static bool hasWaitFakeLoadingOver;
    static std::array<std::string, 2> notification;
    // A development build never binds the host.
    static bool developmentBuild;

    void awake() override;
    void update() override;
    void onDestroy() override;
    void onApplicationFocus(bool hasFocus) override;
    bool onMessage(const std::string& method, const std::string& argument) override;

    // Numbers are read and printed with "." whatever the device language.
    static void setCulture();
    // Binds the host once per process and computes the launch wait.
    static void init();

    // Game to host.
    static void showFullScreenSmall();
    static void showFullScreenSmallExit();
    static void hideFullScreenSmall();
    static bool isFullScreenSmallShowing();
    static bool isFullScreenSmallReady();
    static bool willShowFullScreenSamll();
    static void disableFakeLoading();
    static void showFeatureView();
    static void showFeatureView(int type);
    static void hideFeatureView();
    static void playRewardVideo();
    static bool canShowVideoBt();
    static bool canShowDailyBonus();
    static int getDailyBonusDay();
    static void setDailyBonusDay();
    static int getBonusAlreadyGetCount();
    static void setNotification(int id, int hasGetReward, std::int64_t delay, const std::string& title,
                                const std::string& message);
    static void cancleNotification(int id);
    static void setAllNotification();
    static void cancleAllNotification();
    static void showMoreGames();
    static void rating();
    static void quitGame();
    static int readMoney();
    static bool saveMoney(int count);
    static int readCoins();
    static bool saveCoins(int coins);
    static double getScreenInch();
    static float getScreenWidth();   // centimetres
    static float getScreenHeight();  // centimetres
    static bool ConsumeOrientationFixResume();
    static void flurryEvent_onRetryTime(int levelID);
    static void flurryEvent_onLogLevelSecondDay(int levelID);
    static void flurryEvent_onLogMotoLevel(int motoID, int motoLevel);

    // Focus changes, run by the bridge itself.
    static void OnPause();
    static void OnResume();

    // Host to game (messages to the "Platform" object).
    void onAndroidCreate(const std::string& message);
    void videoReward();
    void setVideoButton(const std::string& state);
    void onFullScreenSmallClosed();

    // The launch wait clamp: never shorter than a tenth of a second, never longer than the
    // start-up screen itself; an answer that is not a number waits the whole start-up time.
    static float clampLaunchWait(float seconds);

private:
    static void bindWallet();

    // A second bridge, removed at its creation; it must not act on messages or focus meanwhile.
    bool duplicate = false;
};
