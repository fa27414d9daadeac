#include "app/GameScenes.h"

#include "engine/core/Log.h"
#include "game/frontend/MainMenuScene.h"

void registerGameScenes(eng::Engine& engine, AppContext&) {
    registerMainMenuScene(engine);
}

int runWindowedGame(AppContext&) {
    eng::Log::error("This build has no window support; run with --headless");
    return 1;
}
