/*
 * Turns the turntable about its vertical axis while the game is in SelectMoto, either at a
 * constant rate or by passing the first finger's movement to applySwipe and then letting spin
 * apply and decay the shared rotateSpeed.
 */
#include "game/frontend/MotoShowPlatform.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/gamedata/GameEnums.h"
#include "game/gamedata/GlobalData.h"

#include <algorithm>
#include <cmath>

void MotoShowPlatform::awake() { thisTransform = &transform(); }

void MotoShowPlatform::start() { rotateSpeed = 0.f; }

void MotoShowPlatform::applySwipe(float movementX) {
    const float swipe = movementX * speedKWithTouch;
    // A move of 100 pixels gives 60, stored as -60. Only magnitudes are compared, so a faster
    // swipe the other way reverses the spin.
    if (std::fabs(rotateSpeed) < std::fabs(swipe)) rotateSpeed = -swipe;
}

void MotoShowPlatform::spin(float dt) {
    if (thisTransform) thisTransform->rotate(eng::Vec3(0.f, 1.f, 0.f), rotateSpeed * dt);
    // At dt 0.02 this takes off 5% of the speed; the clamp keeps a frame longer than 0.4 s from
    // overshooting into reverse.
    rotateSpeed += (0.f - rotateSpeed) * std::clamp(dt * speedReduceSpeed, 0.f, 1.f);
    if (std::fabs(rotateSpeed) < 0.01f) rotateSpeed = 0.f;
}

void MotoShowPlatform::update() {
    // The bike turns only while the garage is open; elsewhere it stands still behind the menus.
    if (GlobalData::gameState != static_cast<int>(GameState::SelectMoto)) return;
    const float dt = eng::Engine::current() ? eng::Engine::current()->time().deltaTime() : 0.f;
    if (!touchControl) {
        if (thisTransform) thisTransform->rotate(eng::Vec3(0.f, 1.f, 0.f), DESKTOP_SPEED * dt);
        return;
    }
    if (eng::Input::touchCount() > 0) {
        deltaMove = eng::Input::getTouch(0).deltaPosition;
        applySwipe(deltaMove.x);
    }
    spin(dt);
}
