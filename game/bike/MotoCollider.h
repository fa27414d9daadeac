#pragma once
// Decides when the bike crashes (scenery hit too fast, a lean past the limit while touching
// something, the player riding the wrong way into a computer rider) and reads the gates along the
// track: half-way and finish gates that count laps, the tutorial's braking zone and the time-trial
// checkpoints.
#include "engine/core/Component.h"

class MotorController;
class MotoManager;

class MotoCollider : public eng::Component {
public:
    MotorController* motoCtrl = nullptr;
    MotoManager* motoMana = nullptr;
    float dangerSpeed = 60.f;
    float collideMaxAngle = 65.f;
    bool isInCollision = false;

    void crash();
    // The bike's roll lies past the limit (only a lean to the positive side can pass it).
    bool leansPastLimit() const;

    void start() override;
    void update() override;
    void onCollisionEnter(const eng::Collision& collision) override;
    void onCollisionExit(const eng::Collision& collision) override;
    void onTriggerEnter(eng::Collider& other) override;

private:
    bool isPlayer() const;
    void countGate(const std::string& name);
    int _roadLayer = -1, _motoLayer = -1, _playerLayer = -1;
};
