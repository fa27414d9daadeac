#pragma once
// What the race controller asks of the race screens (HUD, pause menu, results, line-up). The
// screens live in the race UI module above this one and install themselves here when created;
// without them (a bare test scene) every call is a no-op and the race still runs and ends.
#include <string>

class RaceUI {
public:
    virtual ~RaceUI() = default;
    static RaceUI* instance;

    // HUD (UIPlay).
    virtual void init() {}
    virtual void show() {}
    virtual void hide() {}
    virtual void reset() {}
    virtual void enableControl() {}
    virtual void disableControl() {}
    // Only the accelerate button, so the rider can rev on the grid.
    virtual void enableAddSpeed() {}
    virtual void showStartTime(int /*value*/) {}
    virtual void hideStartTime() {}
    virtual void showLaps() {}
    virtual void showAddTimeHint(float /*seconds*/) {}
    virtual void showOutFlag(const std::string& /*name*/) {}
    virtual void setToBlackScreen() {}
    virtual void setToNormalScreen() {}
    // Steering value the camera rolls against (-1..1).
    virtual float directionRatio() const { return 0.f; }
    virtual float speedRatio() const { return 0.f; }
    virtual bool isBrake() const { return false; }
    virtual bool isReduceSpeed() const { return false; }

    // Race UI root (UIControlInPlay).
    virtual void showUIPlay() {}
    virtual void showPause() {}
    virtual void showComplete() {}
    virtual bool isPauseShowing() const { return false; }
    virtual bool isRateShowing() const { return false; }
    virtual void showRate() {}

    // Tutorial hooks the race reaches through the HUD.
    virtual bool inTutorial() const { return false; }
    virtual void tutorialAccelerateMayShow() {}
};
