#pragma once
// A circuit as its text file under content/tracks/ describes it: a closed centre line of control
// points in the track's own frame (start line at the origin, riding along +Z at the start), each
// with its elevation, banking, road width and run-off surface, and the scenery theme around it.
//
// File format, one statement per line ('#' starts a comment):
//   model <name>          the track model ("track/" + name) this layout belongs to
//   waypoints <name>      base name of the "M"/"L"/"R" waypoint files
//   origin x y z          model-space position of the start line centre
//   heading deg           yaw of the riding direction at the start line
//   runoff metres         width of the run-off zone beyond each kerb
//   trees n, stands n, buildings n, seed n
//   sea none|WaterAGT|SeaAGT|SeaMala   with `seaside left|right` and `seadistance metres`
//   palette <name>        grass colour set: alpine, meadow, dry, tropical
//   point x z elevation bank width surface     (surface: grass or sand)
#include "engine/core/Math.h"

#include <optional>
#include <string>
#include <vector>

enum class RunOffSurface { Grass, Sand };

struct TrackControlPoint {
    float x = 0, z = 0;        // track frame, metres
    float elevation = 0;       // metres above the origin
    float bank = 0;            // degrees; positive lifts the left edge (a right-hand bend)
    float width = 12;          // road width, metres
    RunOffSurface surface = RunOffSurface::Grass;
};

struct TrackDefinition {
    std::string file;          // the definition's own name ("mountain")
    std::string model;
    std::string wayPointName;
    eng::Vec3 origin{0.f};
    float heading = 0;
    float runoff = 10;
    int trees = 0, stands = 0, buildings = 0;
    unsigned seed = 1;
    std::string sea = "none";
    bool seaLeft = true;
    float seaDistance = 120;
    std::string palette = "meadow";
    std::vector<TrackControlPoint> points;

    // Parses a definition; none (with a log line naming `file`) when it is malformed.
    static std::optional<TrackDefinition> parse(const std::string& text, const std::string& file);
    // Loads "tracks/" + file.
    static std::optional<TrackDefinition> load(const std::string& file);
};
