/*
 * Small helpers that compare numbers loosely and drop a vector's height.
 */
#include "game/gamedata/PublicTools.h"

#include <cmath>

bool PublicTools::isFloatEqual(double a, double b) { return std::fabs(a - b) < 0.01; }

eng::Vec2 PublicTools::vector3ToVector2ExceptY(eng::Vec3 temp) { return {temp.x, temp.z}; }
