/*
 * Turns an accelerometer reading into a steering ratio from -1 to 1 on each update. Readings come
 * from the static source functions when they are set, and otherwise from the engine. The low-pass
 * filter stands apart: start seeds it, each call to lowPassFilterAccelerometer moves it one step,
 * and inputRatio does not use it.
 */
#include "game/bike/GravityControl.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/core/Time.h"

#include <cmath>

GravityControl* GravityControl::instance = nullptr;
std::function<eng::Vec3()> GravityControl::accelerationSource;
std::function<GravityControl::ScreenOrientation()> GravityControl::orientationSource;

eng::Vec3 GravityControl::readAcceleration() {
    return accelerationSource ? accelerationSource() : eng::Input::acceleration();
}

GravityControl::ScreenOrientation GravityControl::readOrientation() {
    if (orientationSource) return orientationSource();
    // A screen taller than wide is held in portrait.
    eng::Engine* e = eng::Engine::current();
    // With no current engine this is false, so the landscape axis is used; a square screen counts
    // as landscape too.
    const bool portrait = e && e->systemInfo().screenHeight > e->systemInfo().screenWidth;
    return portrait ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}

const char* GravityControl::orientationName(ScreenOrientation o) {
    switch (o) {
    case ScreenOrientation::LandscapeLeft: return "LandscapeLeft";
    case ScreenOrientation::LandscapeRight: return "LandscapeRight";
    case ScreenOrientation::Portrait: return "Portrait";
    case ScreenOrientation::PortraitUpsideDown: return "PortraitUpsideDown";
    }
    return "Unknown";
}

float GravityControl::ratioFor(eng::Vec3 a, ScreenOrientation orientation) {
    // Full lock comes at 1 / 1.4, about 0.71 g, which is the sine of roughly 45°. In landscape a.x
    // = 0.5 gives 0.7, while 0.8 gives 1.12 and is cut to 1.
    float r = orientation == ScreenOrientation::Portrait ? a.y * -1.4f : a.x * 1.4f;
    if (std::fabs(r) > 1.f) r = r > 0 ? 1.f : -1.f;
    return r;
}

void GravityControl::awake() { instance = this; }

void GravityControl::onDestroy() {
    if (instance == this) instance = nullptr;
}

void GravityControl::start() {
    // The defaults give (1/60) / 1, about 0.017, so a filter call moves under 2% of the way to the
    // new reading. The factor is worked out once, so later changes to the two inputs have no
    // effect on it.
    lowPassFilterFactor = accelerometerUpdateInterval / lowPassKernelWidthInSeconds;
    lowPassValue = readAcceleration();
}

void GravityControl::update() {
    const eng::Vec3 a = readAcceleration();
    const ScreenOrientation o = readOrientation();
    inputRatio = ratioFor(a, o);
    debugTimer += eng::Time::deltaTime();
    if (debugTimer >= 5.f) {
        debugTimer = 0.f;
        eng::Log::infof("[GravityControl]Screen Orientation: {}", orientationName(o));
        eng::Log::infof("[GravityControl] 加速度: ({:.2f}, {:.2f}, {:.2f}), 输入比例: {}", a.x, a.y, a.z, inputRatio);
    }
    lastAcceleration = a;
}

eng::Vec3 GravityControl::lowPassFilterAccelerometer() {
    lowPassValue = glm::mix(lowPassValue, readAcceleration(), eng::math::clamp01(lowPassFilterFactor));
    return lowPassValue;
}
