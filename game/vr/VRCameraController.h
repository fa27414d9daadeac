#pragma once
// The rider of the head-mounted ride: its speed, heading and drift, the view's roll and shake,
// the pickups, the crash, the in-ride labels, and the timers that ask the pools for coins,
// boosts and traffic.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <array>
#include <string>
#include <vector>

namespace eng {
class AudioSource;
class Object;
class Transform;
class UILabel;
} // namespace eng
class VRTriggerBox;

class VRCameraController : public eng::Component {
public:
    static VRCameraController* instance;
    // The bike front's place below the eyes, in its frame's units.
    static constexpr float MOTO_BACK_REST_Y = -166.f;

    float height = 1.25f;
    eng::Transform* moveDirTrans = nullptr;
    eng::Transform* fakeTransForTurn = nullptr;
    eng::Transform* playerCamera = nullptr;
    eng::Transform* skyCamera = nullptr;
    eng::Transform* motoBackUI = nullptr;
    eng::UILabel* speedLabel = nullptr;
    eng::UILabel* disLabel = nullptr;
    eng::UILabel* coinLabel = nullptr;
    eng::Object* coinObj = nullptr;
    eng::Object* speedEffect = nullptr;
    eng::Object* uiPlay = nullptr;
    eng::AudioSource* engineAudio = nullptr;
    eng::AudioSource* background = nullptr;
    eng::AudioSource* crashAudio = nullptr;
    eng::AudioSource* coinSound = nullptr;

    float minSpeed = 20.f;
    float maxSpeed = 45.f;
    float motorAcc = 4.f;
    float brakeAccWhenCollider = 20.f;
    float maxSpeedWhenAddOil = 100.f;
    float oilMaxSpeedTime = 5.f;
    float currentSpeed = 0.f;
    float maxAngleY = 20.f;
    float turnSpeed = 10.f;
    float leftOffsetSpeed = 1.f;
    float maxOffsetAnglz = 10.f, rotateDamping = 5.f;
    float motoMaxAnglez = 10.f, motoAngleLerpzSpeed = 5.f;
    float minPitch = 0.6f, maxPitch = 1.2f;
    float pitchK = 0.f, pitchB = 0.f;
    float setCoinDis = 200.f;
    float setOilTime = 10.f;
    float spawnAiDis = 20.f;
    std::vector<float> spawnAiDisDiffStage{20.f, 15.f, 10.f};
    std::array<float, 4> roadPos{26.f, 31.f, 36.f, 41.f};
    bool canSpawnAiCar = false;
    bool isCollidLeftSide = false, isCollideRightSide = false;
    bool isPlayCrashAnim = false;
    bool hasStop = false;
    float cameraRotateSpeedWhenCrash = 10.f;
    float shakeTime = 0.5f;
    float shakeDistance = 0.4f, shakeEuler = 60.f;
    // Half size of the rider's box against the ride's trigger boxes.
    eng::Vec3 riderHalfExtents{0.35f, 0.9f, 0.9f};

    eng::Vec3 moveDirection{0.f, 0.f, 1.f};
    eng::Vec3 deltaMove{0.f};
    eng::Vec3 originPos{0.f};
    float hasPassDis = 0.f, setCoinDisCount = 0.f, hasPassSetOilTime = 0.f, hideCoinTime = 0.f;
    int currentCoin = 0;
    bool isAddOilSpeed = false, isOilReduceSpeed = false;
    float wantedAngle = 0.f, wantedAnglez = 0.f, wantedMotoAnglez = 0.f;
    float currentAnglez = 0.f, currentMotoAnglez = 0.f;
    float hasShakeTime = 0.f;
    float anglex = 0.f, angleyz = 0.f;

    // Counts of this run, for the result line of a scripted ride.
    int boostsTaken = 0;
    float topSpeed = 0.f;

    void setOriginPos(float deltaPosz);
    void reset();
    void stopPlayCrash();
    void showComplete();
    void hideComplete();
    void startReduceSpeed();
    // What touching a box tagged `tag` does (entering it), and leaving it.
    void onTriggerEnterTag(const std::string& tag);
    void onTriggerExitTag(const std::string& tag);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void ride(float dt);
    void crashFrame(float dt);
    void rollView(float dt);
    void shake(float dt);
    void refreshLabels();
    void setSpeedText(float speed);
    void placeBoost();
    void checkTriggers();
    std::vector<VRTriggerBox*> _touching;
    std::vector<VRTriggerBox*> _touchingNow;
    eng::RoutineHandle _oilRoutine;
    int _lastSpeedShown = -1, _lastScoreShown = -1;
};
