#include "app/GameScenes.h"

#include "engine/core/Log.h"

void registerGameScenes(eng::Engine& engine, AppContext&) {
    // An empty main menu until the menu scene is built by the front end.
    if (!engine.hasScene("MainMenu")) engine.registerScene("MainMenu", [](eng::Engine&) {});
}

int runWindowedGame(AppContext&) {
    eng::Log::error("This build has no window support; run with --headless");
    return 1;
}
