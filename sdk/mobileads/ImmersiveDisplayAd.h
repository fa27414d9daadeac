#pragma once
// A loaded immersive ad. It lives as an engine object of its own ("IMMERSIVEINGAMEDISPLAY…") that
// it creates under whatever it is attached to: a textured quad with a click area and a
// viewability inspector (3D ads), or a UI rectangle (canvas ads). Every operation may throw a
// MobileAdsException (a destroyed ad, or a fault the network injects); callers catch.
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "sdk/mobileads/AdNetwork.h"

#include <functional>
#include <memory>
#include <string>

namespace eng {
class Object;
class Engine;
} // namespace eng

namespace mobileads {

struct AdEventHandlers {
    std::function<void()> onImpression;
    std::function<void()> onClicked;
    std::function<void(const AdValue&)> onPaid;
};

class ImmersiveDisplayAd : public std::enable_shared_from_this<ImmersiveDisplayAd> {
public:
    static constexpr const char* OBJECT_PREFIX = "IMMERSIVEINGAMEDISPLAY";
    // World size of a 3D ad's quad: one metre high, as wide as its aspect.
    static constexpr float WORLD_HEIGHT = 1.f;
    // UI width of a canvas ad at scale 1.
    static constexpr float CANVAS_WIDTH = 300.f;
    // Drawing depth of a canvas ad inside its host's panel: above the host's own art.
    static constexpr int CANVAS_DEPTH = 50;

    ImmersiveDisplayAd(std::shared_ptr<AdNetwork> network, AdLoadRequestInfo request,
                       std::shared_ptr<const AdCreative> creative, AdValue paidValue, AdEventHandlers handlers);
    ~ImmersiveDisplayAd();
    ImmersiveDisplayAd(const ImmersiveDisplayAd&) = delete;
    ImmersiveDisplayAd& operator=(const ImmersiveDisplayAd&) = delete;

    const std::string& adUnitId() const { return _request.adUnitId; }
    ImmersiveAdFormat format() const { return _request.format; }
    const AdCreative& creative() const { return *_creative; }
    const AdLoadRequestInfo& request() const { return _request; }

    // Creates the ad's object under `parent` on the first call, moves it there afterwards (the
    // local pose is kept).
    void AttachTo(eng::Object* parent);
    // Width / height of the delivered creative.
    float GetAspectRatio();
    void Show();
    void Hide();
    void Destroy();
    bool IsDestroyed() const { return _destroyed; }
    bool IsShowing() const { return _showing; }
    // The ad's own object, or null before the first attach or after it was destroyed.
    eng::Object* GameObject() const;

    void SetLocalPosition(eng::Vec3 p);
    void SetLocalRotation(eng::Quat q);
    void SetLocalScale(float uniformScale);
    // Draws the creative with this material (its main texture is replaced by the creative).
    bool SetMaterial(const eng::MaterialPtr& material);
    // Nudges the creative's quad off its backing plane so the two never z-fight.
    void SetChildLocalZOffset(float offset);
    // Canvas layout (ignored by 3D ads).
    void SetAnchorMin(eng::Vec2 v);
    void SetAnchorMax(eng::Vec2 v);
    void SetPivot(eng::Vec2 v);
    void SetAnchoredPosition(eng::Vec3 v);

    // A real click on the ad (through its click area): counted once per call, opens the
    // creative's link. False when the ad cannot be clicked now (hidden, inactive, click area off).
    bool PerformClick();
    // Whether a click would be accepted now.
    bool IsClickable() const;

    // Called by the viewability inspector once the ad has been viewable for long enough.
    void RecordImpression();
    bool ImpressionRecorded() const { return _impressionRecorded; }
    int ClickCount() const { return _clicks; }

    // The network's fault injection point, also used for events it raises on demand.
    void FireImpressionEvent();
    void FireClickEvent();
    void FirePaidEvent(const AdValue& value);

    // Called when the ad's object is destroyed by the engine (its parent went away).
    void objectLost();

private:
    void check(AdOperation op) const;
    void buildObject(eng::Object* parent);

    std::shared_ptr<AdNetwork> _network;
    AdLoadRequestInfo _request;
    std::shared_ptr<const AdCreative> _creative;
    AdValue _paidValue;
    AdEventHandlers _handlers;
    eng::Object* _object = nullptr;
    eng::MaterialPtr _material;
    bool _destroyed = false;
    bool _showing = false;
    bool _impressionRecorded = false;
    int _clicks = 0;
};

using ImmersiveDisplayAdPtr = std::shared_ptr<ImmersiveDisplayAd>;

} // namespace mobileads
