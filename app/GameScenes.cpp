#include "app/GameScenes.h"

#include "app/DevOverlay.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/GameLoop.h"
#include "game/frontend/MainMenuScene.h"
#include "game/raceui/RaceScenes.h"

void registerGameScenes(eng::Engine& engine, AppContext&) {
    registerMainMenuScene(engine);
    // "Loading" and "Racing": the menu's way into a race and back.
    registerRaceScenes(engine);
}

int runWindowedGame(AppContext& ctx) {
    eng::WindowOptions options;
    if (ctx.frames >= 0) options.maxFrames = ctx.frames;
    options.width = ctx.windowWidth;
    options.height = ctx.windowHeight;
    options.eventHandlers.push_back(eng::Input::handleEvent);
    eng::Input::openDevices();
    // Built once the window exists, so the screen-sized UI lays out for the real screen.
    options.firstScene = "MainMenu";
    eng::GameLoop loop(*ctx.engine, options);
    if (!loop.ok()) return 1;
    DevOverlay overlay(*ctx.engine);
    return loop.run();
}
