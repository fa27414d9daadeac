#pragma once
// Undoes a non-uniform stretch from above (a FullScreenAdaptor parent, say), so the element keeps
// its proportions: the axis its parents stretched more is shrunk back until both world scales
// match. Only a taller-than-wide stretch is corrected unless isSnapWidth is set.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

class ReAdapterScreen : public eng::Component {
public:
    bool isSnapWidth = false;
    bool isSnapHeight = true;
    eng::Vec3 originScale{1.f};
    bool initedOriginScale = false;

    void Resize();

    void start() override;
    void onDestroy() override;

private:
    int _resizeListener = 0;
};
