/*
 * Stands between the race and its screens: it passes the race's requests on to the riding display,
 * swaps that display with the pause menu and the results, and turns keys and pad buttons into
 * state changes. The race reaches it through RaceUI::instance, set in awake. The riding display is
 * picked up in update(), and until then requests meant for it do nothing. The results screen can
 * destroy itself, so its pointer is checked against UIComplete::instance before use.
 */
#include "game/raceui/UIControlInPlay.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "game/adplacement/DEZOverlayAds.h"
#include "game/frontend/FakeLoading.h"
#include "game/frontend/TurtorialManager.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/host/Platform.h"
#include "game/race/GameController.h"
#include "game/raceui/UIComplete.h"
#include "game/raceui/UIPause.h"
#include "game/raceui/UIPlay.h"

UIControlInPlay* UIControlInPlay::instance = nullptr;

namespace {
// Builds a panel from its prefab. If that yields no object, a bare one is made under the name
// after the slash, "UIPause" for "UI/UIPause", and the component is added if it is missing, so the
// caller gets a usable panel either way.
template <class T> T* createPanel(const std::string& path, eng::Object* parent) {
    eng::Object* o = eng::Resources::instantiate(path, parent);
    if (!o) o = eng::createObject(path.substr(path.find('/') + 1), parent);
    T* t = o->getComponent<T>();
    return t ? t : o->addComponent<T>();
}
} // namespace

void UIControlInPlay::awake() {
    instance = this;
    RaceUI::instance = this;
    // A pause menu that already exists is reused, so there aren't two answering to
    // UIPause::instance. It is hidden at once, as the race starts without it.
    if (!UIPause::instance) pauseMenu = createPanel<UIPause>("UI/UIPause", &object());
    else pauseMenu = UIPause::instance;
    pauseMenu->hide();
}

void UIControlInPlay::onDestroy() {
    if (instance == this) instance = nullptr;
    // RaceUI::instance is a separate pointer to the same object and has to be cleared too, or the
    // race would call into a destroyed screen.
    if (RaceUI::instance == this) RaceUI::instance = nullptr;
}

void UIControlInPlay::showUIPlay() {
    if (play) {
        play->show();
        play->enableControl();
    }
    if (pauseMenu) pauseMenu->hide();
    if (complete) {
        // The results are destroyed and not just hidden, so the next race's end builds a fresh
        // screen with its ad and count flags at their defaults.
        eng::destroy(&complete->object());
        complete = nullptr;
    }
    eng::Resources::clearCache();
}

void UIControlInPlay::showPause() {
    eng::Log::error("pause show start");
    if (!pauseMenu) pauseMenu = createPanel<UIPause>("UI/UIPause", &object());
    pauseMenu->show();
    if (play) {
        // Here the riding display is disabled and hidden; showComplete only disables it.
        play->disableControl();
        play->hide();
    }
    if (complete) {
        eng::destroy(&complete->object());
        complete = nullptr;
    }
    eng::Resources::clearCache();
}

void UIControlInPlay::showComplete() {
    // Must come first: a results screen that has closed itself would leave a stale pointer, and
    // show() would be called on it.
    forgetClosedResults();
    if (!complete) complete = createPanel<UIComplete>("UI/UIComplete", &object());
    complete->show();
    if (play) play->disableControl();
    if (pauseMenu) pauseMenu->hide();
    eng::Resources::clearCache();
}

// This and the forwarding calls below quietly do nothing while there is no riding display.
void UIControlInPlay::reset() {
    if (play) play->reset();
}

void UIControlInPlay::init() {
    if (play) play->init();
}
void UIControlInPlay::show() {
    if (play) play->show();
}
void UIControlInPlay::hide() {
    if (play) play->hide();
}
void UIControlInPlay::enableControl() {
    if (play) play->enableControl();
}
void UIControlInPlay::disableControl() {
    if (play) play->disableControl();
}
void UIControlInPlay::enableAddSpeed() {
    if (play) play->enableAddSpeed();
}
void UIControlInPlay::showStartTime(int value) {
    if (play) play->showStartTime(value);
}
void UIControlInPlay::hideStartTime() {
    if (play) play->hideStartTime();
}
void UIControlInPlay::showLaps() {
    if (play) play->showLaps();
}
void UIControlInPlay::showAddTimeHint(float seconds) {
    if (play) play->showAddTimeHint(seconds);
}
void UIControlInPlay::showOutFlag(const std::string& name) {
    if (play) play->showOutFlag(name);
}
void UIControlInPlay::setToBlackScreen() {
    if (play) play->setToBlackScreen();
}
void UIControlInPlay::setToNormalScreen() {
    if (play) play->setToNormalScreen();
}
// The steering values are static in UIPlay and can be read with no display present. isReduceSpeed
// belongs to the display itself, so it needs the null test and reads false without one.
float UIControlInPlay::directionRatio() const { return UIPlay::directionRatio; }
float UIControlInPlay::speedRatio() const { return UIPlay::speedRatio; }
bool UIControlInPlay::isBrake() const { return UIPlay::isBrake; }
bool UIControlInPlay::isReduceSpeed() const { return play && play->isReduceSpeed; }
bool UIControlInPlay::isPauseShowing() const { return UIPause::isShowing; }

void UIControlInPlay::showRate() {
    // The rating window belongs to the settings screens; while it is up the results wait.
    if (eng::Resources::hasPrefab("UI/UIRate") && !rateShowing) {
        eng::Resources::instantiate("UI/UIRate", &object());
        rateShowing = true;
    }
}

// False when no tutorial manager exists; backKey ignores the key while this is true.
bool UIControlInPlay::inTutorial() const { return TurtorialManager::instance && TurtorialManager::instance->isInTurtorial; }

// The throttle lesson comes when the countdown ends, once per player.
void UIControlInPlay::tutorialAccelerateMayShow() { TurtorialManager::ensure()->onHintAddSpeed(); }

// Steps back one level from wherever the player is: riding and pause swap, and the results close
// what lies on top before leaving the race.
void UIControlInPlay::backKey() {
    GameController* gc = GameController::instance;
    // An ad, the continuation loading screen, the time before the start and the tutorial each
    // swallow the key.
    if (DEZOverlayAds::IsInterstitialShowing() || FakeLoading::instance || !gc || !gc->startRace || inTutorial()) return;
    switch (static_cast<GameState>(GlobalData::gameState)) {
    case GameState::Play: gc->setState(GameState::Pause); break;
    case GameState::Pause: gc->setState(GameState::Play); break;
    case GameState::Complete:
        // One layer goes per press: first the small full-screen view, then the rating window, and
        // the next press leaves the results.
        if (Platform::isFullScreenSmallShowing()) {
            Platform::hideFullScreenSmall();
        } else if (rateShowing) {
            // The end of the count-up leaves the buttons disabled while the rating window is up,
            // so closing the window has to enable them.
            if (complete) complete->enableControl();
            rateShowing = false;
            if (eng::Object* rate = eng::findObject("UIRate")) eng::destroy(rate);
        } else {
            GameData::saveAllData();
            bool career = GlobalData::currentRaceType == static_cast<int>(RaceType::Normal);
            gc->setState(career ? GameState::CareerUI : GameState::QuickStart);
        }
        break;
    default: break;
    }
}

// Compares the pointers without following the stored one, which may already be stale. It relies on
// UIComplete::onDestroy clearing the instance.
void UIControlInPlay::forgetClosedResults() {
    // The results screen may close itself (hide destroys it); its instance goes with it.
    if (complete && UIComplete::instance != complete) complete = nullptr;
}

void UIControlInPlay::update() {
    // Done before anything below looks at the results screen.
    forgetClosedResults();
    if (!play) play = UIPlay::instance;
    if (eng::Input::backKeyDown() || eng::Input::getGamepadButtonDown(eng::GamepadButton::Start)) backKey();
    // R (or the pad's Y) restarts a race under way at once, as the pause menu's restart does.
    GameController* gc = GameController::instance;
    // Worked out after the back key, so a press that has just paused the race also rules out a
    // restart in the same frame.
    const bool riding = gc && gc->startRace && !gc->hasComplete && !UIPause::isShowing && !FakeLoading::instance &&
                        static_cast<GameState>(GlobalData::gameState) == GameState::Play;
    if (riding && (eng::Input::getKeyDown(eng::Key::R) || eng::Input::getGamepadButtonDown(eng::GamepadButton::Y))) {
        // The clock is set back to normal speed before the reset, and the return keeps the same
        // press of R from reaching the menus below.
        eng::Time::setTimeScale(1.f);
        gc->reset();
        return;
    }
    // Keyboard and gamepad in the pause menu: R restarts, Q (or the pad's Back) leaves the race.
    if (UIPause::isShowing && UIPause::instance) {
        // Restart is tested first and excludes leaving, so one frame triggers one of the two at
        // most.
        if (eng::Input::getKeyDown(eng::Key::R) || eng::Input::getGamepadButtonDown(eng::GamepadButton::Y)) UIPause::instance->onReset();
        else if (eng::Input::getKeyDown(eng::Key::Q) || eng::Input::getGamepadButtonDown(eng::GamepadButton::Back)) UIPause::instance->onMenu();
    }
    // On the results screen: Return goes on, R retries (once the buttons are enabled).
    if (complete && complete->buttonsEnabled) {
        // Going on wins if both keys fall in the same frame. Retry has no pad button here.
        if (eng::Input::getKeyDown(eng::Key::Return) || eng::Input::getGamepadButtonDown(eng::GamepadButton::A)) complete->onNextRace();
        else if (eng::Input::getKeyDown(eng::Key::R)) complete->onRetry();
    }
}
