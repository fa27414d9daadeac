#pragma once
// Registers every scene of the game with the engine, and runs the game in its window.
#include "app/AppCommand.h"

void registerGameScenes(eng::Engine& engine, AppContext& ctx);
int runWindowedGame(AppContext& ctx);
