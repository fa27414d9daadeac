#include "game/tracks/TrackCatalog.h"

#include "engine/core/Log.h"

#include <map>

const std::array<std::string, TrackCatalog::TRACK_COUNT> TrackCatalog::definitionFile = {
    "mountain", "holland", "agt", "indiana", "brazil1", "brazil2", "japan", "malaysia", "italy"};

namespace {
std::map<int, std::unique_ptr<BuiltTrack>>& cache() {
    static std::map<int, std::unique_ptr<BuiltTrack>> c;
    return c;
}
std::map<int, bool>& failed() {
    static std::map<int, bool> f;
    return f;
}
} // namespace

const BuiltTrack* TrackCatalog::get(int trackID) {
    if (trackID < 0 || trackID >= TRACK_COUNT) {
        eng::Log::errorf("TrackCatalog: no track {}", trackID);
        return nullptr;
    }
    auto& c = cache();
    if (auto it = c.find(trackID); it != c.end()) return it->second.get();
    if (failed()[trackID]) return nullptr;
    auto def = TrackDefinition::load(definitionFile[static_cast<size_t>(trackID)]);
    if (!def) {
        failed()[trackID] = true;
        return nullptr;
    }
    auto built = std::make_unique<BuiltTrack>(std::move(*def));
    const BuiltTrack* raw = built.get();
    c[trackID] = std::move(built);
    return raw;
}

std::vector<const BuiltTrack*> TrackCatalog::layoutsOfModel(const std::string& model) {
    std::vector<const BuiltTrack*> out;
    for (int i = 0; i < TRACK_COUNT; ++i)
        if (const BuiltTrack* t = get(i); t && t->definition.model == model) out.push_back(t);
    return out;
}

void TrackCatalog::clear() {
    cache().clear();
    failed().clear();
}
