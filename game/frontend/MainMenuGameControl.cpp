/*
 * Runs the main menu scene: it prepares saved data and device settings, carries out the once-a-day
 * work, and switches between the menu's screens. awake() publishes the instance and hooks, start()
 * loads data before anything reads it, and init() opens the first screen once the loading cover is
 * gone. Screen changes pass through setState(), which records the state in GlobalData and tells
 * UIControlInMainMenu which panel to show. That state is global, so a player returning from a race
 * lands on the screen they left.
 */
#include "game/frontend/MainMenuGameControl.h"

#include "game/adplacement/DEZOverlayAds.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/DesktopOptions.h"
#include "engine/render/Camera.h"
#include "game/adscore/AdsBootstrap.h"
#include "game/frontend/MotoShowManager.h"
#include "game/frontend/PlayerControlInMenu.h"
#include "game/frontend/UIControlInMainMenu.h"
#include "game/gamedata/AchievementData.h"
#include "game/gamedata/Garage.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/gamedata/LevelData.h"
#include "game/gamedata/LocalClock.h"
#include "game/gamedata/MotoData.h"
#include "game/host/Platform.h"
#include "game/host/PlatformHooks.h"
#include "game/race/AudioController.h"
#include "game/race/GameController.h"

#include <algorithm>

MainMenuGameControl* MainMenuGameControl::instance = nullptr;
// Static flags, so the work they guard is done once per process and not once per visit to the
// menu.
bool MainMenuGameControl::hasGetDeviceData = false;
bool MainMenuGameControl::hasGlobalInit = false;
bool MainMenuGameControl::isVrBack = false;

void MainMenuGameControl::awake() {
    // The ad library starts with the first menu and then lives on its own.
    AdsBootstrap::Ensure();
    DEZOverlayAds::BindSceneAd(object().engine().find(DEZOverlayAds::SceneAdRootName));
    DEZOverlayAds::SetSceneAd(false);
    instance = this;
    // The host bridge sits below the sound player; it reaches the one of the current scene here.
    PlatformHooks::get().playSound = [](AudioType type) {
        // The player is looked up at each call and not captured, so the hook follows whichever one
        // is current and stays silent when there is none.
        if (AudioController::instance) AudioController::instance->play(type);
    };
    if (!hasGetDeviceData) {
        hasGetDeviceData = true;
        // Measured once: a later visit to the menu never changes the device class mid-process.
        const eng::SystemInfo& info = object().engine().systemInfo();
        // The player's quality choice overrides the measured class; "auto" keeps it.
        GlobalData::isGoodDevice =
            eng::DesktopOptions::current().goodDevice(GlobalData::isGoodDeviceFor(info.systemMemoryMB, info.graphicsMemoryMB));
    }
}

void MainMenuGameControl::onDestroy() {
    // The check matters when a new menu's awake() has already taken over the pointer: the old
    // object must not clear it.
    if (instance == this) instance = nullptr;
}

void MainMenuGameControl::start() {
    eng::Log::error(".....start");
    // From here on races are started by the menu with the player's choices, not a test set-up.
    GameController::debugMode = false;
    mainCamera = eng::Camera::main();
    // The reflection is an extra model under the garage, so it is made just for devices classed as
    // good; awake() has settled that class by now.
    if (GlobalData::isGoodDevice && garage) {
        if (eng::Object* reflect = eng::Resources::instantiate(REFLECT_RESOURCE, &garage->object())) {
            reflect->transform().setLocalPosition({0.f, -1.4f, 0.f});
            // A negative height scale turns the copy upside down, which together with the drop of
            // 1.4 makes it look like a mirror image in the floor.
            reflect->transform().setLocalScale({1.f, -1.f, 1.f});
        }
    }
    // Must come before the calls below, since the day checks, the report and the motorcycle
    // display work from the loaded data.
    loadGameDataOnce();

    eng::Log::error(".....start init");
    GlobalData::init();
    eng::Log::error(".....end init");
    if (PlayerControlInMenu::instance) PlayerControlInMenu::instance->init();

    applyDayChange();
    // Only the first menu of the process waits for the loading cover and then reaches init()
    // through disableFakeloading(). On later visits nothing is scheduled here, and init() runs
    // when an "init" message arrives in onMessage().
    if (!Platform::hasWaitFakeLoadingOver)
        invoke("disableFakeloading", Platform::lanuchWaitTime, [this] { disableFakeloading(); });
    // Recorded before the report is considered: on the first run this makes the first date equal
    // to today, so the report holds back. In the other order an unset date could pass for an
    // earlier day.
    recordFirstDay();
    sendSecondDayReport();

    if (MotoShowManager::instance) MotoShowManager::instance->showMoto(GlobalData::currentPlayerMotoID);
    GameData::saveData();
    AchievementData::getAchievementData();
    Platform::hideFeatureView();
}

void MainMenuGameControl::update() {
    // Nothing moves unless one of the two flags asks for it. If both are set, the centre move is
    // done first, and the move to the left follows once the first flag is cleared.
    if (!mainCamera || !(motoToCenter || motoToLeft)) return;
    const eng::Vec3 target = motoToCenter ? cameraRefitPos : cameraNormalPos;
    eng::Transform& camera = mainCamera->transform();
    // The step is a share of the remaining distance, so the camera slows as it nears the target.
    // The cap at 1 keeps a long frame from carrying it past: a product of 1.4 lands exactly on the
    // target.
    const float step = std::clamp(eng::Time::deltaTime() * cameraTransSpeed * timeFactor, 0.f, 1.f);
    camera.setPosition(camera.position() + (target - camera.position()) * step);
    // Eases the start of the move. The factor grows by 0.05 per frame, not per second, so from 0
    // it takes 20 frames to reach full speed.
    timeFactor = std::clamp(timeFactor + 0.05f, 0.f, 1.f);
    // Covering a share of the distance each time may never quite arrive, so a gap under 0.1 counts
    // as done. The camera stays where it is then, without a final jump.
    if (glm::length(target - camera.position()) < 0.1f) {
        if (motoToCenter) motoToCenter = false;
        else motoToLeft = false;
    }
}

void MainMenuGameControl::loadGameDataOnce() {
    if (hasGlobalInit) return;
    // Later menus keep working with the values in memory, because running the init calls again
    // could replace progress made since the start.
    hasGlobalInit = true;
    AchievementData::init();
    LevelData::init();
    MotoData::init();
    GameData::init();
    LevelData::getLevels();
    // The file holds the whole progress from the first start on, first-run values included;
    // what a player already has is never written over.
    GameData::writeFirstRunValues();
    GameData::saveData();
}

void MainMenuGameControl::disableFakeloading() {
    Platform::disableFakeLoading();
    // Set for the rest of the process, so the next menu's start() does not wait again. The delayed
    // init() below then opens the first screen.
    Platform::hasWaitFakeLoadingOver = true;
    Platform::showFullScreenSmall();
    invoke("init", INIT_DELAY, [this] { init(); });
}

bool MainMenuGameControl::onMessage(const std::string& method, const std::string& /*argument*/) {
    // Returning false for any other name tells the sender that the message was not handled here;
    // the argument plays no part.
    if (method != "init") return false;
    init();
    return true;
}

void MainMenuGameControl::playMenu() {
    if (AudioController::instance) AudioController::instance->play(AudioType::Menu);
}

void MainMenuGameControl::init() {
    playMenu();
    // Null means no screen has been shown yet in this process. Any other value was left by an
    // earlier screen and survived the scene change.
    const auto state = static_cast<GameState>(GlobalData::gameState);
    if (state != GameState::Null) {
        // Back from a race or the head-mounted mode: the same screen again, "back" unchanged.
        setState(state, false);
        return;
    }
    setState(GameState::HomePage, true);
    // The two checks are independent, so a first visit can ask for both the name window and the
    // bonus. Both come after setState(), which resets the overlays and opens the home page beneath
    // them.
    if (!GameData::hasCreateName) showCreateName();
    if (Platform::canShowDailyBonus() && Platform::getDailyBonusDay() != -1 && GameData::readHadPassTutorial(0))
        showDailyBonus();
}

// The ordinary way to change screens: it also remembers the screen being left, for "back".
void MainMenuGameControl::setState(GameState state) { setState(state, true); }

void MainMenuGameControl::setState(GameState state, bool changePreviousState) {
    // The overlays close with any state change; the switch below opens the state's own panel.
    // "Back" from the first screen of the process leads home, never to the empty state.
    if (GlobalData::gameState == static_cast<int>(GameState::Null))
        GlobalData::gameState = static_cast<int>(GameState::HomePage);
    // Must run before the new state is stored. Going from HomePage to SelectMoto leaves
    // previousState at HomePage; with false, previousState keeps the value it had.
    if (changePreviousState) GlobalData::previousState = GlobalData::gameState;
    GlobalData::gameState = static_cast<int>(state);
    // The scene ad belongs to the motorcycle screen alone. It is set before the UI check, so it
    // follows the state even when no UI root exists.
    DEZOverlayAds::SetSceneAd(state == GameState::SelectMoto);
    if (UIControlInMainMenu* ui = UIControlInMainMenu::instance) {
        ui->isShowAchievement = false;
        ui->isShowGold = false;
        ui->isShowMoney = false;
        ui->isShowPopWindow = false;
        // A state without a case here is still recorded and still resets the overlay flags, but no
        // panel is opened for it.
        switch (state) {
        case GameState::HomePage: ui->showHomePage(); break;
        case GameState::CareerUI: ui->showSecondary(); break;
        case GameState::QuickStart: ui->showSelectTrack(); break;
        case GameState::SelectMoto: ui->showSelectMoto(); break;
        default: break;
        }
    }
}

void MainMenuGameControl::showAchievement() {
    // Overlays leave gameState alone, so the screen beneath is still the current one. The ad stays
    // off until setState() enters SelectMoto again, which matters when the overlay was opened from
    // there.
    DEZOverlayAds::SetSceneAd(false);
    if (UIControlInMainMenu* ui = UIControlInMainMenu::instance) {
        ui->isShowAchievement = true;
        ui->showAchievement();
    }
}

void MainMenuGameControl::showGold() {
    DEZOverlayAds::SetSceneAd(false);
    if (UIControlInMainMenu* ui = UIControlInMainMenu::instance) {
        ui->isShowGold = true;
        ui->showGold();
    }
}

void MainMenuGameControl::showMoney() {
    DEZOverlayAds::SetSceneAd(false);
    if (UIControlInMainMenu* ui = UIControlInMainMenu::instance) {
        ui->isShowMoney = true;
        ui->showMoney();
    }
}

void MainMenuGameControl::showPopWindow() {
    // Unlike the three overlays above, the pop-up does not touch the scene ad, so hidePopWindow()
    // has nothing to restore.
    if (UIControlInMainMenu* ui = UIControlInMainMenu::instance) {
        ui->isShowPopWindow = true;
        ui->showPopWindow();
    }
}

void MainMenuGameControl::hidePopWindow() {
    if (UIControlInMainMenu* ui = UIControlInMainMenu::instance) {
        ui->isShowPopWindow = false;
        ui->hidePopWindow();
    }
}

namespace {
// Runs the action on the current UI root and does nothing when there is none, so the forwarding
// calls below need no null check of their own.
template <class F> void withRoot(F f) {
    if (UIControlInMainMenu* ui = UIControlInMainMenu::instance) f(*ui);
}
} // namespace

void MainMenuGameControl::showCreateName() { withRoot([](UIControlInMainMenu& ui) { ui.showCreateName(); }); }
void MainMenuGameControl::showDailyBonus() { withRoot([](UIControlInMainMenu& ui) { ui.showDailyBonus(); }); }
void MainMenuGameControl::hideDailyBonus() { withRoot([](UIControlInMainMenu& ui) { ui.hideDailyBonus(); }); }
void MainMenuGameControl::showSetting() { withRoot([](UIControlInMainMenu& ui) { ui.showSetting(); }); }
void MainMenuGameControl::hideSetting() { withRoot([](UIControlInMainMenu& ui) { ui.hideSetting(); }); }
void MainMenuGameControl::showVrHintWindow() { withRoot([](UIControlInMainMenu& ui) { ui.showVrHintVindow(); }); }
void MainMenuGameControl::hideVrHintWindow() { withRoot([](UIControlInMainMenu& ui) { ui.hideVrHintWindow(); }); }
void MainMenuGameControl::showVrPopWindow() { withRoot([](UIControlInMainMenu& ui) { ui.showVrPopWindow(); }); }
void MainMenuGameControl::hideVrPopWindow() { withRoot([](UIControlInMainMenu& ui) { ui.hideVrPopWindow(); }); }

int MainMenuGameControl::getCurrentDate() { return LocalClock::todayStamp(); }

// Not a plain question: on a new day it also stores today's stamp, so it answers false once and
// true for the rest of the day. An extra call ahead of applyDayChange() would use up that one
// false answer, and the daily reset would be missed.
bool MainMenuGameControl::isToday() {
    const int today = getCurrentDate();
    if (today == GameData::readCurrentDate()) return true;
    GameData::setCurrentDate(today);
    return false;
}

void MainMenuGameControl::applyDayChange() {
    if (isToday()) return;
    // A new day makes the bonus available again and restarts the count of reward videos.
    GameData::setHasGetDailyBonus(false);
    GameData::setRewardVideoCount(0);
}

void MainMenuGameControl::recordFirstDay() {
    // The flag guards the date, so the first day is written once and later starts keep it.
    if (GameData::hasSetFirstDate) return;
    GameData::setFirstDate(getCurrentDate());
    GameData::setHasSetFirstDate(true);
}

namespace {
// The entry before the first unset one: how far the player got. 0 when even the first is unset.
template <class Flags> int lastReached(const Flags& flags) {
    // Expects the flags to be set without gaps from the front: true, true, false gives 2 - 1 = 1,
    // but true, false, true gives 0. With every flag set the search stops at the end and the last
    // index is returned; an empty list gives 0.
    auto firstUnset = std::find(flags.begin(), flags.end(), false);
    return std::max(0, static_cast<int>(firstUnset - flags.begin()) - 1);
}
} // namespace

void MainMenuGameControl::sendSecondDayReport() {
    // Any date other than the first one counts, so a player who returns after five days is
    // reported then. Only the stamps' equality is tested, not the distance between them.
    if (GameData::hasLogSecondDayData || getCurrentDate() == GameData::firstDate) return;
    const int levelID = lastReached(GameData::isLevelUnlock);
    const int motoID = lastReached(GameData::isMotoBuy);
    Platform::flurryEvent_onLogLevelSecondDay(levelID);
    Platform::flurryEvent_onLogMotoLevel(motoID, GameData::motoLevel[motoID]);
    // Marks the report as sent, so later starts leave at the check above.
    GameData::setHasLogSecondDayData(true);
}
