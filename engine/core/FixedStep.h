#pragma once
// The game's fixed physics step: the default of EngineConfig and TimeState, and what the tools,
// benchmarks and tests mean by "one step". Physics tuned in metres, newtons and seconds does not
// care about it; rules the game counts per step (the torque creep, the lean and volume easing, the
// computer rider's stopped test) are read at this rate.
namespace eng {

inline constexpr int PHYSICS_RATE = 100;                   // steps per second
inline constexpr float PHYSICS_STEP = 1.f / PHYSICS_RATE;  // seconds

} // namespace eng
