#pragma once
// Components the SDK puts on an ad's object.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <memory>

namespace mobileads {

class ImmersiveDisplayAd;

// Ties the engine object back to its ad, and tells the ad when the engine destroys the object.
class AdObjectLink : public eng::Component {
public:
    std::weak_ptr<ImmersiveDisplayAd> ad;
    void onDestroy() override;
};

// The clickable area of an ad: a rectangle in the ad object's local XY plane. Clicks reach the ad
// only while this component is enabled, which is how the game's click guards switch them off.
class AdClickCollider : public eng::Component {
public:
    eng::Vec2 center{0.f};
    eng::Vec2 size{1.f};
    // True when the local point lies inside the rectangle.
    bool containsLocal(eng::Vec2 p) const;
};

// The UI rectangle of a canvas ad, in UI units of its host.
class AdRect : public eng::Component {
public:
    eng::Vec2 anchorMin{0.5f};
    eng::Vec2 anchorMax{0.5f};
    eng::Vec2 pivot{0.5f};
    eng::Vec3 anchoredPosition{0.f};
    eng::Vec2 sizeDelta{300.f, 250.f};
    float width() const { return sizeDelta.x; }
    float height() const { return sizeDelta.y; }
};

} // namespace mobileads
