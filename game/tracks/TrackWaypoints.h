#pragma once
// Makes the three closed waypoint lines of a layout from its centre line: the middle line on the
// centre, the left and right lanes across the road from it, point i of each lying on the same
// cross-section. Written as the waypoint files the bikes read: the count on the first line, then
// one "x,y,z" world position per line in riding order.
#include "engine/core/Math.h"
#include "game/tracks/CentreLine.h"

#include <string>
#include <vector>

struct TrackWaypointLines {
    std::vector<eng::Vec3> middle, left, right;
};

class TrackWaypoints {
public:
    // Target spacing between consecutive waypoints, metres.
    static constexpr float SPACING = 10.f;
    // The first waypoint lies just past the start line, ahead of the whole grid.
    static constexpr float FIRST_POINT = 4.f;
    // Lane lines sit this fraction of the road width either side of the centre.
    static constexpr float LANE_OFFSET = 0.28f;

    // `worldOffset` is the track model's position in the race scene.
    static TrackWaypointLines generate(const CentreLine& line, eng::Vec3 worldOffset);
    static std::string toText(const std::vector<eng::Vec3>& points);
};
