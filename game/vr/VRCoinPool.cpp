/*
 * Feeds coins to the ride from a fixed pool. setCoin puts one in play and update returns those the
 * rider has left behind. start must run before the first setCoin, because it fills the free list
 * that coins are taken from.
 */
#include "game/vr/VRCoinPool.h"

#include "engine/core/Transform.h"
#include "game/vr/VRCameraController.h"

VRCoinPool* VRCoinPool::instance = nullptr;

void VRCoinPool::awake() { instance = this; }
void VRCoinPool::onDestroy() {
    if (instance == this) instance = nullptr;
}
void VRCoinPool::start() { recycleAllCoin(); }

void VRCoinPool::setCoin(float x, float y, float z) { pool.place({x, y, z}); }
void VRCoinPool::recycleCoin(eng::Transform* coin) { pool.recycle(coin); }
void VRCoinPool::recycleAllCoin() { pool.recycleAll(coinList); }
void VRCoinPool::setOriginPos(float deltaPosz) { pool.shiftBack(deltaPosz); }

void VRCoinPool::update() {
    VRCameraController* rider = VRCameraController::instance;
    if (!rider) return;
    const float z = rider->transform().position().z;
    // A coin moved into a freed slot is looked at next frame.
    for (size_t i = 0; i < pool.usingList.size(); ++i) {
        eng::Transform* c = pool.usingList[i];
        // With coinLenth at 30, a coin at z 100 goes back once the rider is past 130.
        if (z > c->position().z + coinLenth) recycleCoin(c);
    }
}
