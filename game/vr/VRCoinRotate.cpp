/*
 * Yaws an object each frame by an angle scaled with frame time, which keeps its speed independent
 * of the frame rate.
 */
#include "game/vr/VRCoinRotate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace {
void spin(eng::Transform& t, float degrees) {
    eng::Vec3 e = t.localEulerAngles();
    // 358 plus 4 degrees wraps to 2.
    e.y = eng::math::repeat(e.y + degrees, 360.f);
    t.setLocalEulerAngles(e);
}
} // namespace

void VRCoinRotate::update() { spin(transform(), rotateSpeed * eng::Time::deltaTime()); }
void VRSkyRotate::update() { spin(transform(), eng::Time::deltaTime()); }
