#pragma once
// The bike's upright guard box: it does not lean with the bike, so a bike in a turn still meets
// walls and other bikes with its full width. Narrower while crashed, so the fallen bike slides.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class Transform;
class BoxCollider;
} // namespace eng

class FreezeCollider : public eng::Component {
public:
    eng::Transform* motor = nullptr;
    eng::BoxCollider* boxCol = nullptr;
    eng::Vec3 normalSize{0.7f, 1.f, 2.f};
    eng::Vec3 crashSize{0.3f, 1.f, 2.f};

    void setColliderSize(bool isCrash);
    void reset() { setColliderSize(false); }

    void start() override;
    void fixedUpdate() override;
};
