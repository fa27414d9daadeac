/*
 * Answers the bike code's questions about the race and passes its requests on to the race
 * controller, race UI, checkpoint flags, shadow and audio. It holds no state: each call looks up
 * the current instance, so it follows whichever objects exist at that moment. When the object is
 * absent, requests do nothing and queries return a neutral default, which lets a bike run without
 * a race around it.
 */
#include "game/race/RaceBikeHost.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/frontend/Loading.h"
#include "game/gamedata/GameData.h"
#include "game/race/AudioController.h"
#include "game/race/GameController.h"
#include "game/race/RaceUI.h"
#include "game/race/Shadow.h"
#include "game/race/TimeFlagTrack.h"

namespace {
GameController* gc() { return GameController::instance; }
RaceUI* ui() { return RaceUI::instance; }
TimeFlagTrack* flags() { return TimeFlagTrack::instance; }
// Tutorial step 7 is the braking lesson.
constexpr int BRAKE_TUTORIAL = 7;
} // namespace

bool RaceBikeHost::startRace() const { return gc() && gc()->startRace; }
bool RaceBikeHost::hasComplete() const { return gc() && gc()->hasComplete; }
bool RaceBikeHost::testTrackLength() const { return gc() && gc()->testTrackLength; }
int RaceBikeHost::trackID() const { return gc() ? gc()->trackID : 0; }
int RaceBikeHost::difficulty() const { return gc() ? gc()->difficulty : 1; }
float RaceBikeHost::getAIPassePoint(int loadID) const { return gc() ? gc()->getAIPassePoint(loadID) : 0.f; }
// Falls back to 5, the controller's own initial player slot, just as difficulty falls back to its
// initial 1.
int RaceBikeHost::playerLoadID() const { return gc() ? gc()->playerLoadID : 5; }
// A slot outside 0 to 5 reads slot 0, which keeps the array access in range.
int RaceBikeHost::aiID(int loadID) const { return gc() ? gc()->aiMotoID[static_cast<size_t>(loadID < 0 || loadID > 5 ? 0 : loadID)] : 0; }
// Goes through setState because the controller owns every change of the race state.
void RaceBikeHost::setStateComplete() {
    if (gc()) gc()->setState(GameState::Complete);
}
void RaceBikeHost::disableCameraControl(eng::Object* bike) {
    if (gc() && bike) gc()->disableCameraControl(&bike->transform());
}
void RaceBikeHost::enableCameraControl() {
    if (gc()) gc()->enableCameraControl();
}
void RaceBikeHost::setToNormalScreen() {
    if (gc()) gc()->setToNormalScreen();
}
bool RaceBikeHost::isDetectSpeed() const { return gc() && gc()->isDetectSpeed; }
void RaceBikeHost::setDetectSpeed(bool on) {
    if (gc()) gc()->isDetectSpeed = on;
}
bool RaceBikeHost::hasPassedBrakeTutorial() const { return GameData::hasPassTutorial[BRAKE_TUTORIAL]; }
// With no controller the input passes through unshaped, so steering still responds.
float RaceBikeHost::gravityControlCurve(float v) const { return gc() ? gc()->gravityControlCurve.evaluate(v) : v; }
float RaceBikeHost::joyControlCurve(float v) const { return gc() ? gc()->joyControlCurve.evaluate(v) : v; }
float RaceBikeHost::timeTrailTimeLeft() const { return gc() ? gc()->timeTrailTimeLeft : 0.f; }
void RaceBikeHost::setTimeTrailTimeLeft(float seconds) {
    if (gc()) gc()->timeTrailTimeLeft = seconds;
}
float RaceBikeHost::timeRewardInTimeTrail() const { return gc() ? gc()->timeRewardInTimeTrail : 0.f; }
float RaceBikeHost::timeExtraAddAt(int index) const {
    // Only indices 0 to 3 have an entry; a fifth checkpoint, index 4, gets 0 from here.
    return gc() && index >= 0 && index < 4 ? gc()->timeExtraAddAtCount[static_cast<size_t>(index)] : 0.f;
}
bool RaceBikeHost::hasTimeFlagTrack() const { return flags() != nullptr; }
int RaceBikeHost::timeFlagCurrentIndex() const { return flags() ? flags()->currentIndex : 0; }
// Stored as given, without a range check; hideTimeFlag does its own and ignores an index past the
// last flag.
void RaceBikeHost::setTimeFlagCurrentIndex(int index) {
    if (flags()) flags()->currentIndex = index;
}
int RaceBikeHost::timeFlagCount() const { return flags() ? static_cast<int>(flags()->timeFlags.size()) : 0; }
void RaceBikeHost::hideTimeFlag(int index) {
    // timeFlagCount is 0 without a track, and the index must be below it before the list is
    // touched.
    if (flags() && index >= 0 && index < timeFlagCount()) flags()->timeFlags[static_cast<size_t>(index)]->setActive(false);
}
void RaceBikeHost::showTimeFlag(int index) {
    if (flags()) flags()->showTimeFlag(index);
}
void RaceBikeHost::setShadowVisible(bool visible) {
    if (Shadow::instance) Shadow::instance->object().setActive(visible);
}
void RaceBikeHost::disableControl() {
    if (ui()) ui()->disableControl();
}
void RaceBikeHost::enableControl() {
    if (ui()) ui()->enableControl();
}
void RaceBikeHost::showLaps() {
    if (ui()) ui()->showLaps();
}
void RaceBikeHost::showAddTimeHint(float seconds) {
    if (ui()) ui()->showAddTimeHint(seconds);
}
// Without a race UI the controls read as untouched: both ratios are 0 and both brake queries
// false.
float RaceBikeHost::directionRatio() const { return ui() ? ui()->directionRatio() : 0.f; }
float RaceBikeHost::speedRatio() const { return ui() ? ui()->speedRatio() : 0.f; }
bool RaceBikeHost::isBrake() const { return ui() && ui()->isBrake(); }
bool RaceBikeHost::isReduceSpeed() const { return ui() && ui()->isReduceSpeed(); }
void RaceBikeHost::play(AudioType type) {
    if (AudioController::instance) AudioController::instance->play(type);
}
void RaceBikeHost::stop(AudioType type) {
    if (AudioController::instance) AudioController::instance->stop(type);
}
bool RaceBikeHost::isPlayingShatu() const { return AudioController::instance && AudioController::instance->isPlayingShatu; }
void RaceBikeHost::setPlayingShatu(bool on) {
    if (AudioController::instance) AudioController::instance->isPlayingShatu = on;
}
// This and isSoundOn read static values, so they need no instance and have no fallback.
bool RaceBikeHost::loadingHasGet100() const { return Loading::hasGet100; }
bool RaceBikeHost::isSoundOn() const { return GameData::isSoundOn; }
