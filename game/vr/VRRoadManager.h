#pragma once
// The endless road: a few segments that leapfrog ahead of the rider. Each segment's "RoadEnd"
// box sends the one the rider has just ridden to the front of the line.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace eng {
class Transform;
}

class VRRoadManager : public eng::Component {
public:
    static VRRoadManager* instance;
    std::vector<eng::Transform*> road;
    float roadLength = 50.f;
    int visionRoadNum = 4;
    int currentIndex = 0;
    std::vector<eng::Vec3> originPos;

    void setRoad();
    void setOriginPos(float deltaPosz);
    void reset();

    void awake() override;
    void start() override;
    void onDestroy() override;
};
