#pragma once
// Moves the race camera: the chase position behind the player's bike (closer and lower when slow,
// further and higher at speed, with the field of view widening), the rear view while the HUD's
// button is held, the shake after a crash and the finish shot ahead of the bike.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng { class Transform; class Camera; }
class MotorController;
class SmoothLookat;

class SmoothFollow : public eng::Component {
public:
    eng::Transform* target = nullptr;
    float distance = 10.f;
    float height = 0.f;
    float heightDamping = 5.f;
    float rotationDamping = 3.f;
    MotorController* myCtrl = nullptr;
    float backAngle = 0.f;
    eng::Transform* myTransform = nullptr;
    SmoothLookat* thisLook = nullptr;
    float minView = 60.f, maxView = 100.f;
    float minDis = 4.2f, maxDis = 6.f;
    float minHeight = 1.6f, maxHeight = 2.2f;
    float backVisionHeight = 0.4f;
    float normalHeight = 1.8f;
    float t = 0.f;
    float wantedRotationAngle = 0.f, wantedHeight = 0.f, currentRotationAngle = 0.f, currentHeight = 0.f;
    eng::Quat currentRotation{1, 0, 0, 0};
    float speedEffectRatio = 1.f;
    bool hasInitBackVision = false;
    bool hasInitNormalPos = false;
    float shakeDistance = 2.f, shakeEuler = 20.f;
    bool isShake = false;
    float shakeTime = 1.f;

    void init();
    void initPos();
    void reset();
    void startShake(eng::Transform* player);
    void endShake();

    // Smoothing helpers shared with the look-at camera.
    static float smoothAngle(float current, float wanted, float rate, float dt);
    static float smoothValue(float current, float wanted, float rate, float dt);

    void awake() override;
    void start() override;
    void lateUpdate() override;

private:
    // The chase position behind the bike, widening with speed.
    void chaseView(float bikeYaw, float dt);
    eng::Camera* camera() const;
    eng::Vec3 lookTargetPosition() const;
    void hideOwnBike(bool hide);
    bool _ownBikeHidden = false;
};
