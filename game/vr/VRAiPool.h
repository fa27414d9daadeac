#pragma once
// The traffic cars. The spawner places and takes them back; the pool only keeps the lists.
#include "engine/core/Component.h"
#include "game/vr/VRPool.h"

#include <vector>

class VRAiPool : public eng::Component {
public:
    static VRAiPool* instance;
    std::vector<eng::Transform*> carList;
    VRPool pool;

    // World position and rotation (degrees).
    void setAiCar(float x, float y, float z, float pitch, float yaw, float roll);
    void recycleAiCar(eng::Transform* aiCar);
    void recycleAllCar();
    void setOriginPos(float deltaPosz);
    void reset();

    void awake() override;
    void start() override;
    void onDestroy() override;
};
