/*
 * Connects the game to the host activity in both directions. Static calls go out through
 * currentActivity and fall back to neutral answers when there is none, so callers need no host
 * check of their own. Messages come in through update(), and onMessage() picks the handler by
 * name. One surviving instance does the receiving, while the binding itself is static and made
 * once by init(). Rewards and sounds reach the rest of the game through GameData,
 * VideoRewardPanels and the optional PlatformHooks.
 */
#include "game/host/Platform.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/platform/HostMessages.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/gamedata/HostWallet.h"
#include "game/host/PlatformHooks.h"
#include "game/host/VideoRewardPanels.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale>

eng::HostPlayerClass* Platform::jc = nullptr;
// Shared ownership keeps the activity alive while it is bound; null means there is no host.
std::shared_ptr<eng::HostActivity> Platform::currentActivity;
// Static, so a bridge created after an earlier one was destroyed does not bind again.
bool Platform::isInit = false;
Platform* Platform::instance = nullptr;
// In seconds; init() leaves it between 0.1 and FAKE_LOADING_TIME.
float Platform::lanuchWaitTime = 0.f;
bool Platform::hasWaitFakeLoadingOver = false;
// Entry 0 is the text of the daily notification, entry 1 that of the comeback one.
std::array<std::string, 2> Platform::notification = {"Racing time!", "The engine is calling you!"};
// Has to be set before init() runs; when true, no activity is bound and host calls take their
// no-host path.
bool Platform::developmentBuild = false;

namespace {

// A borrowed pointer, valid only as long as currentActivity holds the same activity.
eng::HostActivity* host() { return Platform::currentActivity.get(); }

// Without a host the call is dropped silently, which suits commands that return nothing.
void callHost(const std::string& method, const eng::HostArgs& args = {}) {
    if (auto* h = host()) h->call(method, args);
}

void playSound(AudioType type) {
    if (auto& play = PlatformHooks::get().playSound) play(type);
}

// No value means the state is unknown, either because no hook is set or because the hook has no
// answer. The callers differ on this: videoReward() treats unknown as not in the tutorial,
// setVideoButton() then changes nothing.
std::optional<bool> tutorialState() {
    auto& state = PlatformHooks::get().tutorialState;
    return state ? state() : std::nullopt;
}

// The activity behind the player class, or null when the class only holds the stand-in.
std::shared_ptr<eng::HostActivity> readActivity(eng::HostPlayerClass& playerClass) {
    auto activity = playerClass.getStatic("currentActivity");
    return activity && activity->isHost() ? activity : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Creation and binding

void Platform::awake() {
    // Comes first because init() logs and computes with floating-point numbers, and it runs for a
    // duplicate too.
    setCulture();
    if (instance && instance != this) {
        // The menu scene was entered again: the first bridge keeps serving and this copy goes at
        // once (the engine holds the removal until the creation hooks have returned).
        duplicate = true;
        eng::destroy(&object());
        return;
    }
    instance = this;
    init();
    object().setName("Platform");
    object().dontDestroyOnLoad();
}

void Platform::onDestroy() {
    // A duplicate is destroyed while the first bridge is still serving, so only the registered
    // instance may clear the pointer.
    if (instance == this) instance = nullptr;
}

void Platform::update() {
    if (duplicate) return;
    // The host's messages reach the game here, on the main thread, once per frame.
    eng::HostMessages::deliver(object().engine());
}

void Platform::setCulture() {
    // Numbers in the "C" locale use "." as the decimal separator on every device; only the
    // numeric category changes, so text handling keeps the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    // C++ streams take their number format from the global std::locale, while strtof follows
    // setlocale, so both have to be changed.
    std::locale::global(std::locale(std::locale(), std::locale::classic(), std::locale::numeric));
    // With a comma as the decimal separator strtof would stop at the point, and the log would show
    // 6, 0 and 1 instead of 6, 0.001 and 1.001.
    const float a = std::strtof("6.0", nullptr);
    const float b = std::strtof("0.001", nullptr);
    const float c = std::strtof("1.001", nullptr);
    eng::Log::errorf("prase float test = {}", a);
    eng::Log::errorf("prase float test  = {}", b);
    eng::Log::errorf("prase float test  = {}", c);
}

float Platform::clampLaunchWait(float seconds) {
    // A host answer that is not a number would leave the start-up screen up for ever; wait the
    // whole start-up time instead, as when the host gives no answer at all.
    if (std::isnan(seconds)) return FAKE_LOADING_TIME;
    // NaN has to be caught before this line, because std::clamp would return it unchanged. A
    // negative wait or zero becomes 0.1, and anything too long becomes FAKE_LOADING_TIME.
    return std::clamp(seconds, 0.1f, FAKE_LOADING_TIME);
}

void Platform::init() {
    if (isInit) return;
    isInit = true;
    // Done before the development exit, so the wallet functions are installed there too; without a
    // host they read -1 and report saves as failed.
    bindWallet();
    if (developmentBuild) {
        currentActivity = nullptr;
        return;
    }
    // An activity that is already set is kept, and jc then stays null.
    if (!currentActivity) {
        jc = &eng::HostPlayerClass::get();
        currentActivity = readActivity(*jc);
    }
    // The host answers with the milliseconds left. An answer of 3000 gives FAKE_LOADING_TIME minus
    // 3 seconds, and the fallback of 0 gives the full time. Without a host the wait is 0, which
    // the clamp below raises to 0.1.
    if (auto* h = host())
        lanuchWaitTime = FAKE_LOADING_TIME - h->callFloat("internalGetLeftTime", {}, 0.f) / 1000.f;
    else
        lanuchWaitTime = 0.f;
    eng::Log::errorf("lanuchWaitTime:{}", lanuchWaitTime);
    lanuchWaitTime = clampLaunchWait(lanuchWaitTime);
}

void Platform::bindWallet() {
    // The functions are passed in the order read money, save money, read coins, save coins.
    HostWallet::install({&Platform::readMoney, &Platform::saveMoney, &Platform::readCoins, &Platform::saveCoins});
}

// ---------------------------------------------------------------------------------------------
// Game to host

void Platform::showFullScreenSmall() { callHost("internalShowFullScreenSmall"); }
void Platform::showFullScreenSmallExit() { callHost("internalShowFullScreenExitSmall"); }
void Platform::hideFullScreenSmall() { callHost("internalHideFullScreenSmall"); }

bool Platform::isFullScreenSmallShowing() {
    auto* h = host();
    return h ? h->callBool("internalIsFullScreenSmallShowing", {}, false) : false;
}

bool Platform::isFullScreenSmallReady() {
    auto* h = host();
    return h ? h->callBool("internalIsFulScreenSmallReady", {}, false) : false;
}

// Gives the same answer as isFullScreenSmallReady(): ready, not yet showing.
bool Platform::willShowFullScreenSamll() { return isFullScreenSmallReady(); }

void Platform::disableFakeLoading() { callHost("internalHideFakeLoading"); }

void Platform::showFeatureView() { showFeatureView(static_cast<int>(FeatureViewPosType::MIDDLE)); }

void Platform::showFeatureView(int type) {
    // The banner only appears once the player has seen the rating dialog.
    if (!GameData::hasRate) return;
    callHost("internalShowFeatureView", {static_cast<std::int32_t>(type)});
}

void Platform::hideFeatureView() { callHost("internalHideFeatureView"); }

void Platform::playRewardVideo() {
    auto* h = host();
    // Returning before the hook matters: with no host no video starts, so a later genuine resume
    // must not lose its interstitial.
    if (!h) return;
    // Coming back from the video is not a return from the background: no interstitial then.
    if (auto& suppress = PlatformHooks::get().suppressNextResumeInterstitial) suppress();
    h->call("internalPlayReward");
}

bool Platform::canShowVideoBt() {
    auto* h = host();
    return h ? h->callBool("internalCanVedioBtShow", {}, false) : false;
}

bool Platform::canShowDailyBonus() {
    auto* h = host();
    return h ? h->callBool("internalCanShowBonus", {}, false) : false;
}

int Platform::getDailyBonusDay() {
    auto* h = host();
    return h ? h->callInt("internalGetDailyBonusDay", {}, 0) : 0;
}

void Platform::setDailyBonusDay() { callHost("internalSetDailyBonusDay"); }

int Platform::getBonusAlreadyGetCount() {
    auto* h = host();
    // -1 tells a missing host apart from a real count of 0.
    return h ? h->callInt("internalGetBonusAlreadyGetCount", {}, -1) : -1;
}

void Platform::setNotification(int id, int hasGetReward, std::int64_t delay, const std::string& title,
                               const std::string& message) {
    // The delay stays 64 bits wide, since 32 bits of milliseconds would run out after about 24.8
    // days.
    callHost("internalSetNotification", {static_cast<std::int32_t>(id), static_cast<std::int32_t>(hasGetReward),
                                         delay, title, message});
}

void Platform::cancleNotification(int id) { callHost("internalCancelNotification", {static_cast<std::int32_t>(id)}); }

// Called on each pause and undone by cancleAllNotification() on resume, so both must cover the
// same IDs.
void Platform::setAllNotification() {
    if (!GameData::isNotificationOn) return;
    // The daily entry also tells the host whether today's bonus has been collected, as 1 or 0.
    setNotification(NOTIFICATION_ID_DAILY, GameData::hasGetDailyBonus ? 1 : 0, 0, NOTIFICATION_TITLE, notification[0]);
    setNotification(NOTIFICATION_ID_COMEBACK, 0, COMEBACK_DELAY_MS, NOTIFICATION_TITLE, notification[1]);
}

void Platform::cancleAllNotification() {
    if (!host()) return;
    // The player's notification setting is not checked here, so entries scheduled before it was
    // switched off are cancelled as well.
    cancleNotification(NOTIFICATION_ID_DAILY);
    cancleNotification(NOTIFICATION_ID_COMEBACK);
}

void Platform::showMoreGames() { callHost("internalMoreGames"); }
void Platform::rating() { callHost("internalDirectToMarket"); }
void Platform::quitGame() { callHost("internalQuitGame"); }

int Platform::readMoney() {
    auto* h = host();
    // -1 means that no balance could be read, which differs from an empty wallet at 0.
    return h ? h->callInt("internalGetMoneyAmounts", {}, -1) : -1;
}

bool Platform::saveMoney(int count) {
    auto* h = host();
    if (!h) return false;
    h->call("internalSaveMoneyAmounts", {static_cast<std::int32_t>(count)});
    // True says that the amount was handed to the host; the call brings back no confirmation.
    return true;
}

int Platform::readCoins() {
    auto* h = host();
    return h ? h->callInt("internalGetGoldAmounts", {}, -1) : -1;
}

bool Platform::saveCoins(int coins) {
    auto* h = host();
    if (!h) return false;
    h->call("internalSaveGoldAmounts", {static_cast<std::int32_t>(coins)});
    return true;
}

double Platform::getScreenInch() {
    auto* h = host();
    return h ? h->callDouble("GetScreenInches", {}, -1.0) : -1.0;
}

// Without a host the stereo view assumes a 6 x 3 inch phone screen.
float Platform::getScreenWidth() {
    auto* h = host();
    // Converts inches to centimetres: the fallback of 6 inches gives 15.24.
    return (h ? h->callFloat("GetScreenInchesWidth", {}, 6.f) : 6.f) * 2.54f;
}

float Platform::getScreenHeight() {
    auto* h = host();
    // The fallback of 3 inches gives 7.62 cm.
    return (h ? h->callFloat("GetScreenInchesHeight", {}, 3.f) : 3.f) * 2.54f;
}

bool Platform::ConsumeOrientationFixResume() {
    auto* h = host();
    return h ? h->callBool("consumeOrientationFixResume", {}, false) : false;
}

void Platform::flurryEvent_onRetryTime(int levelID) {
    callHost("flurryEvent_onRetryTime", {static_cast<std::int32_t>(levelID)});
}

void Platform::flurryEvent_onLogLevelSecondDay(int levelID) {
    callHost("flurryEvent_onLogLevelSecondDay", {static_cast<std::int32_t>(levelID)});
}

void Platform::flurryEvent_onLogMotoLevel(int motoID, int motoLevel) {
    callHost("flurryEvent_onLogMotoLevel", {static_cast<std::int32_t>(motoID), static_cast<std::int32_t>(motoLevel)});
}

// ---------------------------------------------------------------------------------------------
// Focus

void Platform::onApplicationFocus(bool hasFocus) {
    // A duplicate may still get focus events before it is removed; acting on them would schedule
    // or cancel notifications twice.
    if (duplicate) return;
    if (hasFocus)
        OnResume();
    else
        OnPause();
}

void Platform::OnPause() {
    eng::Log::error(" on applicaiton pause ");
    // Before init() there is no bound activity to schedule with.
    if (!isInit) return;
    setAllNotification();
}

void Platform::OnResume() {
    eng::Log::error(" on applicaiton resume ");
    if (!isInit) return;
    cancleAllNotification();
}

// ---------------------------------------------------------------------------------------------
// Host to game

bool Platform::onMessage(const std::string& method, const std::string& argument) {
    // Refusing the message also keeps a duplicate from paying a video reward a second time.
    if (duplicate) return false;
    // Names must match exactly. An unknown one returns false, which tells the caller that nothing
    // here handled it.
    if (method == "onAndroidCreate") onAndroidCreate(argument);
    else if (method == "videoReward") videoReward();
    else if (method == "setVideoButton") setVideoButton(argument);
    else if (method == "onFullScreenSmallClosed") onFullScreenSmallClosed();
    else return false;
    return true;
}

void Platform::onAndroidCreate(const std::string& /*message*/) {
    // Before the launch wait is over the menu still ends the start-up screen itself.
    if (!hasWaitFakeLoadingOver) return;
    if (jc) currentActivity = readActivity(*jc);
    disableFakeLoading();
    hideFeatureView();
}

void Platform::videoReward() {
    // At most one panel pays, tried in the order money, gold, garage. If none is found nothing is
    // added, yet the save and the screen update below still run.
    if (auto* money = VideoRewardPanels::find(VideoRewardPanels::MONEY)) {
        GameData::setMoney(GameData::currentMoney + 100);
        playSound(AudioType::Money);
        // Disabling the control comes after the payout, in each of the three branches.
        money->disableControl();
    } else if (auto* gold = VideoRewardPanels::find(VideoRewardPanels::GOLD)) {
        GameData::setGold(GameData::currentGold + 1);
        playSound(AudioType::Coin);
        gold->disableControl();
    } else if (auto* garage = VideoRewardPanels::find(VideoRewardPanels::GARAGE)) {
        // The garage counts the video when its button is pressed, so this one is already in:
        // the first six videos of a day pay gold, every later one money.
        if (GameData::rewardVideoCount < 7) {
            GameData::setGold(GameData::currentGold + 1);
            playSound(AudioType::Coin);
        } else {
            GameData::setMoney(GameData::currentMoney + 100);
            playSound(AudioType::Money);
        }
        garage->disableControl();
    }
    // Saved before any hook runs, so the new balance is stored before the screens react to it.
    GameData::saveData();

    auto& hooks = PlatformHooks::get();
    // During the tutorial the balance display is refreshed and the next-bike button enabled in
    // place of the reward window. An unknown state counts as outside the tutorial.
    if (tutorialState().value_or(false)) {
        if (hooks.refreshMoneyAndGold) hooks.refreshMoneyAndGold();
        if (hooks.enableNextMotoButton) hooks.enableNextMotoButton();
    } else if (hooks.showVideoRewardPopWindow) {
        hooks.showVideoRewardPopWindow();
    }
}

void Platform::setVideoButton(const std::string& state) {
    auto tutorial = tutorialState();
    // With an unknown tutorial state the flag keeps its last value.
    if (!tutorial) return;
    // The tutorial forces the button off whatever the host says; otherwise exactly "1" turns it on
    // and any other text turns it off.
    GlobalData::canPressVedioReward = *tutorial ? false : state == "1";
}

void Platform::onFullScreenSmallClosed() {
    // The hook is optional; without one the message still counts as handled.
    if (auto& closed = PlatformHooks::get().onExitFullScreenSmallClosed) closed();
}
