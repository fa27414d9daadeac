// A drawn world shows each moving body between its last two physics steps. The step (50 Hz) is
// longer than a display frame (60 Hz and up): shown as the last step left it, a bike at speed
// would stand still on one frame in six and jump on the next, and the camera behind it with it.
// The step's own pose goes back before anything reads or steps the body again, so what is
// simulated does not depend on what is drawn.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"

namespace eng {

void PhysicsWorld::afterFixedSteps(float alpha) {
    if (!_engine.systemInfo().graphicsDeviceAvailable) return;
    _shownOrder.clear();
    for (RigidBody* b : _impl->bodies) {
        if (!b->_body || b->_isKinematic || !b->isActiveAndEnabled()) continue;
        const Transform& t = b->transform();
        // Only a body as the last step left it: one the game has moved since keeps its new pose.
        if (t.position() != b->_writtenPosition || t.rotation() != b->_writtenRotation) continue;
        _shownOrder.push_back(b);
    }
    Impl::sortParentsFirst(_shownOrder);
    for (RigidBody* b : _shownOrder) {
        Transform& t = b->transform();
        b->_keptLocalPosition = t.localPosition();
        b->_keptLocalRotation = t.localRotation();
        t.setPositionAndRotation(glm::mix(b->_stepFromPosition, b->_writtenPosition, alpha),
                                 glm::slerp(b->_stepFromRotation, b->_writtenRotation, alpha));
        b->_shownLocalPosition = t.localPosition();
        b->_shownLocalRotation = t.localRotation();
        b->_shown = true;
    }
}

void PhysicsWorld::beginFrame() {
    // `bodies` and not the list above: a body may have gone since the last frame.
    for (RigidBody* b : _impl->bodies) {
        if (!b->_shown) continue;
        b->_shown = false;
        Transform& t = b->transform();
        if (t.localPosition() == b->_shownLocalPosition && t.localRotation() == b->_shownLocalRotation)
            t.restoreLocalPose(b->_keptLocalPosition, b->_keptLocalRotation);
    }
}

} // namespace eng
