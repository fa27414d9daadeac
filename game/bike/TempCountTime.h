#pragma once
// Development measuring tool: times the player's bike from below 3 km/h to 100 km/h with the
// throttle held, and from about 100 km/h to below 3 km/h with the brake held, integrating the
// distance. These are the two figures behind the bike table's acceleration time and braking
// distance. The keyboard (W, S or space) reaches it through `accelHeld` / `brakeHeld`.
#include "engine/core/Component.h"

class MotorController;

class TempCountTime : public eng::Component {
public:
    static TempCountTime* instance;

    MotorController* moto = nullptr;
    // Read W, S and space each frame (off when a tool drives the two flags itself).
    bool useKeyboard = true;
    bool accelHeld = false;
    bool brakeHeld = false;
    // Last measured figures; negative until measured.
    float accelerationTime = -1.f;
    float brakeTime = -1.f;
    float brakeDistance = -1.f;

    // Finds the bike controller of "playerMoto".
    void init();

    void awake() override;
    void onDestroy() override;
    void update() override;
    void fixedUpdate() override;

private:
    bool _timingAccel = false, _timingBrake = false;
    float _t = 0.f, _d = 0.f;
};
