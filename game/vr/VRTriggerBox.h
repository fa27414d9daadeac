#pragma once
// A box the rider reacts to, by its object's tag ("Coin", "Oil", "AICar", "LeftSide",
// "RightSide", "RoadEnd"). The ride's few pickups, cars and walls are axis-aligned boxes, so the
// rider tests them itself each frame instead of stepping a physics world for a 30-minute run.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

class VRTriggerBox : public eng::Component {
public:
    eng::Vec3 center{0.f};
    eng::Vec3 halfExtents{0.5f};

    // Boxes whose objects are active, in the order they became so.
    static const std::vector<VRTriggerBox*>& active();
    bool overlaps(eng::Vec3 position, eng::Vec3 half) const;

    void onEnable() override;
    void onDisable() override;
};
