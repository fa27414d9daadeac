#pragma once
// Stretches a UI element across the screen's width after the UI's uniform fit to the design
// height (or, keeping its aspect ratio, enlarges it until it covers the screen).
#include "engine/core/Component.h"

class FullScreenAdaptor : public eng::Component {
public:
    bool keepAspectRatio = false;

    void Resize();

    void start() override;
    void onDestroy() override;

private:
    int _resizeListener = 0;
};
