#pragma once
// The game's fixed physics step: the default of EngineConfig and TimeState, and what the tools,
// benchmarks and tests mean by "one step". Physics tuned in metres, newtons and seconds does not
// care about it, and the bike's own easing rules are per second too.
//
// 50 Hz: a headless race takes half the steps of 100 Hz while the bikes keep to their table and
// the wheels stay stable; the suspension wants steps of at most 20 ms.
namespace eng {

inline constexpr int PHYSICS_RATE = 50;                    // steps per second
inline constexpr float PHYSICS_STEP = 1.f / PHYSICS_RATE;  // seconds

} // namespace eng
