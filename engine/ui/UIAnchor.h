#pragma once
// Pins an object to a point of the visible screen, so edge elements (a pause button in a corner,
// a bar along the bottom) follow wide and narrow screens: `side` is that point as a fraction of
// the root's visible area ((0, 0) bottom-left, (1, 1) top-right), `offset` design units from it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

class UIAnchor : public Component {
public:
    Vec2 side{0.5f, 0.5f};
    Vec2 offset{0.f};

    void apply();
    void start() override { apply(); }
    void update() override { apply(); }
};

} // namespace eng
