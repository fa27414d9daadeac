/*
 * Gathers a finished race into a settlement, then plays the results screen from its outcome.
 * show() reads the standings from the race controller and the rider names from SceneLoader,
 * settles them, and schedules the rest through invoke: a pause, a count-up that update() advances
 * each frame, and the exact final figures. The buttons have two separate conditions, enabled once
 * the count and any rating window are done, and visible once a result ad has had its delay. show()
 * pays the reward through the settlement, so it has to run once per race.
 */
#include "game/raceui/UIComplete.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/adplacement/DEZOverlayAds.h"
#include "game/bike/MotorController.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/host/Platform.h"
#include "game/race/AudioController.h"
#include "game/race/GameController.h"
#include "game/race/RaceUI.h"
#include "game/race/SceneLoader.h"

#include <algorithm>
#include <cmath>

// Set while a results screen exists; UIControlInPlay compares its own pointer with it to notice
// that the screen has closed itself.
UIComplete* UIComplete::instance = nullptr;
const std::array<std::string, 9> UIComplete::trackNameStr = {"Mountain",  "Holland", "Argentina", "Indiana", "Brazil 01",
                                                             "Brazil 02", "Japan",   "Malaysia",  "Italy"};

namespace {
// Takes the rule as the plain int GlobalData keeps; a value outside the three rules gives "NULL".
const char* ruleName(int rule) {
    switch (static_cast<PlayMethod>(rule)) {
    case PlayMethod::Normal: return "Normal";
    case PlayMethod::KnockOut: return "KnockOut";
    case PlayMethod::TimeTrail: return "TimeTrail";
    default: return "NULL";
    }
}
} // namespace

void UIComplete::awake() { instance = this; }

void UIComplete::onDestroy() {
    // The scheduled callbacks hold this object's pointer, so none may remain to fire after it is
    // gone.
    cancelInvoke();
    DEZOverlayAds::SetGameResultAd(false);
    if (winParticle) eng::destroy(winParticle);
    winParticle = nullptr;
    // Cleared only if it still points here, so a screen that has since taken over keeps its place.
    if (instance == this) instance = nullptr;
}

// Sums the waypoint distances from the bike's current target to the end of the list and divides by
// the assumed speed: 60 units left at 30 per second add 2 s. The stretch from the bike to its
// target isn't counted. The early return skips finished bikes and keeps a zero speed out of the
// division. The sum goes into the bike's own clock, so a second call would add it again.
void UIComplete::calculateScore(MotorController& c, float terminalSpeed) {
    if (c.hasPassedLaps >= GlobalData::laps || c.mWayPoints.empty() || terminalSpeed <= 0.f) return;
    const auto& p = c.mWayPoints;
    float rest = 0.f;
    // A cursor past the end is held to the last waypoint, which leaves nothing to add.
    int start = std::clamp(c.currentTargetCursor, 0, static_cast<int>(p.size()) - 1);
    for (size_t i = static_cast<size_t>(start); i + 1 < p.size(); ++i) rest += glm::length(p[i + 1] - p[i]);
    c.hasPassedTime += rest / terminalSpeed;
}

void UIComplete::show() {
    GameController* gc = GameController::instance;
    object().setActive(true);
    SettlementInput in;
    in.career = GlobalData::currentRaceType == static_cast<int>(RaceType::Normal);
    in.level = GlobalData::currentLevel;
    in.rule = static_cast<PlayMethod>(GlobalData::currentPlayMethod);
    in.failed = gc && gc->isFailed;
    // Without a race controller the player is taken to be in the last slot, and below every
    // entrant gets rank 6.
    in.playerSlot = gc ? gc->playerLoadID : 5;
    in.secondsPlayed = eng::Time::realtimeSinceStartup() - GameController::startTime;
    for (size_t i = 0; i < 6; ++i) {
        SettlementEntrant& e = in.entrants[i];
        e.name = SceneLoader::aiInfo[i].name;
        e.countryID = SceneLoader::aiInfo[i].countryID;
        e.isPlayer = static_cast<int>(i) == in.playerSlot;
        e.rank = gc ? gc->rank[i] : 6;
        MotorController* c = gc ? gc->motoCtrl[i] : nullptr;
        if (c) {
            // Must come before the time is copied, or the settlement would rank the podium by the
            // unfinished clocks.
            if (in.rule == PlayMethod::Normal && e.rank <= 3) calculateScore(*c, aiGetTerminalSpeed);
            e.time = c->hasPassedTime;
            e.distance = c->distance;
        }
    }
    // Taken from the input, so the player's own figures count up to the raced values and not to
    // those settle adjusts for the top three.
    _playerTime = in.entrants[static_cast<size_t>(std::clamp(in.playerSlot, 0, 5))].time;
    _playerDistance = in.entrants[static_cast<size_t>(std::clamp(in.playerSlot, 0, 5))].distance;

    result = RaceSettlement::settle(in);
    wantedRewardMoney = result.reward;
    // The results view puts the confetti on its panel; without a view it simply waits unseen.
    if (result.winParticle && GlobalData::isGoodDevice && !winParticle) {
        winParticle = eng::Resources::instantiate("gameResources/Particle_win", &object());
        if (winParticle) {
            winParticle->transform().setLocalPosition(winParticlePosition);
            winParticle->transform().setLocalEulerAngles(winParticleAngles);
        }
    }
    // GCC 12 wrongly reports this string copy as overlapping (a known false positive of -Wrestrict).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    rewardMoney = "0";
#pragma GCC diagnostic pop
    distanceValue = "0m";
    timeValue = "00:00:00";
    // Read after the settlement, so the wallet already contains the reward while the reward label
    // still counts up from zero.
    moneyValue = std::to_string(GameData::currentMoney);
    goldValue = std::to_string(GameData::currentGold);
    trackName = trackNameStr[static_cast<size_t>(std::clamp(GlobalData::currentTrackID, 0, 8))];
    playMethod = ruleName(GlobalData::currentPlayMethod);

    Platform::showFeatureView();
    ++GameController::endCount;
    // With hasRate set an ad is shown; otherwise the controller is asked for the rating window,
    // and the buttons wait for it.
    if (GameData::hasRate) {
        GameController::endCount = 0;
        DEZOverlayAds::ShowInterstitial();
    } else {
        disableControl();
        if (gc) gc->showRate();
    }
    disableControl();
    // The count starts after 0.5 s and lasts 1 s, so the final figures stand 1.5 s after the
    // screen opens. The second invoke is nested so that its second begins with the count.
    invoke("startCount", 0.5f, [this] {
        isChangeNumValue = true;
        tempMoney = tempDis = tempTime = 0.f;
        _countStarted = static_cast<float>(eng::Time::time());
        invoke("endCount", 1.f, [this] {
            isChangeNumValue = false;
            // Written outright because the count-up may stop short of the full amount.
            rewardMoney = std::to_string(wantedRewardMoney);
            timeValue = RaceSettlement::formatTime(_playerTime);
            distanceValue = RaceSettlement::formatDistance(_playerDistance);
            // While the rating window is up the buttons wait for it (it counts as shown, and so sets
            // hasRate, the moment it opens); with no window up nothing else would enable them.
            if (!(RaceUI::instance && RaceUI::instance->isRateShowing())) enableControl();
        });
    });
    // With a result ad ready the buttons stay hidden for 2.5 s; with none they keep their visible
    // default.
    resultAdReady = DEZOverlayAds::CanShowOverlay("overlay_gameresult");
    if (resultAdReady) {
        buttonsVisible = false;
        // While an interstitial covers the screen the delay would pass unseen, so update() starts
        // it once the ad has closed.
        if (!DEZOverlayAds::IsInterstitialShowing()) invoke("showButtons", 2.5f, [this] { buttonsVisible = true; });
        else continueDelayAfterInterstitial = true;
    }
}

void UIComplete::update() {
    const float dt = eng::Time::deltaTime();
    if (isChangeNumValue) {
        // Each step is cut to a whole number: at 60 frames a second a reward of 1000 grows by 16 a
        // frame and reaches about 960, and one of 50 stays at 0 until endCount sets it.
        tempMoney = std::min(static_cast<float>(wantedRewardMoney), tempMoney + std::trunc(dt * wantedRewardMoney));
        tempTime = std::min(_playerTime, tempTime + dt * _playerTime);
        tempDis = std::min(_playerDistance, tempDis + dt * _playerDistance);
        rewardMoney = std::to_string(static_cast<int>(tempMoney));
        timeValue = RaceSettlement::formatTime(tempTime);
        distanceValue = RaceSettlement::formatDistance(tempDis);
    }
    bool popup = (RaceUI::instance && RaceUI::instance->isRateShowing()) || DEZOverlayAds::IsInterstitialShowing() ||
                 Platform::isFullScreenSmallShowing();
    // The result ad is asked for once, and not before whatever covers the screen has gone.
    if (resultAdReady && !resultAdRequested && !popup) {
        resultAdRequested = true;
        DEZOverlayAds::SetGameResultAd(true);
    }
    if (continueDelayAfterInterstitial && !DEZOverlayAds::IsInterstitialShowing()) {
        // Cleared first, so that the delay is scheduled once and not on each following frame.
        continueDelayAfterInterstitial = false;
        invoke("showButtons", 2.5f, [this] { buttonsVisible = true; });
    }
}

// Destroys the whole object, so callers must drop their pointer to it; onDestroy does the cleaning
// up.
void UIComplete::hide() {
    Platform::hideFeatureView();
    eng::destroy(&object());
}

void UIComplete::enableControl() { buttonsEnabled = true; }
void UIComplete::disableControl() { buttonsEnabled = false; }

void UIComplete::onRetry() {
    if (AudioController::instance) AudioController::instance->play(AudioType::Button_Press);
    if (GameController::instance) GameController::instance->setState(GameState::SelectMoto);
}

// Saves before the state change leads out of the race. The choice of screen matches the one the
// back key makes in UIControlInPlay.
void UIComplete::onNextRace() {
    if (AudioController::instance) AudioController::instance->play(AudioType::Button_Press);
    GameData::saveAllData();
    bool career = GlobalData::currentRaceType == static_cast<int>(RaceType::Normal);
    if (GameController::instance) GameController::instance->setState(career ? GameState::CareerUI : GameState::QuickStart);
}
