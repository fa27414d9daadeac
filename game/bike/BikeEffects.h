#pragma once
// The race scene's effects object: the dust manager with its particle system and the brake
// marks with their slots. The race builds it on good devices only; everything that uses it
// copes with its absence.
namespace eng {
class Engine;
class Object;
} // namespace eng

class BikeEffects {
public:
    static constexpr int MARK_SLOTS = 6;
    static eng::Object* create(eng::Engine& engine);
};
