#pragma once
// A spring-return drag button that also remembers which of its rest positions it was released
// nearest to.
#include "game/bike/DragKnob.h"

#include <vector>

class UIDragButtonSpring : public DragKnob {
public:
    std::vector<eng::Vec2> wantedPos;
    int currentPosLevel = 0;

protected:
    void onReleased() override;
};
