#pragma once
// What the bike reads from and tells the race around it: the race controller's flags and camera
// switches, the race screen's control switches, the sound player and the checkpoint track. The
// race scene installs one (the race controller implements it); without one the bike behaves as in
// a race that is running, with no screen, no sound and no camera to tell.
//
// The race code sits above the bike in the build, so the bike reaches it only through this seam.
#include "game/gamedata/GameEnums.h"

#include <vector>

namespace eng { class Object; }
class BikeEngineAudio;

class BikeRaceHost {
public:
    virtual ~BikeRaceHost() = default;

    // The installed host, or null.
    static BikeRaceHost* instance;

    // Race controller.
    virtual bool startRace() const { return true; }
    virtual bool hasComplete() const { return false; }
    virtual bool testTrackLength() const { return false; }
    virtual int trackID() const { return 0; }
    virtual int difficulty() const { return 1; }
    // Waypoints passed since the start by the bike in race slot `loadID`.
    virtual float getAIPassePoint(int /*loadID*/) const { return 0.f; }
    virtual int playerLoadID() const { return 5; }
    // The player's bike faces against the track (every computer rider then slows right down).
    // The player's bike reports its heading every frame (notePlayerWrongDirection), so a host
    // need not track it.
    virtual bool playerWrongDirection() const { return _playerWrongDirection; }
    void notePlayerWrongDirection(bool wrong) { _playerWrongDirection = wrong; }
    // The computer rider's bike model index for race slot `loadID` (paint and materials).
    virtual int aiID(int /*loadID*/) const { return 0; }
    // The race controller's shared engine sound for the player's bike; null = keep the bike's own.
    virtual BikeEngineAudio* engineAudio() { return nullptr; }
    virtual void setStateComplete() {}
    virtual void disableCameraControl(eng::Object* /*bike*/) {}
    virtual void enableCameraControl() {}
    virtual void setToNormalScreen() {}
    virtual bool isDetectSpeed() const { return false; }
    virtual void setDetectSpeed(bool /*on*/) {}
    // Tutorial step 7 already passed (the braking lesson).
    virtual bool hasPassedBrakeTutorial() const { return true; }
    // Steering curves of the race scene (identity when the host has none).
    virtual float gravityControlCurve(float v) const { return v; }
    virtual float joyControlCurve(float v) const { return v; }

    // Time trial: seconds left, the reward per checkpoint and the extra by checkpoint index.
    virtual float timeTrailTimeLeft() const { return 0.f; }
    virtual void setTimeTrailTimeLeft(float /*seconds*/) {}
    virtual float timeRewardInTimeTrail() const { return 0.f; }
    virtual float timeExtraAddAt(int /*index*/) const { return 0.f; }

    // Checkpoint flags of the time trial; `hasTimeFlagTrack` false when the track has none.
    virtual bool hasTimeFlagTrack() const { return false; }
    virtual int timeFlagCurrentIndex() const { return 0; }
    virtual void setTimeFlagCurrentIndex(int /*index*/) {}
    virtual int timeFlagCount() const { return 0; }
    virtual void hideTimeFlag(int /*index*/) {}
    virtual void showTimeFlag(int /*index*/) {}
    // The player's drop shadow, blinked with the bike after a crash.
    virtual void setShadowVisible(bool /*visible*/) {}

    // Race screen.
    virtual void disableControl() {}
    virtual void enableControl() {}
    virtual void showLaps() {}
    virtual void showAddTimeHint(float /*seconds*/) {}
    // The race screen's input values (its steering, throttle, brake and the brake button).
    virtual float directionRatio() const { return 0.f; }
    virtual float speedRatio() const { return 0.f; }
    virtual bool isBrake() const { return false; }
    virtual bool isReduceSpeed() const { return false; }

    // Sound player.
    virtual void play(AudioType /*type*/) {}
    virtual void stop(AudioType /*type*/) {}
    virtual bool isPlayingShatu() const { return _playingShatu; }
    virtual void setPlayingShatu(bool on) { _playingShatu = on; }
    // The loading screen reached 100 (the engine sound may start before the countdown).
    virtual bool loadingHasGet100() const { return true; }

    // Player settings the bike reads.
    virtual bool isSoundOn() const { return true; }

private:
    bool _playingShatu = false;
    bool _playerWrongDirection = false;
};
