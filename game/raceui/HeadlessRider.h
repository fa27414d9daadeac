#pragma once
// Rides the player's bike with the computer rider's logic, through the same input values the
// HUD would give: used by headless races, where nobody holds the controls.
#include "engine/core/Component.h"

class AIControl;

class HeadlessRider : public eng::Component {
public:
    AIControl* ai = nullptr;
    void start() override;
    void fixedUpdate() override;
};
