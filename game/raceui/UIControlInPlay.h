#pragma once
// The root of the race UI: switches between the HUD, the pause menu and the results screen, and
// handles the back key. It is also what the race controller talks to (RaceUI).
#include "engine/core/Component.h"
#include "game/race/RaceUI.h"

class UIPlay;
class UIPause;
class UIComplete;

class UIControlInPlay : public eng::Component, public RaceUI {
public:
    static UIControlInPlay* instance;
    UIPlay* play = nullptr;
    UIPause* pauseMenu = nullptr;
    UIComplete* complete = nullptr;
    bool rateShowing = false;

    void showUIPlay() override;
    void showPause() override;
    void showComplete() override;
    void reset() override;

    // RaceUI: the HUD's part.
    void init() override;
    void show() override;
    void hide() override;
    void enableControl() override;
    void disableControl() override;
    void enableAddSpeed() override;
    void showStartTime(int value) override;
    void hideStartTime() override;
    void showLaps() override;
    void showAddTimeHint(float seconds) override;
    void showOutFlag(const std::string& name) override;
    void setToBlackScreen() override;
    void setToNormalScreen() override;
    float directionRatio() const override;
    float speedRatio() const override;
    bool isBrake() const override;
    bool isReduceSpeed() const override;
    bool isPauseShowing() const override;
    bool isRateShowing() const override { return rateShowing; }
    void showRate() override;
    bool inTutorial() const override;
    void tutorialAccelerateMayShow() override;

    // The back key: pause, resume, or leave the results.
    void backKey();

    void awake() override;
    void onDestroy() override;
    void update() override;
private:
    void forgetClosedResults();
};
