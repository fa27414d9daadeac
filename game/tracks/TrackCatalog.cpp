/*
 * Turns a track index into its built layout on first request and keeps it. get checks the index,
 * takes the parsed definition from one map and stores the track built from it in a second;
 * layoutsOfModel draws on both. The returned pointers belong to the second map and stay valid
 * until clear.
 */
#include "game/tracks/TrackCatalog.h"

#include "engine/core/Log.h"

#include <map>
#include <optional>

const std::array<std::string, TrackCatalog::TRACK_COUNT> TrackCatalog::definitionFile = {
    "mountain", "holland", "agt", "indiana", "brazil1", "brazil2", "japan", "malaysia", "italy"};

namespace {
std::map<int, std::unique_ptr<BuiltTrack>>& cache() {
    static std::map<int, std::unique_ptr<BuiltTrack>> c;
    return c;
}
// The definitions read so far; none for a file that could not be read (logged once).
std::map<int, std::optional<TrackDefinition>>& definitions() {
    static std::map<int, std::optional<TrackDefinition>> d;
    return d;
}
// Indexes definitionFile unchecked, so trackID must be 0 to 8. A failed load is stored as an empty
// optional, so the file is not tried again until clear.
const TrackDefinition* definitionOf(int trackID) {
    auto& d = definitions();
    auto it = d.find(trackID);
    if (it == d.end()) it = d.emplace(trackID, TrackDefinition::load(TrackCatalog::definitionFile[static_cast<size_t>(trackID)])).first;
    return it->second ? &*it->second : nullptr;
}
} // namespace

const BuiltTrack* TrackCatalog::get(int trackID) {
    if (trackID < 0 || trackID >= TRACK_COUNT) {
        eng::Log::errorf("TrackCatalog: no track {}", trackID);
        return nullptr;
    }
    auto& c = cache();
    if (auto it = c.find(trackID); it != c.end()) return it->second.get();
    const TrackDefinition* def = definitionOf(trackID);
    if (!def) return nullptr;
    auto built = std::make_unique<BuiltTrack>(*def);
    const BuiltTrack* raw = built.get();
    c[trackID] = std::move(built);
    return raw;
}

std::vector<const BuiltTrack*> TrackCatalog::layoutsOfModel(const std::string& model) {
    // Only the layouts of this model are built; the others' files are only read.
    std::vector<const BuiltTrack*> out;
    // Results come in ascending index order, which TrackModel relies on: earlier layouts keep
    // their road and the first supplies the start line.
    for (int i = 0; i < TRACK_COUNT; ++i)
        if (const TrackDefinition* d = definitionOf(i); d && d->model == model)
            if (const BuiltTrack* t = get(i)) out.push_back(t);
    return out;
}

// Pointers from get dangle after this. TrackModel's grids refer to the same tracks, so
// TrackModel::clearCache must run too.
void TrackCatalog::clear() {
    cache().clear();
    definitions().clear();
}
