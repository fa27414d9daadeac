#pragma once
// Reads the track's waypoint lines ("AIWayPoints/M…", "L…", "R…"): line 0 is the point count N,
// lines 1…N hold "x,y,z" (further fields ignored). The line is closed: after the last point comes
// the first.
//
// A missing or malformed file (count not a number, fewer lines than the count, a point that is not
// three numbers, fewer than three points) is logged and answers an empty line, so a bike that
// loaded it stays parked instead of chasing garbage.
#include "engine/core/Math.h"

#include <optional>
#include <string>
#include <vector>

class AIWayPointReader {
public:
    // Fewest points that still make a closed line with a direction.
    static constexpr int MIN_POINTS = 3;

    // The text of the last file read (empty after releaseOriginData or a failed read).
    static std::string originData;
    // The last point array built.
    static std::vector<eng::Vec3> wayPoints;

    // The number on line 0 of the file; 0 when the file is missing or malformed.
    static int getWayPointsCount(const std::string& fileName);
    // The N points of the file; empty (and logged) when missing or malformed.
    static std::vector<eng::Vec3> getWayPoints(const std::string& fileName);
    // Loads "AIWayPoints/" + fileName into originData; false when the resource is missing.
    static bool getOriginData(const std::string& fileName);
    static void releaseOriginData();

    // Parses waypoint text; none (with a log line naming `fileName`) when it is malformed.
    static std::optional<std::vector<eng::Vec3>> parse(const std::string& text, const std::string& fileName);
};
