/*
 * Copies the computer rider's steering, throttle and brake into UIPlay's static inputs on each
 * fixed step. start() has to find the rider first; without one, fixedUpdate() leaves the inputs as
 * they are.
 */
#include "game/raceui/HeadlessRider.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "game/bike/AIControl.h"
#include "game/raceui/UIPlay.h"

void HeadlessRider::start() {
    eng::Object* bike = eng::findObject("playerMoto");
    ai = bike ? bike->getComponent<AIControl>() : nullptr;
    if (!ai) {
        eng::Log::warning("HeadlessRider: the player's bike has no computer rider to take the controls");
        return;
    }
    ai->setEnabled(true);
    ai->init();
    if (UIPlay::instance) UIPlay::instance->externalInput = true;
}

void HeadlessRider::fixedUpdate() {
    if (!ai) return;
    UIPlay::directionRatio = ai->steer;
    UIPlay::speedRatio = ai->accel;
    UIPlay::isBrake = ai->isBrake;
}
