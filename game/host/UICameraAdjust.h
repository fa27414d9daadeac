#pragma once
// Gives a camera the design's aspect ratio (5 : 3 for a full-screen camera), whatever the
// device's, so what it renders keeps the proportions the UI was laid out for.
#include "engine/core/Component.h"

class UICameraAdjust : public eng::Component {
public:
    float standard_width = 800.f;
    float standard_height = 480.f;
    // The aspect ratio given to the camera at start.
    float aspect = 0.f;

    void start() override;
};
