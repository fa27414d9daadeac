#include "game/bike/RearFollowWheel.h"

#include "engine/core/Transform.h"

void RearFollowWheel::update() {
    if (!target) return;
    transform().setLocalRotation(eng::math::lookRotation(transform().localPosition() - target->localPosition()));
}
