#pragma once
#include "engine/core/Math.h"

class PublicTools {
public:
    // Equal within 0.01, loose enough for speeds and distances shown to the player. Compared in
    // double precision so that a difference of exactly 0.01 written in decimal is not equal.
    static bool isFloatEqual(double a, double b);
    // Projects a world position onto the ground plane: (x, z).
    static eng::Vec2 vector3ToVector2ExceptY(eng::Vec3 temp);
};
