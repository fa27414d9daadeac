#pragma once
// Steering by tilting the phone: the sideways part of gravity, scaled so that a tilt of about 45°
// gives full lock. The accelerometer is the engine input's (simulated from the keys on a desktop);
// the orientation follows the screen's shape. Tests may replace either source.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <functional>
#include <string>

class GravityControl : public eng::Component {
public:
    enum class ScreenOrientation { LandscapeLeft, LandscapeRight, Portrait, PortraitUpsideDown };

    static GravityControl* instance;
    // Device acceleration in g, and the screen orientation; replaced by the platform or tests.
    static std::function<eng::Vec3()> accelerationSource;
    static std::function<ScreenOrientation()> orientationSource;

    float inputRatio = 0.f;
    float accelerometerUpdateInterval = 1.f / 60.f;
    float lowPassKernelWidthInSeconds = 1.f;
    float lowPassFilterFactor = 0.f;
    eng::Vec3 lowPassValue{0.f};
    eng::Vec3 lastAcceleration{0.f};
    float debugTimer = 0.f;

    // The steering value of one accelerometer reading.
    static float ratioFor(eng::Vec3 acceleration, ScreenOrientation orientation);
    static const char* orientationName(ScreenOrientation o);
    eng::Vec3 lowPassFilterAccelerometer();

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    static eng::Vec3 readAcceleration();
    static ScreenOrientation readOrientation();
};
