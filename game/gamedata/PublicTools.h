#pragma once
#include "engine/core/Math.h"

class PublicTools {
public:
    // Equal within 0.01, loose enough for speeds and distances shown to the player.
    static bool isFloatEqual(float a, float b);
    // Projects a world position onto the ground plane: (x, z).
    static eng::Vec2 vector3ToVector2ExceptY(eng::Vec3 temp);
};
