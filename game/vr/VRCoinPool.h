#pragma once
// The coins of the ride, placed ahead of the rider and taken back once it has passed them.
#include "engine/core/Component.h"
#include "game/vr/VRPool.h"

#include <vector>

class VRCoinPool : public eng::Component {
public:
    static VRCoinPool* instance;
    std::vector<eng::Transform*> coinList;
    VRPool pool;
    float coinLenth = 30.f;  // how far behind the rider a coin goes back

    void setCoin(float x, float y, float z);
    void recycleCoin(eng::Transform* coin);
    void recycleAllCoin();
    void setOriginPos(float deltaPosz);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
};
