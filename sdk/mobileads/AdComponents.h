#pragma once
// Components the SDK puts on an ad's object.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UIEventReceiver.h"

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
    // Places the ad in its host's rectangle (the parent's UI widget; nothing without one): the
    // anchor point of the host plus the anchored position, the picture hung from its pivot.
    void apply();
    void update() override { apply(); }
};

// A press on a canvas ad arrives through the UI like any button's: the ad's picture is the
// topmost target under the finger, so the press ends here and never reaches what lies beneath.
class CanvasAdClickTarget : public eng::Component, public eng::UIEventReceiver {
public:
    void onClick() override;
};

// The SDK's touch handling for 3D ads: a tap (press and release in one place) that the UI did not
// take becomes a click through the measuring camera. Only a real press ends in a click.
class WorldAdTapRelay : public eng::Component {
public:
    static constexpr float MAX_TAP_TRAVEL = 12.f;  // pixels
    void update() override;

private:
    bool _pressed = false;
    bool _uiTook = false;
    eng::Vec2 _pressAt{0.f};
};

} // namespace mobileads
