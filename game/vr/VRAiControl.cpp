/*
 * Decides on each update where traffic appears and when it leaves. The rider raises canSpawnAiCar,
 * spawnPass answers with one walk over the lanes and lowers it, and recyclePassed then hands cars
 * back to VRAiPool. The lane flags carry over from pass to pass, while the car count starts afresh
 * in each.
 */
#include "game/vr/VRAiControl.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "game/vr/VRAiPool.h"
#include "game/vr/VRCameraController.h"
#include "game/vr/VRGameController.h"

#include <algorithm>

VRAiControl* VRAiControl::instance = nullptr;

void VRAiControl::awake() { instance = this; }
void VRAiControl::onDestroy() {
    if (instance == this) instance = nullptr;
}

bool VRAiControl::drawPlacement(int stage) {
    // Drawn even when the pass is full, so each call uses up one random number. At the default
    // first rate of 0.35, a draw of 0.30 can place a car and 0.40 cannot.
    const float r = eng::Random::value();
    if (hasSetCarCount >= maxCarsAt(stage)) return false;
    return r <= spawnAiCarRate[static_cast<size_t>(stage)];
}

void VRAiControl::spawnPass() {
    VRCameraController* rider = VRCameraController::instance;
    VRGameController* game = VRGameController::instance;
    VRAiPool* cars = VRAiPool::instance;
    // Leaving here keeps canSpawnAiCar raised, so the pass is tried again on the next update.
    if (!rider || !game || !cars || spawnAiCarRate.empty()) return;
    hasSetCarCount = 0;
    const int s = std::clamp(game->currentRoadIndex, 0, static_cast<int>(spawnAiCarRate.size()) - 1);
    currentIndex = s;
    const float z = rider->transform().position().z;
    auto placeIn = [&](int lane, float carZ) {
        const float yaw = lane < 2 ? 180.f : 0.f;  // the two left lanes are oncoming traffic
        cars->setAiCar(aiPosx[static_cast<size_t>(lane)], aiCarHeight, carZ, 0.f, yaw, 0.f);
        hasSpawnCar[static_cast<size_t>(lane)] = true;
        ++hasSetCarCount;
    };
    if (rider->currentSpeed >= game->aiMoveSpeed) {
        for (int i = 0; i < 4; ++i) {
            const bool ok = drawPlacement(s);
            if (!ok || hasSpawnCar[static_cast<size_t>(i)]) {
                // A blocked lane sits out one pass only: clearing the flag here frees it for the
                // next.
                hasSpawnCar[static_cast<size_t>(i)] = false;
                continue;
            }
            placeIn(i, z + frontSpawnPosz);
        }
    } else {
        // Slower than traffic: cars come from behind in the rider's direction, ahead otherwise.
        int lanes = rider->isCollidLeftSide ? 4 : rider->isCollideRightSide ? 3 : 0;
        // On neither roadside lanes is 0: nothing is drawn and the flags stay as they were.
        for (int i = 0; i < lanes; ++i) {
            const bool ok = drawPlacement(s);
            if (ok && !hasSpawnCar[static_cast<size_t>(i)]) placeIn(i, i < 2 ? z + frontSpawnPosz : z - backSpawnPosz);
            else hasSpawnCar[static_cast<size_t>(i)] = false;
        }
    }
    rider->canSpawnAiCar = false;
}

void VRAiControl::recyclePassed() {
    VRCameraController* rider = VRCameraController::instance;
    VRGameController* game = VRGameController::instance;
    VRAiPool* cars = VRAiPool::instance;
    if (!rider || !game || !cars) return;
    const float z = rider->transform().position().z;
    const bool faster = rider->currentSpeed >= game->aiMoveSpeed;
    for (size_t i = 0; i < cars->pool.usingList.size(); ++i) {
        eng::Transform* c = cars->pool.usingList[i];
        const float cz = c->position().z;
        // With the default sizes a faster rider drops a car at z 100 once past 110. Otherwise the
        // limit is 201 ahead; the extra 1 spares a car just placed at 200.
        if (faster ? z > cz + carLength * 0.5f : z + frontSpawnPosz + 1.f < cz) cars->recycleAiCar(c);
    }
}

void VRAiControl::update() {
    VRCameraController* rider = VRCameraController::instance;
    if (!rider || rider->hasStop || rider->isPlayCrashAnim) return;
    if (rider->canSpawnAiCar) spawnPass();
    recyclePassed();
}

void VRAiControl::reset() {
    currentIndex = 0;
    hasSetCarCount = 0;
    hasSpawnCar.fill(false);
}
