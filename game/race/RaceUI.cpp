/*
 * Holds the shared screens pointer; it starts null, so test it.
 */
#include "game/race/RaceUI.h"

RaceUI* RaceUI::instance = nullptr;
