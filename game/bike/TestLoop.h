#pragma once
// The flat test circuit the bike is tuned and tested on: a 240 m × 100 m stadium loop (two
// straights joined by two half circles of 50 m radius, ridden anticlockwise from the start on the
// east straight), with its waypoint lines "MTestLoop"/"LTestLoop"/"RTestLoop", the finish and
// half-way gates, a wall and a sand patch in the infield. Built in code into any engine.
#include "engine/core/Math.h"

namespace eng {
class Engine;
class Object;
} // namespace eng

struct TestLoop {
    static constexpr float STRAIGHT = 240.f;
    static constexpr float RADIUS = 50.f;
    static constexpr float ROAD_WIDTH = 12.f;
    static constexpr const char* WAYPOINTS = "TestLoop";

    // Where a bike starts: on the east straight, heading +Z.
    static eng::Vec3 startPosition(int slot = 0);
    static eng::Quat startRotation();
    // The infield wall (faces -Z at z = WALL_Z) and the sand patch centre.
    static constexpr float WALL_Z = 60.f;
    static eng::Vec3 sandCentre() { return {0.f, 0.f, -80.f}; }

    eng::Object* root = nullptr;
    eng::Object* ground = nullptr;
    eng::Object* wall = nullptr;
    eng::Object* sand = nullptr;
    eng::Object* finishGate = nullptr;
    eng::Object* halfGate = nullptr;

    // Names the layers, makes the physics world and builds the circuit.
    static TestLoop build(eng::Engine& engine);
    // The layers the bikes and the track use ("Road", "Moto", "PlayerMoto"), named once.
    static void defineLayers();
};
