#pragma once
// The race as the bikes see it: forwards the bike's questions and notices to the race
// controller, the race screens, the sound player and the checkpoints of the running race.
// Installed by the race scene for as long as it lives.
#include "game/bike/BikeRaceHost.h"

class RaceBikeHost : public BikeRaceHost {
public:
    bool startRace() const override;
    bool hasComplete() const override;
    bool testTrackLength() const override;
    int trackID() const override;
    int difficulty() const override;
    float getAIPassePoint(int loadID) const override;
    int playerLoadID() const override;
    int aiID(int loadID) const override;
    void setStateComplete() override;
    void disableCameraControl(eng::Object* bike) override;
    void enableCameraControl() override;
    void setToNormalScreen() override;
    bool isDetectSpeed() const override;
    void setDetectSpeed(bool on) override;
    bool hasPassedBrakeTutorial() const override;
    float gravityControlCurve(float v) const override;
    float joyControlCurve(float v) const override;
    float timeTrailTimeLeft() const override;
    void setTimeTrailTimeLeft(float seconds) override;
    float timeRewardInTimeTrail() const override;
    float timeExtraAddAt(int index) const override;
    bool hasTimeFlagTrack() const override;
    int timeFlagCurrentIndex() const override;
    void setTimeFlagCurrentIndex(int index) override;
    int timeFlagCount() const override;
    void hideTimeFlag(int index) override;
    void showTimeFlag(int index) override;
    void setShadowVisible(bool visible) override;
    void disableControl() override;
    void enableControl() override;
    void showLaps() override;
    void showAddTimeHint(float seconds) override;
    float directionRatio() const override;
    float speedRatio() const override;
    bool isBrake() const override;
    bool isReduceSpeed() const override;
    void play(AudioType type) override;
    void stop(AudioType type) override;
    bool isPlayingShatu() const override;
    void setPlayingShatu(bool on) override;
    bool loadingHasGet100() const override;
    bool isSoundOn() const override;
};
