/*
 * Fills the fixed tables of countries, flags, entrant names and rider profiles. Rows line up by
 * country index: 2 gives Germany, GER and Matthias, so reordering one of those tables means
 * reordering the others.
 */
#include "game/gamedata/BikerData.h"

const std::array<std::string, 6> BikerData::countryName = {"Holland", "France", "Germany", "Italy", "UK", "USA"};
const std::array<std::string, 6> BikerData::countryFlagName = {"flag_holland", "FRA", "GER", "ITA", "UK", "USA"};
const std::array<std::string, 9> BikerData::aiNameList = {"Bram", "Remy", "Felix", "Dario", "Ewan",
                                                          "Cody", "Sander", "Marco", "Nils"};
// Each name repeats the one in the same row of playerBiker; change both together.
const std::array<std::string, 6> BikerData::playerName = {"Joris", "Lucien", "Matthias", "Lorenzo", "Callum", "Tyler"};
const std::array<Biker, 6> BikerData::playerBiker = {
    Biker{"Joris", 0, "25", "6'10\"", "151"},  Biker{"Lucien", 1, "28", "5'6\"", "140"},
    Biker{"Matthias", 2, "31", "5'8\"", "144"}, Biker{"Lorenzo", 3, "26", "5'5\"", "137"},
    Biker{"Callum", 4, "29", "6'11\"", "153"},  Biker{"Tyler", 5, "27", "5'4\"", "135"}};
