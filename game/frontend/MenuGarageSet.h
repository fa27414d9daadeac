#pragma once
// The main menu's 3D garage: a workshop room with the showroom turntable in the middle, tyre
// stacks, tool chests and shelves along the walls and strip lights overhead. The floor is a
// polished surface; on good devices the mirrored copy ("gameResources/Reflect") shows through it.
namespace eng {
class Object;
}
class Garage;

namespace MenuGarageSet {
// Height of the floor in the garage's own space: the reflection is mirrored about it.
inline constexpr float FLOOR_Y = -0.7f;

// Builds the set under a new object "Garage" and returns its Garage component, whose
// motoShowPlatform is the turntable's top. `polishedFloor` lets the reflection show through.
Garage* build(bool polishedFloor);
// The set's walls and props without the floor, for the mirrored copy (parented by the caller).
eng::Object* buildReflection(eng::Object* parent);
// Registers "gameResources/Reflect" (idempotent).
void registerResources();
} // namespace MenuGarageSet
