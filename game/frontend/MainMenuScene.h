#pragma once
// The "MainMenu" scene: the host bridge object "Platform" (kept across scene changes; a second
// copy removes itself when the menu is entered again), the menu's sound player and the menu
// controller.
namespace eng {
class Engine;
}

void registerMainMenuScene(eng::Engine& engine);
// What the scene builder does, for callers that build the menu into a running engine directly.
void buildMainMenuScene(eng::Engine& engine);
