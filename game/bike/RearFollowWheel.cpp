#include "game/bike/RearFollowWheel.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

void RearFollowWheel::update() {
    // Only seen: with nothing drawing the bike the arm is left where it is.
    if (!target || !object().engine().systemInfo().graphicsDeviceAvailable) return;
    transform().setLocalRotation(eng::math::lookRotation(transform().localPosition() - target->localPosition()));
}
