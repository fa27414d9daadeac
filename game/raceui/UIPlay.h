#pragma once
// The race HUD: speedometer, lap counter, rank, race clock, the timed rules' big countdown
// numbers, the start lights, the wrong-way sign, the final-lap flag, the elimination banner, the
// black overlay used around a crash, and the touch controls whose state becomes the three input
// values the player's bike reads every physics step.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <climits>
#include <string>

class MotorController;

struct HudState {
    bool visible = false, controlsEnabled = false, addSpeedEnabled = false;
    std::string lapsValue = "1/1", speedValue = "000 km/h", timeValue = "00:00", rank = "6";
    eng::Color timeColor{0.39f, 0.39f, 0.39f, 1};
    float speedFill = 0.f;
    bool wrongDirection = false;
    bool finalLapFlag = false;
    bool outFlagShown = false;
    std::string outFlag;
    bool addTimeHintShown = false;
    std::string addTimeHint;
    bool timeTrailHintShown = false, knockOutHintShown = false;
    std::string timeTrailHint, knockOutHint;
    bool startLights = false, redLight = false, yellowLight = false, greenLight = false;
    bool gravityShown = false, joyStickShown = false;
    // What the rider steers with right now, in words ("TILT TO STEER", ...).
    std::string steerHint;
    float blackAlpha = 0.f;
};

// The control the player is steering with: the phone's tilt, the on-screen stick, the keyboard or
// a gamepad. The last one touched wins, so the HUD's hint follows the player.
enum class SteerControl { Tilt, Stick, Keys, Pad };

class UIPlay : public eng::Component {
public:
    static float speedRatio;
    static float directionRatio;
    static bool isBrake;
    static UIPlay* instance;

    HudState hud;
    float addSpeedTime = 1.2f;
    float acc = 1.f / 1.2f;
    float alphaChangeSpeed = 2.f;
    bool isSetNormalScreen = false, isSetBlackScreen = false;
    MotorController* playerMoto = nullptr;
    float showSpeed = 0.f, speedPercent = 0.f;
    bool isBtAddSpeedPressed = false, isReduceSpeed = false, isAddSpeed = false;
    // The rider is driven from outside the HUD (the headless autopilot): keep the input values.
    bool externalInput = false;
    // The on-screen stick's horizontal position (-1..1), written by the stick widget.
    float joyStickX = 0.f;
    // Set by the stick widget while a finger holds the knob.
    bool joyStickHeld = false;
    SteerControl steerControl = SteerControl::Keys;

    static const char* steerHintFor(SteerControl c);
    // Which control a rider uses before touching anything: tilt or stick on a device with an
    // accelerometer (by the stored choice), else a pad when one is plugged in, else the keys.
    static SteerControl defaultSteerControl(bool isGravityControl);

    void init();
    void show();
    void reset();
    void hide();
    void enableControl();
    void disableControl();
    void enableAddSpeed();
    void showStartTime(int time);
    void hideStartTime();
    void showLaps();
    void showAddTimeHint(float addedTime);
    void showOutFlag(const std::string& name);
    void showTimeTrailHint(int n);
    void hideTimeTrailHint();
    void showOutTimeHint(int n);
    void hideOutTimeHint();
    void setToBlackScreen();
    void setToNormalScreen();
    void setControl(bool isGravityControl);
    void switchVision(bool pressed);
    void addSpeed(bool pressed);
    void reduceSpeed(bool pressed);
    void pause();

    // Clock texts: minutes:seconds of a timed rule.
    static std::string minutesSeconds(float seconds);

    void awake() override;
    void onDestroy() override;
    void fixedUpdate() override;
    void update() override;

private:
    void inputStep(float dt);
    bool _keyRearView = false;
    void showClock(float seconds);
    // The numbers the HUD texts were last made from.
    int _speedShown = INT_MIN, _clockShown = INT_MIN, _rankShown = INT_MIN;
};
