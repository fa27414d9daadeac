#pragma once
// The game's fixed physics step: the default of EngineConfig and TimeState, and what the tools,
// benchmarks and tests mean by "one step". Physics tuned in metres, newtons and seconds does not
// care about it; rules the game counts per step (the torque creep, the lean and volume easing, the
// computer rider's stopped test) are read at this rate.
//
// 60 Hz: a headless race costs 60 % of its 100 Hz steps while the bikes keep to their table
// (0-100 km/h within 9 %, braking within 3 %) and the wheels stay stable. At 50 Hz the torque,
// which creeps towards its target a fixed share per step, builds too slowly for the fastest bikes.
namespace eng {

inline constexpr int PHYSICS_RATE = 60;                    // steps per second
inline constexpr float PHYSICS_STEP = 1.f / PHYSICS_RATE;  // seconds

} // namespace eng
