#pragma once
// Frame time. Scaled time (deltaTime, time) stops when the time scale is 0; unscaled time keeps
// running; real time is the clock itself. The time scale is applied here, where time accumulates.
#include "engine/core/FixedStep.h"

#include <chrono>
#include <memory>

namespace eng {

// Where frame times come from: the wall clock in the game, a manual clock in tests and headless runs.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the clock started.
    virtual double now() = 0;
};

class RealClock : public Clock {
public:
    RealClock() : _start(std::chrono::steady_clock::now()) {}
    double now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
    }

private:
    std::chrono::steady_clock::time_point _start;
};

// Advances by a fixed frame time every frame (and by hand through advance()).
class ManualClock : public Clock {
public:
    explicit ManualClock(double frameSeconds = 1.0 / 60.0) : _step(frameSeconds) {}
    double now() override { return _now; }
    void setFrameTime(double seconds) { _step = seconds; }
    double frameTime() const { return _step; }
    void advance(double seconds) { _now += seconds; }
    void tick() { _now += _step; }

private:
    double _now = 0;
    double _step;
};

class TimeState {
public:
    float deltaTime() const { return _inFixed ? _fixedDeltaTime : _deltaTime; }
    float unscaledDeltaTime() const { return _unscaledDeltaTime; }
    float fixedDeltaTime() const { return _fixedDeltaTime; }
    void setFixedDeltaTime(float dt) { _fixedDeltaTime = dt > 0 ? dt : _fixedDeltaTime; }
    float maximumDeltaTime() const { return _maximumDeltaTime; }
    void setMaximumDeltaTime(float dt) { _maximumDeltaTime = dt; }
    // Scaled game time; during physics steps it is the fixed-step time.
    double time() const { return _inFixed ? _fixedTime : _time; }
    double fixedTime() const { return _fixedTime; }
    double unscaledTime() const { return _unscaledTime; }
    double realtimeSinceStartup() const { return _realtime; }
    double timeSinceLevelLoad() const { return _time - _levelLoadTime; }
    float timeScale() const { return _timeScale; }
    void setTimeScale(float s) { _timeScale = s < 0 ? 0 : s; }
    long long frameCount() const { return _frameCount; }
    bool inFixedTimeStep() const { return _inFixed; }

private:
    friend class Engine;
    float _deltaTime = 0, _unscaledDeltaTime = 0;
    float _fixedDeltaTime = PHYSICS_STEP;
    float _maximumDeltaTime = 1.f / 3.f;
    double _time = 0, _fixedTime = 0, _unscaledTime = 0, _realtime = 0, _levelLoadTime = 0;
    float _timeScale = 1.f;
    long long _frameCount = 0;
    bool _inFixed = false;
};

// Static access to the running engine's time, for game code.
namespace Time {
float deltaTime();
float unscaledDeltaTime();
float fixedDeltaTime();
double time();
double unscaledTime();
double realtimeSinceStartup();
double timeSinceLevelLoad();
float timeScale();
void setTimeScale(float scale);
long long frameCount();
} // namespace Time

} // namespace eng
