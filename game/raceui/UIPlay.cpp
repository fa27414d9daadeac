/*
 * Fills HudState with what the race screen shows, and turns touch, keyboard, pad and tilt input
 * into the static speedRatio, directionRatio and isBrake. inputStep() runs from fixedUpdate() and
 * writes those three values; update() runs the black fade, then reads the player's bike and
 * GameController for speed, clock, rank and the wrong-way sign. The pedal calls set flags that
 * inputStep() later ramps into a throttle. init() and reset() both clear the input values and end
 * in show(), which puts away old hints and flags. Timed banners hide themselves through named
 * invokes.
 */
#include "game/raceui/UIPlay.h"

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/bike/GravityControl.h"
#include "game/bike/MotorController.h"
#include "game/frontend/TurtorialManager.h"
#include "game/gamedata/AchievementData.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/race/AudioController.h"
#include "game/race/GameController.h"
#include "game/raceui/UIPause.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

float UIPlay::speedRatio = 0.f;
float UIPlay::directionRatio = 0.f;
bool UIPlay::isBrake = false;
UIPlay* UIPlay::instance = nullptr;

namespace {
const eng::Color GREY{0.39f, 0.39f, 0.39f, 1};
const eng::Color RED{1, 0, 0, 1};
GameController* gc() { return GameController::instance; }
// False without a controller too, so callers need no null check of their own.
bool raceStarted() { return gc() && gc()->startRace; }
} // namespace

void UIPlay::awake() {
    instance = this;
    steerControl = defaultSteerControl(GlobalData::isGravityControl);
    hud.steerHint = steerHintFor(steerControl);
}

void UIPlay::onDestroy() {
    if (instance == this) instance = nullptr;
}

std::string UIPlay::minutesSeconds(float seconds) {
    // Fractions are cut off and negative times become zero: 125.9 gives 125 and "02:05", -3 gives
    // "00:00".
    int s = std::max(0, static_cast<int>(seconds));
    return fmt::format("{:02}:{:02}", s / 60, s % 60);
}

void UIPlay::showClock(float seconds) {
    const int s = std::max(0, static_cast<int>(seconds));
    // Compares whole seconds, cut the same way as in minutesSeconds(), so the text is built once a
    // second rather than every frame.
    if (s == _clockShown) return;
    hud.timeValue = minutesSeconds(seconds);
    _clockShown = s;
}

void UIPlay::init() {
    speedRatio = directionRatio = 0.f;
    isBrake = false;
    eng::Time::setTimeScale(1.f);
    // Looked up before show(), because showLaps() reads the bike's passed laps. If the bike
    // doesn't exist yet, update() goes on looking.
    if (eng::Object* p = eng::findObject("playerMoto")) playerMoto = p->getComponent<MotorController>();
    // Throttle gained per second: 1.2 s to full gives about 0.83. A time near zero keeps the
    // previous rate instead of dividing by it.
    if (std::fabs(addSpeedTime) > 0.01f) acc = 1.f / addSpeedTime;
    show();
}

void UIPlay::show() {
    isBtAddSpeedPressed = isReduceSpeed = isAddSpeed = false;
    hud.visible = true;
    object().setActive(true);
    hud.outFlagShown = false;
    hud.addTimeHintShown = false;
    hud.timeTrailHintShown = hud.knockOutHintShown = false;
    hud.finalLapFlag = false;
    showLaps();
    hud.wrongDirection = false;
    // Before the start the lights are left alone, so showing the HUD again during the countdown
    // doesn't put them out.
    if (raceStarted()) hud.startLights = false;
    setControl(GlobalData::isGravityControl);
}

void UIPlay::reset() {
    // Both fade flags must go along with the alpha, or update() would carry on an unfinished fade
    // over the cleared screen.
    isSetBlackScreen = isSetNormalScreen = false;
    isBtAddSpeedPressed = isReduceSpeed = isAddSpeed = false;
    hud.blackAlpha = 0.f;
    speedRatio = directionRatio = 0.f;
    isBrake = false;
    hud.timeColor = GREY;
    show();
}

void UIPlay::hide() { hud.visible = false; }

void UIPlay::enableControl() {
    hud.controlsEnabled = true;
    hud.addSpeedEnabled = true;
}

void UIPlay::disableControl() {
    hud.controlsEnabled = false;
    hud.addSpeedEnabled = false;
    // Centres the stick, so inputStep() doesn't keep steering with the last dragged position.
    joyStickX = 0.f;
}

void UIPlay::enableAddSpeed() { hud.addSpeedEnabled = true; }

void UIPlay::showStartTime(int time) {
    // The sound follows the controller's own countdown, while the lights below follow the
    // argument; without a controller the argument serves both.
    const int value = gc() ? gc()->startRaceTime : time;
    if (AudioController::instance) AudioController::instance->play(value >= 1 ? AudioType::CountDown321 : AudioType::CountDownGo);
    hud.startLights = true;
    hud.redLight = hud.yellowLight = hud.greenLight = true;
    // 2 leaves red alone, 1 leaves red and yellow, and other values keep all three lit.
    if (time == 2) hud.yellowLight = hud.greenLight = false;
    else if (time == 1) hud.greenLight = false;
}

void UIPlay::hideStartTime() { hud.startLights = false; }

void UIPlay::showLaps() {
    if (GlobalData::currentPlayMethod == static_cast<int>(PlayMethod::KnockOut)) {
        hud.lapsValue = "0/0";
        return;
    }
    int passed = playerMoto ? playerMoto->hasPassedLaps : 0;
    int laps = GlobalData::laps;
    // Shows the lap being ridden, not the laps done. With 3 laps, 0 passed reads "1/3"; after the
    // finish min(4, 3) holds it at "3/3".
    hud.lapsValue = fmt::format("{}/{}", std::min(passed + 1, laps), laps);
    if (passed + 1 == laps && raceStarted()) {
        hud.finalLapFlag = true;
        // Drops a timer still pending from an earlier call, which would otherwise hide the flag
        // before its full 3 seconds. The other timed banners do the same.
        cancelInvoke("hideFinalLap");
        invoke("hideFinalLap", 3.f, [this] { hud.finalLapFlag = false; });
    }
}

void UIPlay::showAddTimeHint(float addedTime) {
    // Whole seconds, padded to two digits: 5.9 becomes "+ 05s".
    hud.addTimeHint = fmt::format("+ {:02}s", static_cast<int>(addedTime));
    hud.addTimeHintShown = true;
    cancelInvoke("hideAddTimeHint");
    invoke("hideAddTimeHint", 1.f, [this] { hud.addTimeHintShown = false; });
}

void UIPlay::showOutFlag(const std::string& name) {
    hud.outFlag = name + " out";
    hud.outFlagShown = true;
    cancelInvoke("hideOutFlag");
    invoke("hideOutFlag", 3.f, [this] { hud.outFlagShown = false; });
}

void UIPlay::showTimeTrailHint(int n) {
    hud.timeTrailHintShown = true;
    hud.timeTrailHint = std::to_string(n);
}
void UIPlay::hideTimeTrailHint() { hud.timeTrailHintShown = false; }
void UIPlay::showOutTimeHint(int n) {
    hud.knockOutHintShown = true;
    hud.knockOutHint = std::to_string(n);
}
void UIPlay::hideOutTimeHint() { hud.knockOutHintShown = false; }

void UIPlay::setToBlackScreen() {
    // The two flags exclude each other; with both set, update() would raise and lower the alpha in
    // the same frame.
    isSetBlackScreen = true;
    isSetNormalScreen = false;
}

void UIPlay::setToNormalScreen() {
    isSetNormalScreen = true;
    isSetBlackScreen = false;
}

void UIPlay::setControl(bool isGravityControl) {
    hud.gravityShown = isGravityControl;
    hud.joyStickShown = !isGravityControl;
    // Choosing tilt or stick in the pause menu names it at once on a phone; at a desk the keys
    // or the pad stay in charge until the stick is dragged.
    if (eng::Input::accelerometerIsReal()) steerControl = isGravityControl ? SteerControl::Tilt : SteerControl::Stick;
    hud.steerHint = steerHintFor(steerControl);
}

void UIPlay::switchVision(bool pressed) {
    if (gc()) gc()->isSwitchVision = pressed;
}

void UIPlay::addSpeed(bool pressed) {
    // The press is remembered even before the start. A pedal held through the countdown leaves
    // isAddSpeed false until inputStep() sees the race running.
    isBtAddSpeedPressed = pressed;
    if (!pressed) {
        isAddSpeed = false;
        return;
    }
    if (raceStarted()) isAddSpeed = true;
    if (TurtorialManager* t = TurtorialManager::instance; t && t->isInTurtorial && t->currentTurtorial == 3) t->onButtonClick();
}

void UIPlay::reduceSpeed(bool pressed) {
    isReduceSpeed = pressed;
    // Just the press moves the lesson on, not the release, since this method is called for both.
    if (TurtorialManager* t = TurtorialManager::instance; pressed && t && t->isInTurtorial && t->currentTurtorial == 7)
        t->onButtonClick();
}

void UIPlay::pause() {
    if (AudioController::instance) AudioController::instance->play(AudioType::Button_Press);
    if (gc()) gc()->setState(GameState::Pause);
}

namespace {
bool keysInUse() {
    using eng::Key;
    for (Key k : {Key::LeftArrow, Key::RightArrow, Key::UpArrow, Key::DownArrow, Key::A, Key::D, Key::W, Key::S, Key::Space})
        if (eng::Input::getKey(k)) return true;
    return false;
}
bool padInUse() {
    using eng::GamepadAxis;
    // The 0.25 dead zone keeps a resting stick's small drift from claiming the steering for the
    // pad.
    for (GamepadAxis a : {GamepadAxis::LeftX, GamepadAxis::LeftY, GamepadAxis::TriggerLeft, GamepadAxis::TriggerRight})
        if (std::fabs(eng::Input::gamepadAxis(a)) > 0.25f) return true;
    using eng::GamepadButton;
    for (GamepadButton b : {GamepadButton::A, GamepadButton::DpadLeft, GamepadButton::DpadRight, GamepadButton::DpadUp, GamepadButton::DpadDown})
        if (eng::Input::getGamepadButton(b)) return true;
    return false;
}
} // namespace

const char* UIPlay::steerHintFor(SteerControl c) {
    switch (c) {
    case SteerControl::Tilt: return "TILT TO STEER";
    case SteerControl::Stick: return "DRAG THE STICK TO STEER";
    case SteerControl::Pad: return "LEFT STICK STEERS - TRIGGERS RIDE";
    case SteerControl::Keys: break;
    }
    // Reached by Keys, and by a value outside the enum, so there is a hint to return in either
    // case.
    return "ARROWS STEER - SPACE BRAKES";
}

SteerControl UIPlay::defaultSteerControl(bool isGravityControl) {
    if (eng::Input::accelerometerIsReal()) return isGravityControl ? SteerControl::Tilt : SteerControl::Stick;
    return eng::Input::gamepadConnected() ? SteerControl::Pad : SteerControl::Keys;
}

void UIPlay::fixedUpdate() { inputStep(eng::Time::deltaTime()); }

void UIPlay::inputStep(float dt) {
    if (isBtAddSpeedPressed && !isAddSpeed && raceStarted()) isAddSpeed = true;
    // Leaves the three input values to whoever drives from outside, and skips the rear-view keys
    // as well.
    if (externalInput) return;
    // Rear view while C or the pad's left shoulder is held.
    bool rear = eng::Input::getKey(eng::Key::C) || eng::Input::getGamepadButton(eng::GamepadButton::LeftShoulder);
    // Passes on changes alone. Sending the state every step would overwrite a switchVision() call
    // made from elsewhere while the key is up.
    if (rear != _keyRearView) {
        _keyRearView = rear;
        switchVision(rear);
    }
    // Keyboard or gamepad, when either is in use.
    float h = eng::Input::getAxis("Horizontal"), v = eng::Input::getAxis("Vertical");
    bool jump = eng::Input::getButton("Jump");
    // The pad wins over the keys, and the keys over a held stick. With none of them in use the
    // last control stays, so the hint doesn't flicker back.
    if (padInUse()) steerControl = SteerControl::Pad;
    else if (keysInUse()) steerControl = SteerControl::Keys;
    else if (joyStickHeld) steerControl = SteerControl::Stick;
    // Any axis or jump input takes over all three values for this step. The throttle comes
    // straight from the axis, with no ramp, and the touch controls are not read.
    if (h != 0.f || v != 0.f || jump) {
        directionRatio = h;
        speedRatio = v;
        isBrake = jump;
        hud.steerHint = steerHintFor(steerControl);
        return;
    }
    isBrake = false;
    // The touch controls: tilt or stick steers; the pedals ramp the throttle over addSpeedTime.
    if (GlobalData::isGravityControl) {
        directionRatio = GravityControl::instance ? GravityControl::instance->inputRatio : 0.f;
        // The tilt must be real and not zero to claim the hint; at a desk the keys or pad keep it
        // even with tilt steering chosen.
        if (eng::Input::accelerometerIsReal() && directionRatio != 0.f) steerControl = SteerControl::Tilt;
    } else {
        directionRatio = joyStickX;
    }
    hud.steerHint = steerHintFor(steerControl);
    // At a step of 0.02 s the throttle grows by about 0.017, so it is full after 60 steps, or 1.2
    // s. Letting go drops it to 0 at once. With both pedals down neither branch here runs, and the
    // reduce pedal below wins, pulling the value towards -1.
    if (isAddSpeed && !isReduceSpeed) speedRatio = std::min(1.f, speedRatio + dt * acc);
    else if (!isAddSpeed && speedRatio > 0.f) speedRatio = 0.f;
    if (isReduceSpeed) speedRatio = std::max(-1.f, speedRatio - dt * acc);
    else if (speedRatio < 0.f) speedRatio = 0.f;
}

void UIPlay::update() {
    const float dt = eng::Time::deltaTime();
    // At the default speed of 2 a full fade takes half a second. It runs before the bike check, so
    // the overlay works without a bike.
    if (isSetBlackScreen) hud.blackAlpha = std::min(1.f, hud.blackAlpha + dt * alphaChangeSpeed);
    if (isSetNormalScreen) hud.blackAlpha = std::max(0.f, hud.blackAlpha - dt * alphaChangeSpeed);
    // The HUD can be set up before the race has built the player's bike.
    if (!playerMoto)
        if (eng::Object* p = eng::findObject("playerMoto")) playerMoto = p->getComponent<MotorController>();
    if (!playerMoto) return;

    hud.speedFill = playerMoto->motoMaxSpeed > 0.f ? eng::math::clamp01(playerMoto->speed / playerMoto->motoMaxSpeed) : 0.f;
    // The displayed speed is 1.5 times the bike's own value: 90 there reads as 135 km/h. Record
    // and achievement use the displayed figure, the braking lesson below the bike's.
    showSpeed = playerMoto->speed * 1.5f;
    // The texts are made again only when the number they show changes.
    if (const int shown = static_cast<int>(showSpeed); shown != _speedShown) {
        hud.speedValue = fmt::format("{:03} km/h", shown);
        _speedShown = shown;
    }
    // Raises the record in memory; nothing is saved to storage here, as this can happen on many
    // frames in a row.
    if (showSpeed > static_cast<float>(GameData::bestSpeed)) GameData::bestSpeed = static_cast<int>(showSpeed);
    AchievementData::applyBestSpeed(static_cast<int>(showSpeed));

    GameController* g = gc();
    // The braking lesson: in the first level's brake zone, once the bike is fast enough.
    if (g && g->isDetectSpeed && playerMoto->speed > 90.f && !playerMoto->isCrash && !g->hasComplete && !UIPause::isShowing &&
        !GameData::hasPassTutorial[static_cast<size_t>(TurtorialType::HintBrake)])
        TurtorialManager::ensure()->onHintBrake();
    if (g) {
        switch (static_cast<PlayMethod>(GlobalData::currentPlayMethod)) {
        case PlayMethod::TimeTrail:
            showClock(g->timeTrailTimeLeft);
            // The big number is cut to whole seconds: 6.0 shows 6, 5.9 shows 5, and the last
            // second shows 0.
            if (g->timeTrailTimeLeft <= 6.f) {
                showTimeTrailHint(static_cast<int>(g->timeTrailTimeLeft));
                hud.timeColor = RED;
            } else {
                hideTimeTrailHint();
                hud.timeColor = GREY;
            }
            break;
        case PlayMethod::KnockOut:
            showClock(g->knockOutLeftTime);
            // Unlike the time trial's number, this one disappears once the time reaches zero.
            if (g->knockOutLeftTime > 0.f && g->knockOutLeftTime <= 6.f) showOutTimeHint(static_cast<int>(g->knockOutLeftTime));
            else hideOutTimeHint();
            break;
        default: showClock(g->levelTime); break;
        }
        // Until the race starts the rank is fixed at 6, the same as HudState's initial text, and
        // the controller isn't asked.
        const int rank = g->startRace ? g->getMotoRank(g->playerLoadID) : 6;
        if (rank != _rankShown) {
            hud.rank = std::to_string(rank);
            _rankShown = rank;
        }
    }
    hud.wrongDirection = playerMoto->isWrongDirection;
}
