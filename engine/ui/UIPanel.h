#pragma once
// A layer of the UI: widgets below it draw in the order of the panel's depth (a panel of higher
// depth draws over one of lower depth), its alpha fades everything below it, and with `clipping`
// it shows its widgets only inside `clipRect` (local units; scroll views use it).
#include "engine/core/Component.h"
#include "engine/render/Camera.h"

#include <optional>

namespace eng {

class UIPanel : public Component {
public:
    int depth = 0;
    float alpha = 1.f;
    bool clipping = false;
    Rect clipRect{-100.f, -100.f, 200.f, 200.f};

    // The clip of this panel and every clipping panel above it, in screen pixels; none when
    // nothing clips.
    std::optional<Rect> screenClip() const;
    // The nearest panel above this one, or null.
    UIPanel* parentPanel() const;
};

// The overlap of two rectangles (zero-sized when they do not meet).
Rect intersect(const Rect& a, const Rect& b);

} // namespace eng
