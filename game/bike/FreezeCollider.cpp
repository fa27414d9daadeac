/*
 * Keeps a box at the motor's position with only the motor's yaw, and switches its size between
 * riding and crashed.
 */
#include "game/bike/FreezeCollider.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "game/bike/BikeRaceHost.h"

#include <cmath>

void FreezeCollider::start() {
    if (!boxCol) boxCol = object().getComponent<eng::BoxCollider>();
    reset();
}

void FreezeCollider::setColliderSize(bool isCrash) {
    if (boxCol) boxCol->setSize(isCrash ? crashSize : normalSize);
}

void FreezeCollider::fixedUpdate() {
    BikeRaceHost* host = BikeRaceHost::instance;
    // Without a host the box follows the motor at once; with one it holds still until the race has
    // started.
    if (!motor || (host && !host->startRace())) return;
    const eng::Quat upright = eng::math::euler(0.f, eng::math::eulerYaw(motor->rotation()), 0.f);
    // Re-posing a part of the bike's body costs a shape update; skip it while nothing changed.
    if (eng::math::angle(transform().rotation(), upright) > 0.05f) transform().setRotation(upright);
    const eng::Vec3 at = motor->position();
    if (glm::length(transform().position() - at) > 1e-4f) transform().setPosition(at);
}
