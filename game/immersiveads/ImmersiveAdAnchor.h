#pragma once
// A place in the scene (a billboard in the garage, a widget) where a slot's ad appears. Enabled, it
// takes the slot's ready ad, hangs it under itself with its pose, material and layer, and owns it:
// counts its visible time, swaps it by the inventory's policy, fades it with its UI host, relays
// its events, and destroys it when the anchor goes away. Disabled, it keeps the ad.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "game/immersiveads/IImmersiveAdEventReceiver.h"
#include "game/immersiveads/IImmersiveShowingAdOwner.h"
#include "sdk/mobileads/ImmersiveDisplayAd.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {
class Camera;
class MeshRenderer;
class Transform;
} // namespace eng

// Tells an anchor how opaque the UI its ad belongs to is right now.
class ImmersiveAdAlphaSourceBehaviour : public eng::Component {
public:
    virtual bool TryGetAlpha(float& alpha) = 0;
};

class ImmersiveAdAnchor : public eng::Component, public IImmersiveAdEventReceiver, public IImmersiveShowingAdOwner {
public:
    static constexpr const char* ColorId = "_Color";

    std::string adName;
    float adScale = 1.f;
    eng::Vec3 adLocalPosition{0.f};
    eng::Vec3 adLocalEulerAngles{0.f};
    float childLocalZOffset = 0.0002f;
    bool takeOnEnable = true;
    float waitPollInterval = 0.5f;
    std::string adLayerName;
    eng::Camera* measureCamera = nullptr;
    eng::MaterialPtr adDisplayMaterial;
    ImmersiveAdAlphaSourceBehaviour* alphaSource = nullptr;
    bool syncAlphaToChildren = false;
    std::vector<std::function<void()>> onAdImpression, onAdClicked;
    std::vector<std::function<void(const mobileads::AdValue*)>> onAdPaidEvent;

    const mobileads::ImmersiveDisplayAdPtr& Ad() const { return _ad; }
    bool HasAd() const { return _ad != nullptr; }
    bool Clicked() const { return _clicked; }
    float ShowSeconds() const { return _showSeconds; }

    bool IsShowing() const;
    bool IsAdValid() const;
    bool Refresh();
    bool TryTakeAndShow();
    bool TryReplaceIfNeeded(bool isNextShow);
    void BindAndShow(mobileads::ImmersiveDisplayAdPtr ad);
    void DestroyOwnedAd();
    void HideShowingAd() { DestroyOwnedAd(); }

    void OnAdImpression() override;
    void OnAdClicked() override;
    void OnAdPaidEvent(const mobileads::AdValue* value) override;
    void HideShowingAdsForAdsOff() override { DestroyOwnedAd(); }

    void onEnable() override;
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    void HandCameraToManager();
    void CacheFadeMaterials();
    void SyncAlpha();

    mobileads::ImmersiveDisplayAdPtr _ad;
    eng::Transform* adTransform = nullptr;
    float _waitTimer = 0.f;
    eng::MaterialPtr _adDisplayMaterial;
    std::vector<eng::MaterialPtr> _adAlphaMaterials;
    float _lastAppliedAlpha = -1.f;
    eng::MeshRenderer* _adRenderer = nullptr;
    double _shownAtRealtime = -1.0;
    float _showSeconds = 0.f;
    bool _clicked = false;
};
