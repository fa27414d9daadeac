#pragma once
// Which layout definition belongs to each of the nine tracks, and the layouts built from them,
// cached once per process (the centre lines are pure functions of the committed files).
#include "game/tracks/CentreLine.h"
#include "game/tracks/TrackDefinition.h"
#include "game/tracks/TrackLayout.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

struct BuiltTrack {
    TrackDefinition definition;
    CentreLine line;
    TrackLayout layout;
    BuiltTrack(TrackDefinition d) : definition(std::move(d)), line(definition), layout(TrackLayout::build(line, definition.runoff)) {}
};

class TrackCatalog {
public:
    static constexpr int TRACK_COUNT = 9;
    static const std::array<std::string, TRACK_COUNT> definitionFile;

    // The layout of a track index; null (logged) for an index out of range or a bad file.
    static const BuiltTrack* get(int trackID);
    // Every layout whose definition names this model (tracks 4 and 5 share one).
    static std::vector<const BuiltTrack*> layoutsOfModel(const std::string& model);
    // Forgets the cache (tests that swap the content folder).
    static void clear();
};
