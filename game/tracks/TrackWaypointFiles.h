#pragma once
// The committed waypoint files of the nine tracks, "content/AIWayPoints/" + "M"/"L"/"R" +
// wayPointName + ".txt", as the layouts generate them. The race reads the committed files; the
// tests check that they still match their layouts, and `veldrane --write-waypoints DIR` rewrites
// them after a layout changes.
#include <filesystem>
#include <string>
#include <vector>

struct WaypointFile {
    std::string name;  // "MWayPoints", "LWayPoints", ...
    std::string text;
};

namespace TrackWaypointFiles {
// The three files of one track; empty when its layout cannot be read.
std::vector<WaypointFile> generate(int trackID);
// Writes every track's files into `dir`; false (logged) on any failure.
bool writeAll(const std::filesystem::path& dir);
} // namespace TrackWaypointFiles
