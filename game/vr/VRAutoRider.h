#pragma once
// A simple rider for scripted and headless rides: it leans through the same tilt input a phone
// gives, steering away from the cars ahead and towards the coins.
#include "engine/core/Component.h"

class VRAutoRider : public eng::Component {
public:
    // How far ahead, in seconds to impact, a car counts as in the way.
    float lookAheadSeconds = 2.6f;
    // The lateral x it is heading for.
    float targetX = 33.5f;
    // It looks again every few frames, about as often as a rider's glance.
    int framesBetweenLooks = 4;

    // The tilt that steers the rider at x with speed towards targetX.
    static float tiltTowards(float x, float targetX, float speed);
    float chooseTarget() const;

    void update() override;
    void onDestroy() override;

private:
    int _sinceLook = 0;
};
