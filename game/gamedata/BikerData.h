#pragma once
// The riders: countries and their flags, the AI entrants' names and the six player profiles
// (row = paint colour index of the player's bike).
#include "game/gamedata/Biker.h"

#include <array>
#include <string>

class BikerData {
public:
    static const std::array<std::string, 6> countryName;
    static const std::array<std::string, 6> countryFlagName;  // "UITexture/" + name
    static const std::array<std::string, 9> aiNameList;
    static const std::array<std::string, 6> playerName;
    static const std::array<Biker, 6> playerBiker;
};
