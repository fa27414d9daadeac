/*
 * Carries a traffic car forward frame by frame until the rider has stopped.
 */
#include "game/vr/VRAiMoveControl.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/vr/VRCameraController.h"
#include "game/vr/VRGameController.h"

void VRAiMoveControl::start() {
    // Read once, so a later change of aiMoveSpeed does not reach a car already started.
    if (VRGameController::instance) moveSpeed = VRGameController::instance->aiMoveSpeed;
}

void VRAiMoveControl::update() {
    VRCameraController* rider = VRCameraController::instance;
    if (rider && rider->hasStop) return;
    transform().setPosition(transform().position() + transform().forward() * (moveSpeed * eng::Time::deltaTime()));
}
