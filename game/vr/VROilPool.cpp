/*
 * Keeps the ride's oils in a fixed pool: start frees them all, setOil puts one in play, and update
 * takes it back once it is behind the rider.
 */
#include "game/vr/VROilPool.h"

#include "engine/core/Transform.h"
#include "game/vr/VRCameraController.h"

VROilPool* VROilPool::instance = nullptr;

void VROilPool::awake() { instance = this; }
void VROilPool::onDestroy() {
    if (instance == this) instance = nullptr;
}
void VROilPool::start() { recycleAllOil(); }

// With no oil free, place returns null and the request is dropped.
void VROilPool::setOil(float x, float y, float z) { pool.place({x, y, z}); }
void VROilPool::recycleOil(eng::Transform* oil) { pool.recycle(oil); }
void VROilPool::recycleAllOil() { pool.recycleAll(oilList); }
void VROilPool::setOriginPos(float deltaPosz) { pool.shiftBack(deltaPosz); }

void VROilPool::update() {
    VRCameraController* rider = VRCameraController::instance;
    if (!rider) return;
    const float z = rider->transform().position().z;
    for (size_t i = 0; i < pool.usingList.size(); ++i) {
        eng::Transform* o = pool.usingList[i];
        // An oil at z 100 goes back once the rider is past 101. The one that slides into its slot
        // is checked next frame.
        if (z > o->position().z + 1.f) recycleOil(o);
    }
}
