/*
 * Moves objects between a free list and an in-play list, switching them on or off to match.
 * recycleAll fills the free list, place takes from its front and recycle appends to its back, so
 * the object idle longest is reused first.
 */
#include "game/vr/VRPool.h"

#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <algorithm>

void VRPool::recycleAll(const std::vector<eng::Transform*>& all) {
    usingList.clear();
    useableList.clear();
    usingList.reserve(all.size());
    useableList.reserve(all.size());
    for (eng::Transform* t : all) {
        if (!t) continue;
        t->object().setActive(false);
        useableList.push_back(t);
    }
}

eng::Transform* VRPool::place(eng::Vec3 local) {
    if (useableList.empty()) return nullptr;
    eng::Transform* t = useableList.front();
    useableList.erase(useableList.begin());
    t->setLocalPosition(local);
    t->object().setActive(true);
    usingList.push_back(t);
    return t;
}

void VRPool::recycle(eng::Transform* t) {
    auto it = std::find(usingList.begin(), usingList.end(), t);
    // An object not in play is ignored, so recycling it twice can't list it as free twice.
    if (it == usingList.end()) return;
    usingList.erase(it);
    t->object().setActive(false);
    useableList.push_back(t);
}

void VRPool::shiftBack(float d) {
    // Free objects can be left out, as place sets their position anew.
    for (eng::Transform* t : usingList) {
        eng::Vec3 p = t->localPosition();
        p.z -= d;
        t->setLocalPosition(p);
    }
}
