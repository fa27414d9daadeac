#pragma once
// The nine tracks (index 0-8 everywhere: GlobalData::currentTrackID, the stored "currentTrack").
// Constant tables; the player always starts in grid slot 5, at the back.
#include "game/gamedata/TrackInfo.h"

#include <array>
#include <string>

class TrackData {
public:
    static const std::array<std::string, 9> trackName;
    static const std::array<TrackInfo, 9> allTrack;
};
