#pragma once
// The closed centre line of a track layout in model space, resampled at even arc length so that
// everything built along it (road strips, waypoints, gates, the grid) can ask "where is the road
// s metres after the start line".
#include "engine/core/Math.h"
#include "game/tracks/TrackDefinition.h"

#include <cmath>
#include <vector>

struct CentreFrame {
    eng::Vec3 position{0.f};   // road centre, model space
    eng::Vec3 tangent{0, 0, 1};  // riding direction (with slope)
    eng::Vec3 right{1, 0, 0};    // horizontal, to the rider's right
    eng::Vec3 up{0, 1, 0};       // road normal after banking
    float width = 12;
    float bank = 0;
    RunOffSurface surface = RunOffSurface::Grass;
    // Yaw of the riding direction, degrees (0 = +Z, 90 = +X).
    float heading() const;
    // A point across the road: `lateral` metres to the right, following the banked surface.
    eng::Vec3 across(float lateral) const { return position + (right * std::cos(bank * eng::math::DEG2RAD) -
                                                              eng::math::UP * std::sin(bank * eng::math::DEG2RAD)) * lateral; }
};

class CentreLine {
public:
    static constexpr float SAMPLE_STEP = 1.0f;

    explicit CentreLine(const TrackDefinition& def);

    float length() const { return _length; }
    // The frame s metres along the line from the start line; s wraps around the lap.
    CentreFrame at(float s) const;
    // Sample i of the even resampling (SAMPLE_STEP apart).
    const CentreFrame& sample(int i) const { return _samples[static_cast<size_t>(i)]; }
    int sampleCount() const { return static_cast<int>(_samples.size()); }
    // Horizontal radius of curvature around s (metres; very large on straights).
    float radiusAt(float s) const;
    // Arc position of the sample nearest to a model-space point (ground plane) and its distance.
    float nearest(eng::Vec3 p, float* distance = nullptr) const;

private:
    std::vector<CentreFrame> _samples;
    float _length = 0;
};
