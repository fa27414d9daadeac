/*
 * Defines the shared host pointer, null until something sets it.
 */
#include "game/bike/BikeRaceHost.h"

BikeRaceHost* BikeRaceHost::instance = nullptr;
