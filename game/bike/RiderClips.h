#pragma once
// The rider's ten clips, built in code as poses of the rider's joints: a short move into each
// riding pose (held at its last frame), the reversing clips that look over one shoulder and sway,
// and the two additive leans (forwards on the throttle, upright when slowing).
#include "engine/anim/AnimationClip.h"

#include <vector>

namespace eng { class Animation; }

class RiderClips {
public:
    // Joint paths below the rider object, in pose order.
    static const char* const JOINTS[6];
    static std::vector<eng::AnimationClipPtr> make();
    // Adds every clip to the player (its states take the clips' names).
    static void addTo(eng::Animation& animation);
};
