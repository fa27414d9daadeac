/*
 * Builds an endless road from a ring of segments. setRoad moves the one at currentIndex ahead and
 * steps the index, so segments move in list order. start records the positions that reset
 * restores.
 */
#include "game/vr/VRRoadManager.h"

#include "engine/core/Transform.h"

VRRoadManager* VRRoadManager::instance = nullptr;

void VRRoadManager::awake() { instance = this; }
void VRRoadManager::onDestroy() {
    if (instance == this) instance = nullptr;
}

void VRRoadManager::start() {
    originPos.clear();
    // A null segment still gets an entry, so indices match those of road.
    for (eng::Transform* t : road) originPos.push_back(t ? t->position() : eng::Vec3(0.f));
}

void VRRoadManager::setRoad() {
    if (currentIndex < 0 || currentIndex >= static_cast<int>(road.size())) return;
    if (eng::Transform* t = road[static_cast<size_t>(currentIndex)]) {
        // With four segments at 0, 50, 100 and 150, the first jumps by 50 * 4 to 200, right after
        // the last.
        t->setPosition(t->position() + eng::Vec3(0.f, 0.f, roadLength * static_cast<float>(visionRoadNum)));
    }
    currentIndex = (currentIndex + 1) % static_cast<int>(road.size());
}

void VRRoadManager::setOriginPos(float deltaPosz) {
    for (eng::Transform* t : road)
        if (t) t->setPosition(t->position() - eng::Vec3(0.f, 0.f, deltaPosz));
}

void VRRoadManager::reset() {
    for (size_t i = 0; i < road.size() && i < originPos.size(); ++i)
        if (road[i]) road[i]->setPosition(originPos[i]);
    currentIndex = 0;
}
