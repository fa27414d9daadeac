#pragma once
// The hub of one bike: sets it up for a race (controllers, paint, materials, rider clips),
// restarts it, hands the control values to its controller every physics step, picks the rider's
// animation, and runs the crash and recovery sequence.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "game/bike/TrackRescue.h"

#include <array>
#include <string>
#include <vector>

namespace eng {
class Object;
class Transform;
} // namespace eng
class MotorController;
class MotoCollider;
class AIControl;
class PlayerControl;
class FreezeCollider;
namespace eng { class Animation; }

class MotoManager : public eng::Component {
public:
    enum class PlayerState { Stop = 0, NormalRide = 1, TurnLeft = 2, Back = 3, TurnRight = 4 };
    static const std::array<std::string, 10> animationName;

    MotorController* motoCtrl = nullptr;
    MotoCollider* motoCol = nullptr;
    AIControl* motoAI = nullptr;
    PlayerControl* playerCtrl = nullptr;
    eng::Transform* player = nullptr;
    FreezeCollider* freezeCol = nullptr;
    std::vector<eng::Object*> rendersObj;
    eng::Object* boli = nullptr;
    std::vector<eng::Object*> wheels;
    eng::Object* motoBody = nullptr;
    float crashAnimationTime = 2.f;
    int colorIndex = 0;
    eng::MaterialPtr motoSpecialMat;
    bool hasGo = false;
    bool isAddSpeed = false, isReduceSpeed = false;
    PlayerState playerAnimState = PlayerState::Stop;

    void init();
    void reset();
    void setMotoCtrlData();
    void animationControl();
    void crashAnimation(eng::Vec3 relativeVelocity);
    void renewDrive();
    void setCollider();
    void activeCollider();
    void hideBody();
    void activeBody();
    eng::Animation* riderAnimation() const;
    bool bodyVisible() const { return _bodyVisible; }
    // Crashes of this bike since the race (or its restart) began.
    int crashCount() const { return _crashes; }

    void awake() override;
    void fixedUpdate() override;

private:
    void crossFade(const std::string& clip, float t = 0.5f);
    void setBodyVisible(bool on);
    bool isPlayer() const;
    bool _bodyVisible = true;
    int _crashes = 0;
    TrackRescue::Watch _onRoad;
};
