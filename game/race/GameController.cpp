#include "game/race/GameController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/adplacement/DEZOverlayAds.h"
#include "game/bike/AIControl.h"
#include "game/bike/BrakeMark.h"
#include "game/bike/MotoManager.h"
#include "game/bike/MotorController.h"
#include "game/frontend/Loading.h"
#include "game/frontend/UIBikerShow.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/gamedata/MotoData.h"
#include "game/gamedata/TrackData.h"
#include "game/host/Platform.h"
#include "game/race/AudioController.h"
#include "game/race/MiniMap.h"
#include "game/race/RaceUI.h"
#include "game/race/SceneLoader.h"
#include "game/race/Shadow.h"
#include "game/race/SmoothFollow.h"
#include "game/race/SmoothLookat.h"
#include "game/race/TimeFlagTrack.h"

#include <algorithm>
#include <cmath>

GameController* GameController::instance = nullptr;
bool GameController::debugMode = true;
LevelStruct GameController::quickRaceLevel{};
int GameController::endCount = 0;
double GameController::startTime = 0.0;

namespace {
RaceUI& ui() {
    static RaceUI none;
    return RaceUI::instance ? *RaceUI::instance : none;
}
PlayMethod rule() { return static_cast<PlayMethod>(GlobalData::currentPlayMethod); }
bool careerRace() { return GlobalData::currentRaceType == static_cast<int>(RaceType::Normal); }
} // namespace

int GameController::generateAIid(int levelID) {
    int v = static_cast<int>(std::ceil(levelID / 4.0)) - 1;
    return std::max(0, std::min(9, v));
}

std::vector<int> GameController::makeAiColors(int c) {
    std::vector<int> list;
    list.push_back(c < 1 ? c + 1 : c - 1);
    for (int n = 0; n < 3; ++n) {
        int pick;
        do {
            pick = eng::Random::range(0, GlobalData::motoColorNum);
        } while (pick == c || std::find(list.begin(), list.end(), pick) != list.end());
        list.push_back(pick);
    }
    list.push_back(list.front());
    return list;
}

void GameController::rankFromProgress(std::array<float, SLOT_COUNT>& p, std::array<bool, SLOT_COUNT>& hasFraction,
                                      const std::function<float(int)>& fraction, std::array<int, SLOT_COUNT>& ranks) {
    // Ties are refined pairwise in slot order against the values as they stand, so a third bike
    // level with two already-refined ones keeps its whole count.
    for (int a = 0; a < SLOT_COUNT; ++a)
        for (int b = a + 1; b < SLOT_COUNT; ++b) {
            if (std::fabs(p[a] - p[b]) >= 0.01f) continue;
            if (!hasFraction[a]) {
                p[a] += fraction(a);
                hasFraction[a] = true;
            }
            if (!hasFraction[b]) {
                p[b] += fraction(b);
                hasFraction[b] = true;
            }
        }
    for (int i = 0; i < SLOT_COUNT; ++i) {
        int r = 1;
        for (int j = 0; j < SLOT_COUNT; ++j)
            if (j != i && p[j] > p[i]) ++r;
        ranks[i] = r;
    }
}

void GameController::awake() { instance = this; }

void GameController::onDestroy() {
    if (instance == this) instance = nullptr;
}

int GameController::slotCount() const {
    return std::min(SLOT_COUNT, TrackData::allTrack[static_cast<size_t>(std::clamp(trackID, 0, 8))].motoNum);
}

void GameController::start() {
    // 1-3: who races what, where.
    const bool career = careerRace();
    aiID = career ? generateAIid(GlobalData::currentLevel.levelID) : GlobalData::currentPlayerMotoID;
    isFailed = false;
    const LevelStruct& settings = career ? GlobalData::currentLevel : quickRaceLevel;
    difficulty = career || settings.levelID != 0 ? std::clamp(settings.difficulty, 1, 3) : 3;
    GlobalData::unlockNextLevelSuccess = false;
    startTime = eng::Time::realtimeSinceStartup();
    if (debugMode) {
        aiMotoID.fill(0);
        trackID = trackIDForDebug;
        playerMotoID = playerMotoIDForDebug;
    } else {
        trackID = GlobalData::currentTrackID;
        playerMotoID = GlobalData::currentPlayerMotoID;
        aiMotoID.fill(aiID);
    }
    if (trackID < 0 || trackID > 8) {
        eng::Log::errorf("GameController: no track {}; the race cannot start", trackID);
        trackID = 0;
        hasComplete = true;
        return;
    }

    // 4: the scene.
    if (!SceneLoader::loadScene(trackID, playerMotoID, aiMotoID, GlobalData::isGoodDevice)) {
        eng::Log::error("GameController: the race scene could not be built; the race does not start");
        hasComplete = true;
        return;
    }

    // The checkpoint group comes with the track (or its layout's extra model).
    if (!TimeFlagTrack::instance)
        if (eng::Object* flags = eng::findObject("TimeFlagTrack")) flags->addComponent<TimeFlagTrack>();

    // 5: paint of the computer riders.
    colorIndex = makeAiColors(GlobalData::currentColorIndex);

    // 6: the second camera.
    const TrackInfo& info = TrackData::allTrack[static_cast<size_t>(trackID)];
    if (uiCamera) {
        uiCamera->setPosition(info.uiCameraPos);
        uiCamera->setEulerAngles(info.uiCameraAngle);
    }

    // 7: the bikes.
    configureBikes();
    // The player's own engine loop, so pausing and the results can silence it.
    engineAudio = playerMoto ? playerMoto->object().getComponent<eng::AudioSource>() : nullptr;

    // 8: the computer riders' torque.
    balanceAiTorque();

    // 9: HUD, cameras, minimap.
    ui().init();
    if (!mainCamera) mainCamera = eng::Camera::main();
    if (mainCamera) {
        cameraFollow = mainCamera->object().getComponent<SmoothFollow>();
        cameraLookat = mainCamera->object().getComponent<SmoothLookat>();
    }
    if (cameraFollow) cameraFollow->init();
    if (cameraLookat) cameraLookat->init();
    if (MiniMap::instance) MiniMap::instance->init();

    // 10: optional effects.
    if (GlobalData::isGoodDevice) {
        if (eng::Resources::instantiate("gameResources/motoShadow") && Shadow::instance) Shadow::instance->init();
        eng::Resources::instantiate("gameResources/FXManager");
        speedEffect = eng::Resources::instantiate("gameResources/Effect_Speed");
        if (speedEffect && mainCamera) {
            speedEffect->transform().setParent(&mainCamera->transform(), false);
            speedEffect->transform().setLocalPosition(eng::Vec3(0.01f, 0.4f, 1.9f));
            speedEffect->transform().setLocalRotation(eng::Quat(1, 0, 0, 0));
        }
    }

    // 11: the line-up shows the riders; it starts the countdown when the loading screen is done.
    if (UIBikerShow::instance) UIBikerShow::instance->init();
    // 12-13: the rule of a career level.
    if (TimeFlagTrack::instance && TimeFlagTrack::instance->tempTerminal) TimeFlagTrack::instance->tempTerminal->setActive(false);
    prepareRule();
}

void GameController::configureBikes() {
    const TrackInfo& info = TrackData::allTrack[static_cast<size_t>(trackID)];
    for (int i = 0; i < slotCount(); ++i) {
        const size_t si = static_cast<size_t>(i);
        eng::Object* bike = SceneLoader::aiMoto[si];
        if (!bike) continue;
        MotorController* ctrl = bike->getComponent<MotorController>();
        MotoManager* manager = bike->getComponent<MotoManager>();
        motoTransform[si] = &bike->transform();
        motoCtrl[si] = ctrl;
        if (!ctrl) continue;
        ctrl->currentLoadID = i;
        if (!info.isAI[si]) {
            playerLoadID = i;
            ctrl->setMotoAttribute(GlobalData::currentPlayerMotoID, false);
            playerMoto = ctrl;
            if (manager) manager->init();
            if (rule() == PlayMethod::TimeTrail) prepareTimeTrail(true);
            else if (TimeFlagTrack::instance && TimeFlagTrack::instance->timeFlagParent)
                TimeFlagTrack::instance->timeFlagParent->setActive(false);
        } else if (loadAI) {
            ctrl->setMotoAttribute(aiID, true);
            aiTorque = ctrl->motoTorque;
            aiMaxSpeed = ctrl->motoMaxSpeed;
            if (manager) {
                manager->colorIndex = si < colorIndex.size() ? colorIndex[si] : 0;
                manager->init();
            }
            if (i <= 1)
                if (auto* ai = bike->getComponent<AIControl>()) {
                    ai->speedChange = true;
                    ai->speedChangeRatio = difficulty == 3 ? 0.2f : 0.1f;
                }
        }
    }
}

void GameController::balanceAiTorque() {
    for (int i = 0; i < 3 && i < slotCount(); ++i) {
        MotorController* c = motoCtrl[static_cast<size_t>(i)];
        if (c && c->isAI) c->motoTorque = aiTorque * aiTorqueRatio[static_cast<size_t>(i)];
    }
    changeLastTwoAITorque();
}

void GameController::changeLastTwoAITorque() {
    // A strong start for the two back-row riders, so the field spreads out; evened out after 10 s.
    const float ratio[2] = {1.2f, 1.1f};
    for (int k = 0; k < 2; ++k) {
        int i = 3 + k;
        if (i >= slotCount()) break;
        MotorController* c = motoCtrl[static_cast<size_t>(i)];
        if (!c || !c->isAI) continue;
        c->motoTorque = aiTorque * ratio[k];
        c->motoMaxSpeed = 2.f * aiMaxSpeed;
    }
    cancelInvoke("setAiTorqueNormal");
    invoke("setAiTorqueNormal", 10.f, [this] { setAiTorqueNormal(); });
}

void GameController::setAiTorqueNormal() {
    for (int i = 3; i <= 4 && i < slotCount(); ++i) {
        MotorController* c = motoCtrl[static_cast<size_t>(i)];
        if (!c || !c->isAI) continue;
        c->motoTorque = aiTorque * 0.9f;
        c->motoMaxSpeed = aiMaxSpeed;
    }
}

void GameController::prepareRule() {
    if (!careerRace()) {
        if (quickRaceLevel.levelID != 0 && rule() == PlayMethod::KnockOut && quickRaceLevel.timePerKnockOut > 0)
            knockOutTime = knockOutLeftTime = static_cast<float>(quickRaceLevel.timePerKnockOut);
        return;
    }
    const LevelStruct& level = GlobalData::currentLevel;
    switch (rule()) {
    case PlayMethod::TimeTrail: GlobalData::laps = level.lapsInTimeTrail; break;
    case PlayMethod::KnockOut:
        knockOutTime = knockOutLeftTime = static_cast<float>(level.timePerKnockOut);
        break;
    case PlayMethod::Normal:
        GlobalData::laps = level.lapsInNormal;
        if (level.levelID == 1 && TimeFlagTrack::instance && TimeFlagTrack::instance->tempTerminal)
            TimeFlagTrack::instance->tempTerminal->setActive(true);
        break;
    default: break;
    }
}

void GameController::prepareTimeTrail(bool full) {
    if (full) {
        float L = 0.f;
        if (playerMoto) {
            const auto& pts = playerMoto->getMWayPoints();
            for (size_t i = 0; i < pts.size(); ++i) L += glm::length(pts[(i + 1) % pts.size()] - pts[i]);
        }
        float V = MotoData::getCurrentMotoValue(aiID, 0, 1);
        timeRewardInTimeTrail = V > 0.f ? L * 0.25f / V * 3.6f : 0.f;
    }
    if (TimeFlagTrack::instance) {
        TimeFlagTrack::instance->currentIndex = 0;
        TimeFlagTrack::instance->showTimeFlag(0);
    }
    if (full) {
        if (trackID == 2) timeExtraAddAtCount = {12.f, 9.f, 9.f, 9.f};
        else if (trackID >= 4) timeExtraAddAtCount = {9.f, 9.f, 9.f, 9.f};
    }
    float accelTime = MotoData::getCurrentMotoValue(GlobalData::currentPlayerMotoID, 1,
                                                    GameData::motoLevel[static_cast<size_t>(std::clamp(GlobalData::currentPlayerMotoID, 0, 9))]);
    timeTrailTimeLeft = timeRewardInTimeTrail + timeExtraAddAtCount[0] +
                        timeExtraAddWithDifficult[static_cast<size_t>(std::clamp(difficulty, 1, 3) - 1)] + std::max(0.f, accelTime);
}

float GameController::timeTrailBonus(int checkpointIndex) const {
    return timeRewardInTimeTrail + timeExtraAddAtCount[static_cast<size_t>(std::clamp(checkpointIndex, 0, 3))];
}

void GameController::startCountTime() {
    for (int k = 0; k < startRaceTime; ++k) invoke("countTime", static_cast<float>(k), [this] { countTime(); });
}

void GameController::countTime() {
    --startRaceTime;
    ui().showStartTime(startRaceTime);
    if (startRaceTime > 0) return;
    startRace = true;
    invoke("hideCountTime", 0.5f, [this] { hideCountTime(); });
    ui().enableControl();
    ui().tutorialAccelerateMayShow();
}

void GameController::hideCountTime() { ui().hideStartTime(); }

void GameController::getPassedPoint() {
    for (int i = 0; i < SLOT_COUNT; ++i) {
        MotorController* c = motoCtrl[static_cast<size_t>(i)];
        hasPassPoint[static_cast<size_t>(i)] = c ? c->hasPassedPoint : 0.f;
        hasAddFloatPart[static_cast<size_t>(i)] = false;
    }
}

float GameController::getPassedPointFloatPart(int slot) const {
    MotorController* c = slot >= 0 && slot < SLOT_COUNT ? motoCtrl[static_cast<size_t>(slot)] : nullptr;
    eng::Transform* t = slot >= 0 && slot < SLOT_COUNT ? motoTransform[static_cast<size_t>(slot)] : nullptr;
    if (!c || !t || c->mWayPoints.empty()) return 0.f;
    const auto& pts = c->mWayPoints;
    const int n = static_cast<int>(pts.size());
    eng::Vec3 p = t->position();
    const eng::Vec3 prev = pts[static_cast<size_t>(((c->previousTargetCursor % n) + n) % n)];
    const eng::Vec3 next = pts[static_cast<size_t>(((c->currentTargetCursor % n) + n) % n)];
    const eng::Vec3 seg = next - prev;
    const float len2 = glm::dot(seg, seg);
    if (len2 <= 1e-6f) return 0.f;
    // How far along the segment the bike has come, measured along the road: the ratio of the
    // straight distances to its two ends grew towards the back of the grid (which lies behind the
    // waypoint it counts as passed) and with a bike's offset across the road. Behind that
    // waypoint the share is negative, so progress keeps growing with the road, also across the
    // step where the cursor moves on.
    return std::clamp(glm::dot(p - prev, seg) / len2, -1.f, 1.f);
}

void GameController::motoRank() {
    getPassedPoint();
    rankFromProgress(hasPassPoint, hasAddFloatPart, [this](int s) { return getPassedPointFloatPart(s); }, rank);
}

int GameController::getMotoRank(int motoLoadID) const {
    return motoLoadID >= 0 && motoLoadID < SLOT_COUNT ? rank[static_cast<size_t>(motoLoadID)] : SLOT_COUNT;
}

float GameController::getAIPassePoint(int motoLoadID) const {
    return motoLoadID >= 0 && motoLoadID < SLOT_COUNT ? hasPassPoint[static_cast<size_t>(motoLoadID)] : 0.f;
}

void GameController::update() {
    if (hasComplete) return;
    motoRank();
    if (!startRace) return;
    stepRule(eng::Time::deltaTime());
}

void GameController::stepRule(float dt) {
    levelTime += dt;
    const int passedLaps = playerMoto ? playerMoto->hasPassedLaps : 0;
    switch (rule()) {
    case PlayMethod::Normal:
        if (playerMoto && passedLaps >= GlobalData::laps) setState(GameState::Complete);
        break;
    case PlayMethod::TimeTrail:
        if (passedLaps < GlobalData::laps) {
            timeTrailTimeLeft -= dt;
            if (timeTrailTimeLeft < 0.f) {
                timeTrailTimeLeft = 0.f;
                isFailed = true;
                setState(GameState::Complete);
            }
        } else {
            setState(GameState::Complete);
        }
        break;
    case PlayMethod::KnockOut:
        knockOutPassedTime += dt;
        knockOutLeftTime = knockOutTime - knockOutPassedTime;
        if (knockOutPassedTime >= knockOutTime) {
            knockOutPassedTime = 0.f;
            knockOutStep();
        }
        break;
    default: break;
    }
}

void GameController::knockOutStep() {
    for (int i = 0; i < slotCount(); ++i) {
        const size_t si = static_cast<size_t>(i);
        if (hasKnockOut[si] || rank[si] != nextKnockOutRank) continue;
        if (MotorController* c = motoCtrl[si]) c->hasCompleteRace = true;
        hasKnockOut[si] = true;
        if (i == playerLoadID) {
            ui().showOutFlag("You");
            isFailed = true;
            setState(GameState::Complete);
        } else {
            ui().showOutFlag(SceneLoader::aiInfo[si].name);
            if (motoTransform[si]) motoTransform[si]->object().setActive(false);
            --nextKnockOutRank;
            // Four eliminations leave two riders, the player one of them: the race is decided.
            if (nextKnockOutRank <= 2) setState(GameState::Complete);
        }
        // One elimination per interval; a tie at that rank eliminates nobody.
        return;
    }
}

void GameController::setState(GameState state) {
    GlobalData::previousState = GlobalData::gameState;
    GlobalData::gameState = static_cast<int>(state);
    switch (state) {
    case GameState::CareerUI:
    case GameState::QuickStart:
    case GameState::SelectMoto:
        DEZOverlayAds::SetPlayGameAd(false);
        Loading::loadLevel("MainMenu");
        break;
    case GameState::Play:
        eng::Time::setTimeScale(1.f);
        isSwitchVision = false;
        if (cameraLookat) cameraLookat->setEnabled(true);
        if (cameraFollow) cameraFollow->hasInitNormalPos = false;
        if (GlobalData::isGoodDevice && AudioController::instance) {
            eng::AudioSource* music = AudioController::instance->audioSources[static_cast<size_t>(AudioType::BackGroundMusicInPlay)];
            if (music && !music->isPlaying()) AudioController::instance->play(AudioType::BackGroundMusicInPlay);
        }
        ui().showUIPlay();
        ui().enableControl();
        DEZOverlayAds::SetPlayGameAd(true);
        break;
    case GameState::Pause:
        eng::Time::setTimeScale(0.f);
        GameData::saveData();
        ui().showPause();
        DEZOverlayAds::SetPlayGameAd(false);
        if (engineAudio) engineAudio->stop();
        if (AudioController::instance) AudioController::instance->stopAll();
        break;
    case GameState::Complete:
        DEZOverlayAds::SetPlayGameAd(false);
        if (hasComplete) break;
        ui().disableControl();
        ui().hide();
        hasComplete = true;
        if (playerMoto) playerMoto->complete();
        invoke("showCompleteUI", 3.f, [this] { showCompleteUI(); });
        break;
    default: break;
    }
}

void GameController::showCompleteUI() {
    if (AudioController::instance) AudioController::instance->stopAll();
    ui().showComplete();
}

void GameController::onApplicationFocus(bool hasFocus) {
    if (!hasFocus) {
        GameData::saveAllData();
        return;
    }
    if (startRace && !hasComplete && GlobalData::gameState != static_cast<int>(GameState::Pause) && !ui().isPauseShowing() &&
        !ui().inTutorial())
        setState(GameState::Pause);
}

void GameController::reset() {
    isDetectSpeed = false;
    isFailed = false;
    startRace = false;
    Platform::flurryEvent_onRetryTime(GlobalData::currentLevel.levelID);
    GlobalData::unlockNextLevelSuccess = false;
    cancelInvoke("countTime");
    cancelInvoke("hideCountTime");
    cancelInvoke("showCompleteUI");
    for (int i = 0; i < slotCount(); ++i) {
        eng::Object* bike = SceneLoader::aiMoto[static_cast<size_t>(i)];
        if (!bike) continue;
        bike->setActive(true);
        if (auto* m = bike->getComponent<MotoManager>()) m->reset();
    }
    if (MiniMap::instance) MiniMap::instance->reset();
    if (cameraFollow) cameraFollow->reset();
    if (cameraLookat) cameraLookat->reset();
    if (GlobalData::isGoodDevice && BrakeMark::instance) BrakeMark::instance->reset();
    aiTorqueRatio = {1.2f, 1.1f, 1.0f};
    balanceAiTorque();
    hasComplete = false;
    levelTime = 0.f;
    hasPassPoint.fill(0.f);
    knockOutPassedTime = 0.f;
    nextKnockOutRank = 6;
    knockOutLeftTime = knockOutTime;
    hasKnockOut.fill(false);
    setState(GameState::Play);
    startRaceTime = 3;
    ui().reset();
    ui().showStartTime(startRaceTime);
    ui().disableControl();
    ui().enableAddSpeed();
    startCountTime();
    if (rule() == PlayMethod::TimeTrail) prepareTimeTrail(false);
}

void GameController::enableCameraControl() {
    if (cameraFollow) {
        cameraFollow->setEnabled(true);
        cameraFollow->hasInitNormalPos = false;
    }
    if (cameraLookat) cameraLookat->setEnabled(true);
    if (mainCamera) mainCamera->fieldOfView = 60.f;
    if (cameraFollow) cameraFollow->initPos();
}

void GameController::disableCameraControl(eng::Transform* player) {
    if (cameraLookat) cameraLookat->setEnabled(false);
    if (cameraFollow && player) cameraFollow->startShake(player);
    if (mainCamera) mainCamera->fieldOfView = 60.f;
}

void GameController::enableCameraShake(eng::Transform* player) {
    if (cameraFollow && player) cameraFollow->startShake(player);
    if (mainCamera) mainCamera->fieldOfView = 60.f;
}

void GameController::setToBlackScreen() { ui().setToBlackScreen(); }
void GameController::setToNormalScreen() { ui().setToNormalScreen(); }
void GameController::showRate() { ui().showRate(); }

void GameController::ForceQuickFinishWin() {
    const size_t p = static_cast<size_t>(std::clamp(playerLoadID, 0, SLOT_COUNT - 1));
    const int playerRank = rank[p];
    for (size_t i = 0; i < rank.size(); ++i)
        if (i != p && rank[i] < playerRank) ++rank[i];
    rank[p] = 1;
}
