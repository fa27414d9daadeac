#pragma once
// The player's blob shadow: a dark disc kept 3 m above the bike, pointing down, turning with it.
#include "engine/core/Component.h"

namespace eng { class Transform; }

class Shadow : public eng::Component {
public:
    static Shadow* instance;
    eng::Transform* playerMoto = nullptr;
    eng::Transform* myTransform = nullptr;

    void init();
    void awake() override;
    void onDestroy() override;
    void update() override;

private:
    void place();
};
