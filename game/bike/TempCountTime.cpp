/*
 * Measures the player's bike from its rigid body's speed. `update` turns the keys into two held
 * flags once a frame, and `fixedUpdate` reads them each physics step to start, advance, finish or
 * drop a run. Both runs use the clock `_t`, set to zero as a run starts. `init` has to find the
 * bike first; until then `fixedUpdate` returns at once.
 */
#include "game/bike/TempCountTime.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "game/bike/MotorController.h"

#include <cmath>

TempCountTime* TempCountTime::instance = nullptr;

void TempCountTime::awake() { instance = this; }

void TempCountTime::onDestroy() {
    // Clears the pointer only if it is still this object's, so a newer instance keeps its own.
    if (instance == this) instance = nullptr;
}

void TempCountTime::init() {
    eng::Object* o = object().engine().find("playerMoto");
    moto = o ? o->getComponent<MotorController>() : nullptr;
    if (!moto) eng::Log::error("TempCountTime: no \"playerMoto\" bike to measure");
}

void TempCountTime::update() {
    if (!useKeyboard) return;
    accelHeld = eng::Input::getKey(eng::Key::W);
    brakeHeld = eng::Input::getKey(eng::Key::S) || eng::Input::getKey(eng::Key::Space);
}

// Timed per physics step, so the figures do not depend on the frame rate.
void TempCountTime::fixedUpdate() {
    if (!moto || !moto->rigidBody()) return;
    const float dt = eng::Time::fixedDeltaTime();
    const float kmh = glm::length(moto->rigidBody()->velocity()) * 3.6f;
    if (accelHeld) {
        // With the throttle held at 50 km/h no run starts; the bike must first drop below 3 km/h.
        if (!_timingAccel && kmh < 3.f) {
            _timingAccel = true;
            _t = 0.f;
        } else if (_timingAccel) {
            _t += dt;
            if (kmh >= 100.f) {
                _timingAccel = false;
                accelerationTime = _t;
                eng::Log::error(fmt::format("0--100km/h Time: {:.2f}s", _t));
            }
        }
    } else {
        _timingAccel = false;
    }
    if (brakeHeld) {
        // Speed changes in steps and would rarely equal 100 exactly, so a run may begin anywhere
        // from 97 to 103 km/h.
        if (!_timingBrake && std::fabs(kmh - 100.f) <= 3.f) {
            _timingBrake = true;
            _t = 0.f;
            _d = 0.f;
        } else if (_timingBrake) {
            _t += dt;
            // Dividing by 3.6 gives metres per second: 72 km/h over a 0.02 s step adds 0.4 m.
            _d += kmh / 3.6f * dt;
            if (kmh < 3.f) {
                _timingBrake = false;
                brakeTime = _t;
                brakeDistance = _d;
                eng::Log::error(fmt::format("100--0km/h Time: {:03.0f}s", _t));
                eng::Log::error(fmt::format("100--0km/h distance: {:05.2f}m", _d));
            }
        }
    } else {
        _timingBrake = false;
    }
}
