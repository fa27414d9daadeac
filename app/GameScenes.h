#pragma once
// Registers every scene of the game with the engine, and runs the game in its window.
#include "app/AppCommand.h"

#include <functional>
#include <memory>

namespace eng {
class DesktopHost;
class GameLoop;
} // namespace eng

void registerGameScenes(eng::Engine& engine, AppContext& ctx);

// The keyboard and gamepad focus of every menu, on an object that lives for the whole run: in a
// race it acts only while the pause menu or the results are open.
void addMenuNavigation(eng::Engine& engine);

// Binds the desktop host as the game's host activity (rewarded videos play as sponsor clips)
// and keeps it serviced every frame; the windowed game's host.
std::shared_ptr<eng::DesktopHost> bindDesktopHost(eng::Engine& engine);

// Opens the window at the main menu and runs until it closes; `beforeRun` sees the loop once the
// window and the renderer exist (a script attaches itself there). A size of 0 keeps the default.
int runWindowedGame(AppContext& ctx, const std::function<void(eng::GameLoop&)>& beforeRun = {}, int width = 0,
                    int height = 0);
