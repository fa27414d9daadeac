#pragma once
// The pointer events the UI delivers to the topmost raycast target under a touch or the mouse.
// A component receives them by deriving from this interface as well as from Component; every
// enabled receiver on the hit object is told. Deltas and positions are screen pixels.
#include "engine/core/Math.h"

namespace eng {

class UIEventReceiver {
public:
    virtual ~UIEventReceiver() = default;
    virtual void onPress(bool /*pressed*/) {}
    // Pressed and released on the same widget, without a scroll view taking the drag over.
    virtual void onClick() {}
    virtual void onDragStart() {}
    virtual void onDrag(Vec2 /*delta*/) {}
    virtual void onDragEnd() {}
    // The mouse moved onto (true) or off (false) the widget.
    virtual void onHover(bool /*over*/) {}
    virtual void onScroll(float /*delta*/) {}
};

} // namespace eng
