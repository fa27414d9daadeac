#pragma once
// The race's two scenes: "Loading" (the background loader with its progress screen) and
// "Racing" (camera rig, sound player, race controller, minimap, race UI, the continuation loading
// screen and the line-up; the track and bikes are built into it when the race controller starts).
namespace eng { class Engine; }

struct RaceSceneOptions {
    // The player's bike rides itself (headless runs and benchmarks).
    bool autopilot = false;
    // Build the HUD, pause, results and loading widgets even with the autopilot: a scripted run
    // clicks them, headless or not.
    bool views = false;
};

void registerRaceScenes(eng::Engine& engine, RaceSceneOptions options = {});
// Registers the track, bike and sound resources the race loads (idempotent).
void registerRaceResources();
