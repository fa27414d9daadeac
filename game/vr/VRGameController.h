#pragma once
// The ride's scene-wide state: the score, the shift of the whole world back towards the origin
// every maxPosz units (which also raises the difficulty stage), the restart after a crash and the
// back key to the main menu.
#include "engine/core/Component.h"
#include "game/race/ResponseCurve.h"

#include <array>

namespace eng {
class Transform;
}
class VRRoadsideCollider;
class VRUIComplete;

class VRGameController : public eng::Component {
public:
    static VRGameController* instance;
    float aiMoveSpeed = 15.f;
    ResponseCurve directionCtrl = ResponseCurve::linear();
    std::array<VRRoadsideCollider*, 2> roadSide{};
    float maxPosz = 10000.f;
    int currentRoadIndex = 0;
    float currentScore = 0.f;
    VRUIComplete* uicomplete = nullptr;
    eng::Transform* moto = nullptr;

    void reset();
    // Moves everything back by maxPosz and enters the next stage.
    void wrapAround();

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
};
