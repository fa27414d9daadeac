#include "game/gamedata/PublicTools.h"

#include <cmath>

bool PublicTools::isFloatEqual(float a, float b) { return std::fabs(a - b) < 0.01f; }

eng::Vec2 PublicTools::vector3ToVector2ExceptY(eng::Vec3 temp) { return {temp.x, temp.z}; }
