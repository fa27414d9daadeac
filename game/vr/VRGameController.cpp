/*
 * Runs the ride at scene level: each frame it checks the back key, then whether the rider has
 * reached maxPosz. At that point wrapAround hands the same distance to the rider, walls, coins,
 * road, cars and oils in one call, so they keep their places relative to each other while
 * coordinates stay small. reset restarts the same group for a new run. The other components are
 * mostly reached through static instances, and an absent one is skipped.
 */
#include "game/vr/VRGameController.h"

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "game/frontend/MainMenuGameControl.h"
#include "game/vr/VRAiControl.h"
#include "game/vr/VRAiPool.h"
#include "game/vr/VRCameraController.h"
#include "game/vr/VRCoinPool.h"
#include "game/vr/VRLoading.h"
#include "game/vr/VROilPool.h"
#include "game/vr/VRRoadManager.h"
#include "game/vr/VRRoadsideCollider.h"

VRGameController* VRGameController::instance = nullptr;

void VRGameController::awake() { instance = this; }
void VRGameController::onDestroy() {
    // A newer instance may already have registered itself in awake, and it must stay registered.
    if (instance == this) instance = nullptr;
}

void VRGameController::start() {
    if (VRCameraController::instance) moto = &VRCameraController::instance->transform();
    currentScore = 0.f;
}

void VRGameController::update() {
    if (eng::Input::backKeyDown()) {
        MainMenuGameControl::isVrBack = true;
        VRLoading::loadLevel("MainMenu");
        return;
    }
    if (moto && moto->position().z >= maxPosz) wrapAround();
}

void VRGameController::wrapAround() {
    if (VRCameraController* rider = VRCameraController::instance) rider->setOriginPos(maxPosz);
    for (VRRoadsideCollider* side : roadSide)
        if (side) side->setOriginPos(maxPosz);
    if (VRCoinPool::instance) VRCoinPool::instance->setOriginPos(maxPosz);
    if (VRRoadManager::instance) VRRoadManager::instance->setOriginPos(maxPosz);
    if (VRAiPool::instance) VRAiPool::instance->setOriginPos(maxPosz);
    if (VROilPool::instance) VROilPool::instance->setOriginPos(maxPosz);
    ++currentRoadIndex;
    VRCameraController* rider = VRCameraController::instance;
    // With stages 20, 15 and 10, the first wrap sets spawnAiDis to 15 and the second to 10. From
    // the third on the index is past the list, so 10 stays.
    if (rider && currentRoadIndex < static_cast<int>(rider->spawnAiDisDiffStage.size()))
        rider->spawnAiDis = rider->spawnAiDisDiffStage[static_cast<size_t>(currentRoadIndex)];
}

void VRGameController::reset() {
    currentRoadIndex = 0;
    currentScore = 0.f;
    if (VRAiControl::instance) VRAiControl::instance->reset();
    if (VRAiPool::instance) VRAiPool::instance->reset();
    if (VRCameraController::instance) VRCameraController::instance->reset();
    if (VRRoadManager::instance) VRRoadManager::instance->reset();
    for (VRRoadsideCollider* side : roadSide)
        if (side) side->reset();
    if (VRCoinPool::instance) VRCoinPool::instance->recycleAllCoin();
    if (VROilPool::instance) VROilPool::instance->recycleAllOil();
}
