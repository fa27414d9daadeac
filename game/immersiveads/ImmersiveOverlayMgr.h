#pragma once
// Shows canvas ads inside fixed rectangles of the screen UI (the home banner, the in-race strip,
// the loading card, the interstitial). Closing only hides an ad so the same one can come back;
// the manager swaps it for a fresh one when the inventory's replacement policy says so, at the
// next show or while it is on screen. Nothing shows while ads are switched off.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/immersiveads/IImmersiveAdEventReceiver.h"
#include "game/immersiveads/IImmersiveShowingAdOwner.h"
#include "sdk/mobileads/AdComponents.h"
#include "sdk/mobileads/ImmersiveDisplayAd.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Object;
class UIWidget;
} // namespace eng

struct OverlaySlot {
    std::string adName;
    eng::UIWidget* host = nullptr;
    eng::Vec2 adAnchorMin{0.5f, 0.5f};
    eng::Vec2 adAnchorMax{0.5f, 0.5f};
    eng::Vec2 adPivot{0.5f, 0.5f};
    eng::Vec3 adAnchoredPosition{0.f};
    float adScale = 1.f;
};

struct OverlayShowParams {
    std::optional<float> scale;
    std::optional<eng::Vec2> anchorMin, anchorMax, pivot;
    std::optional<eng::Vec3> anchoredPosition;
};

class ImmersiveOverlayMgr : public eng::Component, public IImmersiveShowingAdOwner {
public:
    static constexpr float AdReferenceSize = 300.f;
    static inline ImmersiveOverlayMgr* g_Instance = nullptr;
    static ImmersiveOverlayMgr* Instance() { return g_Instance; }
    static float ScaleForTargetSize(float targetSize) { return targetSize <= 0.f ? 1.f : targetSize / AdReferenceSize; }

    struct Runtime;
    class OverlayAdReceiver : public IImmersiveAdEventReceiver {
    public:
        std::string AdName;
        Runtime* Rt = nullptr;
        void OnAdImpression() override;
        void OnAdClicked() override;
        void OnAdPaidEvent(const mobileads::AdValue* value) override;
    };
    struct Runtime {
        mobileads::ImmersiveDisplayAdPtr Ad;
        eng::Object* AdGo = nullptr;
        double ShownAtRealtime = -1.0;
        float ShowSeconds = 0.f;
        bool IsShowing = false;
        bool Clicked = false;
        float AppliedScale = 1.f;
        eng::Vec2 AnchorMin{0.5f}, AnchorMax{0.5f}, Pivot{0.5f};
        eng::Vec3 AnchoredPos{0.f};
        std::unique_ptr<OverlayAdReceiver> Receiver;
    };

    // Scene data: read when the component is created.
    explicit ImmersiveOverlayMgr(std::vector<OverlaySlot> slotList = {}) : slots(std::move(slotList)) {}
    std::vector<OverlaySlot> slots;

    bool Show(const std::string& adName) { return Show(adName, OverlayShowParams{}); }
    bool Show(const std::string& adName, float scale);
    bool Show(const std::string& adName, const OverlayShowParams& layout);
    void Close(const std::string& adName);
    void CloseAll();
    bool IsShowing(const std::string& adName) const;
    bool IsReady(const std::string& adName) const;
    bool TrySetShowingScale(const std::string& adName, float scale);
    bool TryGetAdRectTransform(const std::string& adName, mobileads::AdRect*& rect);
    bool TryGetAdAspectRatio(const std::string& adName, float& ratio);
    // The slot's runtime, or null before its first show (tools, the debug overlay, tests).
    const Runtime* RuntimeFor(const std::string& adName) const;
    const OverlaySlot* SlotFor(const std::string& adName) const;

    void HideShowingAdsForAdsOff() override { CloseAll(); }
    bool IsOverlayOwner() const override { return true; }

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    bool Present(const OverlaySlot& slot, Runtime& rt);
    void DestroyHeldAd(Runtime& rt);
    void EnsureReceiver(const std::string& adName, Runtime& rt);
    eng::Object* FindAdGo(const OverlaySlot& slot) const;
    bool hostAlive(const OverlaySlot& slot) const;

    std::map<std::string, OverlaySlot> _slots;
    std::map<std::string, std::unique_ptr<Runtime>> _runtime;
    bool _duplicate = false;
};
