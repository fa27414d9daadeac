#include "game/tracks/TrackLayout.h"

#include <algorithm>
#include <cmath>

namespace {
TrackGate gateAt(const CentreLine& line, const std::string& name, float s, float runoff) {
    CentreFrame f = line.at(s);
    TrackGate g;
    g.name = name;
    g.s = s;
    g.position = f.position + eng::Vec3(0, 2.5f, 0);
    g.yaw = f.heading();
    // Wide enough to catch a bike anywhere on the road or the run-off, thin along the road.
    g.size = eng::Vec3(f.width + 2.f * runoff, 5.f, 2.f);
    return g;
}
} // namespace

TrackLayout TrackLayout::build(const CentreLine& line, float runoff) {
    const float L = line.length();
    TrackLayout t;
    t.finish = gateAt(line, "colliderTerminal", 0.f, runoff);
    t.half = gateAt(line, "colliderHalf", 0.5f * L, runoff);
    for (int i = 0; i < CHECKPOINT_COUNT - 1; ++i)
        t.checkpoints.push_back(gateAt(line, "timeFlag", L * (i + 1) / CHECKPOINT_COUNT, runoff));
    t.checkpoints.push_back(gateAt(line, "timeFlag", L - 25.f, runoff));

    // The first career level ends early, after the half-way gate armed the finish.
    t.tempFinish = gateAt(line, "tempColliderTerminal", 0.62f * L, runoff);

    // Braking lesson: the tightest corner of the first half of the lap; the zone runs from 90 m
    // before its apex to the apex.
    float bestS = 0.25f * L, bestR = 1e9f;
    // Counted in whole steps: a float that adds 4 m at a time stops advancing on a huge lap.
    const int steps = static_cast<int>(std::clamp(std::ceil((0.5f * L - 120.f) / 4.f), 0.f, 1e6f));
    for (int k = 0; k < steps; ++k) {
        const float s = 120.f + 4.f * static_cast<float>(k);
        float r = line.radiusAt(s);
        if (r < bestR) {
            bestR = r;
            bestS = s;
        }
    }
    t.startBrake = gateAt(line, "colliderStartBrake", std::max(20.f, bestS - 90.f), runoff);
    t.endBrake = gateAt(line, "colliderEndBrake", bestS, runoff);
    return t;
}
