/*
 * Turns the catalogued track layouts into named waypoint texts and saves them to disk. generate
 * builds one track's three texts in memory through TrackWaypoints; writeAll calls it for each
 * track index and stops at the first failure.
 */
#include "game/tracks/TrackWaypointFiles.h"

#include "engine/core/Log.h"
#include "game/gamedata/TrackData.h"
#include "game/tracks/TrackCatalog.h"
#include "game/tracks/TrackWaypoints.h"

#include <fstream>

namespace TrackWaypointFiles {

std::vector<WaypointFile> generate(int trackID) {
    const BuiltTrack* t = TrackCatalog::get(trackID);
    // This test has to come before trackID is used as an index into allTrack.
    if (!t) return {};
    const TrackInfo& info = TrackData::allTrack[static_cast<size_t>(trackID)];
    TrackWaypointLines lines = TrackWaypoints::generate(t->line, info.pos);
    return {{"M" + info.wayPointName, TrackWaypoints::toText(lines.middle)},
            {"L" + info.wayPointName, TrackWaypoints::toText(lines.left)},
            {"R" + info.wayPointName, TrackWaypoints::toText(lines.right)}};
}

bool writeAll(const std::filesystem::path& dir) {
    std::error_code ec;
    // With ec the call does not throw; if the directory is missing afterwards, opening the first
    // file fails and is reported below.
    std::filesystem::create_directories(dir, ec);
    for (int i = 0; i < TrackCatalog::TRACK_COUNT; ++i) {
        auto files = generate(i);
        if (files.empty()) return false;
        for (const WaypointFile& f : files) {
            // Binary mode keeps the line endings bare newlines on every platform, so the bytes
            // equal the generated text.
            std::ofstream out(dir / (f.name + ".txt"), std::ios::binary | std::ios::trunc);
            out << f.text;
            if (!out) {
                eng::Log::errorf("TrackWaypointFiles: cannot write {}", (dir / (f.name + ".txt")).string());
                return false;
            }
        }
    }
    return true;
}

} // namespace TrackWaypointFiles
