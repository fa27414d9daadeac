/*
 * On release, stores the index of the rest position nearest to the target's local x and y; ties
 * keep the lower index, and an empty list changes nothing.
 */
#include "game/bike/UIDragButtonSpring.h"

#include "engine/core/Transform.h"

void UIDragButtonSpring::onReleased() {
    if (!target) return;
    const eng::Vec3 local = target->localPosition();
    const eng::Vec2 at{local.x, local.y};
    float best = 1e30f;
    for (size_t i = 0; i < wantedPos.size(); ++i) {
        const float d = glm::length(wantedPos[i] - at);
        if (d < best) {
            best = d;
            currentPosLevel = static_cast<int>(i);
        }
    }
}
