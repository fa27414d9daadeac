#pragma once
// The oils of the ride, placed ahead of the rider and taken back once it has passed them.
#include "engine/core/Component.h"
#include "game/vr/VRPool.h"

#include <vector>

class VROilPool : public eng::Component {
public:
    static VROilPool* instance;
    std::vector<eng::Transform*> oilList;
    VRPool pool;


    void setOil(float x, float y, float z);
    void recycleOil(eng::Transform* oil);
    void recycleAllOil();
    void setOriginPos(float deltaPosz);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
};
