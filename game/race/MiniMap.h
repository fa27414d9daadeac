#pragma once
// The minimap markers: each bike's position mapped onto the small track model beside the race UI
// camera by a uniform scale k and an offset b, fitted from two reference point pairs.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <array>
#include <vector>

namespace eng { class Transform; }

class MiniMap : public eng::Component {
public:
    static MiniMap* instance;

    eng::Transform* miniMapPoint1 = nullptr;
    eng::Transform* miniMapPoint2 = nullptr;
    eng::Transform* mapPoint1 = nullptr;
    eng::Transform* mapPoint2 = nullptr;
    float k = 1.f;
    eng::Vec3 b{0.f};
    std::array<eng::Transform*, 6> moto{};
    std::vector<eng::Transform*>* miniPoint = nullptr;  // the race controller's marker list
    float tempy = 0.f;

    void init();
    void setPointPos();
    void reset();

    void awake() override;
    void onDestroy() override;
    void update() override;
};
