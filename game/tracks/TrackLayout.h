#pragma once
// Where the race's invisible gates and checkpoints sit on a layout, derived from its centre line:
// the finish gate on the start line, the half-way gate half a lap on, four time-trial checkpoints
// spread over the lap (the last one just before the line), the temporary finish of the first
// career level and its braking zone before the first hard corner.
#include "engine/core/Math.h"
#include "game/tracks/CentreLine.h"

#include <string>
#include <vector>

struct TrackGate {
    std::string name;       // the object name the bike's collision handling looks for
    float s = 0;            // metres after the start line
    eng::Vec3 position{0.f};  // model space, road centre
    float yaw = 0;          // riding direction, degrees
    eng::Vec3 size{1.f};    // trigger box: across, height, along
};

struct TrackLayout {
    static constexpr int CHECKPOINT_COUNT = 4;

    TrackGate finish, half, tempFinish, startBrake, endBrake;
    std::vector<TrackGate> checkpoints;  // "timeFlag", in riding order

    static TrackLayout build(const CentreLine& line, float runoff);
};
