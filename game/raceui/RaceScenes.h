#pragma once
// The race's two scenes: "Loading" (the background loader with its progress screen) and
// "Racing" (camera rig, sound player, race controller, minimap, race UI, the continuation loading
// screen and the line-up; the track and bikes are built into it when the race controller starts).
namespace eng { class Engine; }

struct RaceSceneOptions {
    // The player's bike rides itself (headless runs and benchmarks).
    bool autopilot = false;
    // Draw the screens even though nobody steers (a computer-ridden race in the window).
    bool drawScreens = false;
    bool drawn() const { return !autopilot || drawScreens; }
};

void registerRaceScenes(eng::Engine& engine, RaceSceneOptions options = {});
// Registers the track, bike and sound resources the race loads (idempotent).
void registerRaceResources();
