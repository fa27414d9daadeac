/*
 * Exposes one VRPool of traffic cars through a static instance and recycles carList into it at
 * start and on reset.
 */
#include "game/vr/VRAiPool.h"

#include "engine/core/Transform.h"

VRAiPool* VRAiPool::instance = nullptr;

void VRAiPool::awake() { instance = this; }
void VRAiPool::onDestroy() {
    if (instance == this) instance = nullptr;
}
void VRAiPool::start() { recycleAllCar(); }

// When the pool yields no transform, the request is dropped without notice.
void VRAiPool::setAiCar(float x, float y, float z, float pitch, float yaw, float roll) {
    // The cars hang under the pool's object, which stands at the world's origin.
    if (eng::Transform* t = pool.place({x, y, z})) t->setLocalEulerAngles({pitch, yaw, roll});
}
void VRAiPool::recycleAiCar(eng::Transform* aiCar) { pool.recycle(aiCar); }
void VRAiPool::recycleAllCar() { pool.recycleAll(carList); }
void VRAiPool::setOriginPos(float deltaPosz) { pool.shiftBack(deltaPosz); }
void VRAiPool::reset() { recycleAllCar(); }
