#pragma once
// The ride's procedural art: the road texture and segments, the traffic cars, coins, boosts,
// the bike's front seen below the eyes and the speed lines. Cars and the road texture are
// resources ("vrCar/car0".."vrCar/car3", "vrTexture/road"), so a missing one is reported and
// replaced by a plain stand-in instead of stopping the ride.
#include "engine/core/Math.h"
#include "engine/render/Material.h"

#include <string>

namespace eng {
class Object;
}

namespace VrArt {

inline constexpr int CAR_MODELS = 4;
inline constexpr float ROAD_LEFT = 22.5f, ROAD_RIGHT = 44.5f;
inline constexpr int WORLD_LAYER = 0;
inline constexpr int SKY_LAYER = 9;

// Registers the textures and car prefabs above (once per process).
void registerAssets();

// The road's material from the texture at `texturePath`; a missing texture logs and gives plain
// asphalt.
eng::MaterialPtr roadMaterial(const std::string& texturePath = "vrTexture/road");
// One road segment, `length` units along +z from its origin.
eng::Object* roadSegment(eng::Object* parent, const std::string& name, float length, const eng::MaterialPtr& road);
// A traffic car built from the model at `modelPath`, or a plain box car with a log line when it
// is missing; carries the "AICar" box and the mover.
eng::Object* car(eng::Object* parent, const std::string& name, const std::string& modelPath);
eng::Object* coin(eng::Object* parent, const std::string& name);
eng::Object* boost(eng::Object* parent, const std::string& name);
// The handlebar, tank and speedometer in front of the rider's eyes.
eng::Object* bikeFront(eng::Object* parent);
// Streaks rushing past the eyes during a boost.
eng::Object* speedLines(eng::Object* parent);
// The sky dome on the sky layer, with its slow turn.
eng::Object* sky(eng::Object* parent);

} // namespace VrArt
