#pragma once
// Lays its active children out in cells: in rows (Horizontal: left to right, then down) or
// columns (Vertical: top to bottom, then right), `maxPerLine` per line (0: one line). The first
// cell sits at the grid's position; call reposition() after adding or removing children (it also
// runs on start and whenever `repositionNow` is set).
#include "engine/core/Component.h"

namespace eng {

class UIGrid : public Component {
public:
    enum class Arrangement { Horizontal, Vertical };
    enum class Sorting { None, Alphabetic };

    Arrangement arrangement = Arrangement::Horizontal;
    Sorting sorting = Sorting::None;
    float cellWidth = 200.f;
    float cellHeight = 200.f;
    int maxPerLine = 0;
    bool hideInactive = true;
    bool repositionNow = false;

    void reposition();
    void start() override;
    void update() override;
};

// A vertical list of children of varying height (each measured by its widget), one under the
// other with `padding` between them: chat-like lists, settings rows.
class UITable : public Component {
public:
    float padding = 8.f;
    bool hideInactive = true;
    bool repositionNow = false;

    void reposition();
    void start() override;
    void update() override;
};

} // namespace eng
