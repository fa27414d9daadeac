#pragma once
// How large a canvas ad may be drawn in its host and where: the interstitial leaves room for its
// close button, the loading card stays above the progress bar. Both keep the ad's own aspect
// ratio and fill the free area in one direction, and re-fit when the ad's aspect changes.
#include <string>

class ImmersiveOverlayMgr;
namespace eng {
class UIWidget;
}

class ImmersiveInterstitialOverlayLayout {
public:
    static constexpr float DefaultRefWidth = 800.f;
    static constexpr float DefaultRefHeight = 480.f;

    std::string adName = "overlay_interstitial";
    float closeMarginHorizontal = 80.f;
    float closeMarginVertical = 80.f;
    float portraitSafeTopOffset = 0.f;

    bool TryShow(float refWidth, float refHeight);
    bool TryRelayoutIfNeeded();
    void Close();
    void Reset();
    bool TryApply(ImmersiveOverlayMgr* overlay, bool firstShow);
    float ResolveCloseMargin(float baseMargin, float hostW, float hostH) const;
    static eng::UIWidget* ResolveHost(ImmersiveOverlayMgr* overlay, const std::string& adName);

    float LastDisplayWidth() const { return _lastDisplayWidth; }
    float LastDisplayHeight() const { return _lastDisplayHeight; }
    float LastHostWidth() const { return _lastHostWidth; }
    float LastHostHeight() const { return _lastHostHeight; }
    float LastAnchoredOffsetY() const { return _lastAnchoredOffsetY; }
    float AppliedAspect() const { return _appliedAspect; }

private:
    float _appliedAspect = -1.f;
    float _refWidth = DefaultRefWidth, _refHeight = DefaultRefHeight;
    float _lastDisplayWidth = 0.f, _lastDisplayHeight = 0.f, _lastHostWidth = 0.f, _lastHostHeight = 0.f,
          _lastAnchoredOffsetY = 0.f;
};

class ImmersiveLoadingOverlayLayout {
public:
    static constexpr float DefaultRefWidth = 800.f;
    static constexpr float DefaultRefHeight = 480.f;

    std::string adName = "overlay_loading";
    float bottomBarHeight = 110.f;
    float adMarginHorizontal = 8.f;
    float portraitSafeTopOffset = 0.f;

    bool TryShow(float refWidth, float refHeight);
    bool TryRelayoutIfNeeded();
    void Close();
    void Reset();
    bool TryApply(ImmersiveOverlayMgr* overlay, bool firstShow);
    static eng::UIWidget* ResolveHost(ImmersiveOverlayMgr* overlay, const std::string& adName) {
        return ImmersiveInterstitialOverlayLayout::ResolveHost(overlay, adName);
    }
    float AppliedAspect() const { return _appliedAspect; }

private:
    float _appliedAspect = -1.f;
    float _refWidth = DefaultRefWidth, _refHeight = DefaultRefHeight;
};
