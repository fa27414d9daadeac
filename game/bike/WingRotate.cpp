#include "game/bike/WingRotate.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void WingRotate::update() {
    // Only seen: with nothing drawing it the part does not turn.
    if (!object().engine().systemInfo().graphicsDeviceAvailable) return;
    const eng::Vec3 axis = currentAxis == RotateAxis::x   ? eng::Vec3(1, 0, 0)
                           : currentAxis == RotateAxis::y ? eng::Vec3(0, 1, 0)
                                                          : eng::Vec3(0, 0, 1);
    transform().rotate(axis, rotateSpeed * eng::Time::deltaTime(), eng::Space::Self);
}
