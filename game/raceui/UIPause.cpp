/*
 * Shows and hides the pause menu and turns its button presses into race state changes. The menu
 * buttons don't close the menu themselves: they hand a new state or a reset to GameController. The
 * steering choice is stored, marked in the menu and passed on to the HUD in one go. Button keeps
 * the pointer's state in flags, which update() turns into a colour and a scale.
 */
#include "game/raceui/UIPause.h"

#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Log.h"
#include "game/gamedata/GameData.h"
#include "game/gamedata/GlobalData.h"
#include "game/host/Platform.h"
#include "game/race/AudioController.h"
#include "game/race/GameController.h"
#include "game/raceui/UIPlay.h"

UIPause* UIPause::instance = nullptr;
bool UIPause::isShowing = false;

namespace {
void press() {
    if (AudioController::instance) AudioController::instance->play(AudioType::Button_Press);
}
} // namespace

void UIPause::awake() {
    instance = this;
    for (auto& p : highLightPos) p.z = 0.f;
}

void UIPause::onDestroy() {
    // A newer menu may already have taken the static pointer, so it is cleared just when it still
    // points here.
    if (instance == this) instance = nullptr;
    isShowing = false;
}

void UIPause::show() {
    isShowing = true;
    eng::Log::error("pause show");
    object().setActive(true);
    for (eng::Transform* c : transform().children()) c->setLocalScale(eng::Vec3(1.f));
    placeMarker();
    Platform::showFeatureView();
}

void UIPause::hide() {
    isShowing = false;
    Platform::hideFeatureView();
    object().setActive(false);
}

void UIPause::placeMarker() { highLight = highLightPos[GlobalData::isGravityControl ? 0 : 1]; }

void UIPause::onResume() {
    press();
    if (GameController::instance) GameController::instance->setState(GameState::Play);
}

void UIPause::onReset() {
    press();
    // Restored before the controller is called, so the reset begins at normal speed whatever scale
    // was in force.
    eng::Time::setTimeScale(1.f);
    if (GameController::instance) GameController::instance->reset();
}

void UIPause::onMenu() {
    press();
    eng::Time::setTimeScale(1.f);
    bool career = GlobalData::currentRaceType == static_cast<int>(RaceType::Normal);
    if (GameController::instance) GameController::instance->setState(career ? GameState::CareerUI : GameState::QuickStart);
}

void UIPause::setControl(bool tiltButton) {
    press();
    GlobalData::isGravityControl = tiltButton;
    GameData::setGravity(tiltButton);
    GameData::saveData();
    placeMarker();
    if (UIPlay::instance) UIPlay::instance->setControl(tiltButton);
}

void Button::start() {
    normalScale = transform().localScale();
    currentColor = normalColor;
}

void Button::pointerDown() {
    if (!isAccepetInput) return;
    isEnter = true;
}

void Button::pointerUp(bool inside) {
    if (!isAccepetInput) return;
    // A click needs a release inside while isEnter is still set; sliding off clears it through
    // pointerEnter(false).
    if (isEnter && inside) isClick = true;
    isEnter = false;
}

void Button::pointerEnter(bool inside) {
    if (isAccepetInput) isEnter = inside;
}

void Button::update() {
    if (!canChangeColor) return;
    if (isEnter) {
        // The two flags limit each look to one write per change; the first update without a
        // pointer applies the normal look.
        if (!hasSetActive) {
            currentColor = activedColor;
            hasSetActive = true;
            hasSetNormal = false;
        }
    } else if (!hasSetNormal) {
        currentColor = normalColor;
        transform().setLocalScale(normalScale);
        hasSetNormal = true;
        hasSetActive = false;
    }
}
