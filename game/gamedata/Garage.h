#pragma once
// The 3D garage set of the main menu. It only carries the showroom turntable, on which the bike
// on show is placed; everything else about the garage is scenery.
#include "engine/core/Component.h"

namespace eng {
class Transform;
}

class Garage : public eng::Component {
public:
    eng::Transform* motoShowPlatform = nullptr;
};
