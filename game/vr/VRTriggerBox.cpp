/*
 * Keeps one list of enabled trigger boxes for the whole process and tests a box against another
 * axis-aligned box.
 */
#include "game/vr/VRTriggerBox.h"

#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace {
std::vector<VRTriggerBox*>& registry() {
    static std::vector<VRTriggerBox*> boxes;
    return boxes;
}
} // namespace

const std::vector<VRTriggerBox*>& VRTriggerBox::active() { return registry(); }

bool VRTriggerBox::overlaps(eng::Vec3 position, eng::Vec3 half) const {
    // The offset ignores the object's rotation and scale, and boxes that just touch count as
    // overlapping.
    const eng::Vec3 c = transform().position() + center;
    return std::abs(c.x - position.x) <= halfExtents.x + half.x && std::abs(c.y - position.y) <= halfExtents.y + half.y &&
           std::abs(c.z - position.z) <= halfExtents.z + half.z;
}

void VRTriggerBox::onEnable() {
    auto& r = registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void VRTriggerBox::onDisable() { std::erase(registry(), this); }
