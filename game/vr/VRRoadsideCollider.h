#pragma once
// One invisible wall along a roadside that travels with the rider, so there is always a side to
// scrape (tagged "LeftSide" or "RightSide" on its object).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class Transform;
}

class VRRoadsideCollider : public eng::Component {
public:
    eng::Transform* playerMoto = nullptr;
    eng::Vec3 originPos{0.f};

    void setOriginPos(float deltaPosz);
    void reset();

    void start() override;
    void update() override;
};
