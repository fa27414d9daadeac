/*
 * Keeps a roadside wall level with the rider: x and y stay as recorded in start, while z is copied
 * from playerMoto each frame.
 */
#include "game/vr/VRRoadsideCollider.h"

#include "engine/core/Transform.h"

void VRRoadsideCollider::start() { originPos = transform().position(); }

void VRRoadsideCollider::update() {
    if (!playerMoto) return;
    transform().setPosition({originPos.x, originPos.y, playerMoto->position().z});
}

void VRRoadsideCollider::setOriginPos(float deltaPosz) {
    transform().setPosition(transform().position() - eng::Vec3(0.f, 0.f, deltaPosz));
}

void VRRoadsideCollider::reset() { transform().setPosition(originPos); }
