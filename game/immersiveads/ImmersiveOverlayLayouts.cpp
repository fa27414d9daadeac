/*
 * Fits an overlay ad into its host widget and shows it through ImmersiveOverlayMgr, with one
 * layout for interstitials and one for loading screens. TryShow stores the reference size, whose
 * orientation selects the margins, and calls TryApply, which measures ad and host, works out the
 * free area and shows the ad at the largest scale that fits. TryRelayoutIfNeeded later runs the
 * same fit when the overlay manager reports another aspect. The applied aspect is recorded only
 * after a successful fit, and Close clears it.
 */
#include "game/immersiveads/ImmersiveOverlayLayouts.h"

#include "engine/core/Log.h"
#include "engine/ui/UIWidget.h"
#include "game/immersiveads/ImmersiveOverlayMgr.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>

namespace {
constexpr const char* INTER = "[ImmersiveInterstitialOverlayLayout]";
constexpr const char* LOAD = "[ImmersiveLoadingOverlayLayout]";

// The tolerance is relative: near an aspect of 1.78 it is about 0.0000018, which absorbs float
// rounding but not a real change of format. The tiny absolute floor matters only for values close
// to zero.
bool approximately(float a, float b) {
    return std::fabs(a - b) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::min() * 8.f);
}

// The ad's size and aspect as the layouts need them; false (with the warning) when unusable.
bool measureAd(ImmersiveOverlayMgr* overlay, const std::string& name, const char* tag, float& adW, float& adH, float& aspect) {
    mobileads::AdRect* rect = nullptr;
    if (!overlay->TryGetAdRectTransform(name, rect) || !rect) {
        eng::Log::warning(std::string(tag) + " 未取到 RectTransform adName=" + name);
        return false;
    }
    adW = rect->width();
    adH = rect->height();
    // A reported aspect is preferred; without one, width over height is used, so a 320 by 50 ad
    // gives 6.4. A height of 0 gives aspect 0, which the size test below rejects, so nothing is
    // divided by zero.
    if (!overlay->TryGetAdAspectRatio(name, aspect) || aspect <= 0.f) {
        eng::Log::warning(std::string(tag) + " 未取到宽高比，回退 adRt adName=" + name);
        aspect = adH <= 0.f ? 0.f : adW / adH;
    }
    if (adW <= 0.f || adH <= 0.f || aspect <= 0.f) {
        eng::Log::warning(std::string(tag) + " 尺寸无效 adName=" + name);
        return false;
    }
    return true;
}

// A re-fit passes on the scale alone. The offset comes from bars and safe areas, not from the
// aspect, so the position set by the first show still holds.
bool showOrRescale(ImmersiveOverlayMgr* overlay, const std::string& name, const char* tag, bool firstShow, float scale, float offsetY) {
    if (firstShow) {
        OverlayShowParams p;
        p.scale = scale;
        p.anchoredPosition = eng::Vec3(0.f, offsetY, 0.f);
        if (!overlay->Show(name, p)) {
            eng::Log::warning(std::string(tag) + " Show 失败 adName=" + name);
            return false;
        }
        return true;
    }
    if (!overlay->TrySetShowingScale(name, scale)) {
        eng::Log::warning(std::string(tag) + " Relayout 失败 adName=" + name);
        return false;
    }
    return true;
}

// Shared by both layouts: whether the aspect moved since the last fit, and the re-fit.
template <class Layout> bool relayout(Layout& layout, float applied, const char* tag) {
    ImmersiveOverlayMgr* overlay = ImmersiveOverlayMgr::Instance();
    // An ad that is not showing is left alone, so this may be called at any time.
    if (!overlay || layout.adName.empty() || !overlay->IsShowing(layout.adName)) return false;
    float aspect = 0.f;
    if (!overlay->TryGetAdAspectRatio(layout.adName, aspect) || aspect <= 0.f) return false;
    // After Reset, applied is -1 and this comparison is skipped, so an ad that is showing without
    // a recorded fit gets one.
    if (applied > 0.f && approximately(aspect, applied)) return false;
    // A failed fit leaves the recorded aspect unchanged, so the next call tries again.
    if (!layout.TryApply(overlay, false)) return false;
    eng::Log::info(fmt::format("{} Relayout after aspect change adName={} aspect={:.3f}", tag, layout.adName, aspect));
    return true;
}
} // namespace

eng::UIWidget* ImmersiveInterstitialOverlayLayout::ResolveHost(ImmersiveOverlayMgr* overlay, const std::string& adName) {
    if (!overlay) return nullptr;
    // The first slot with this name and a host wins; a matching slot without a host is passed
    // over.
    for (const OverlaySlot& s : overlay->slots)
        if (s.host && s.adName == adName) return s.host;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Interstitial

bool ImmersiveInterstitialOverlayLayout::TryShow(float refWidth, float refHeight) {
    ImmersiveOverlayMgr* overlay = ImmersiveOverlayMgr::Instance();
    if (!overlay) {
        eng::Log::warning(std::string(INTER) + " ImmersiveOverlayMgr 未找到。");
        return false;
    }
    if (adName.empty() || !overlay->IsReady(adName)) return false;
    // Stored before TryApply, which reads the orientation from them; later re-fits use the same
    // values. Width and height fall back to their defaults separately.
    _refWidth = refWidth <= 0.f ? DefaultRefWidth : refWidth;
    _refHeight = refHeight <= 0.f ? DefaultRefHeight : refHeight;
    return TryApply(overlay, true);
}

// Scales the margin by the host's aspect relative to the reference's. With a 1920 by 1080
// reference and a margin of 100, a 1200 by 900 host gives k = 0.75 and 75; 2160 by 1080 gives
// 1.125, held at 100; 2400 by 800 gives 1.6875 and so 120. Above 1.5 the factor steps to 1.2 and
// grows no further.
float ImmersiveInterstitialOverlayLayout::ResolveCloseMargin(float baseMargin, float hostW, float hostH) const {
    if (baseMargin <= 0.f || hostH <= 0.f || _refHeight <= 0.f) return 0.f;
    const float k = (hostW / hostH) / (_refWidth / _refHeight);
    const float factor = k > 1.5f ? 1.2f : k < 0.f ? 0.f : std::min(k, 1.f);
    return factor * baseMargin;
}

bool ImmersiveInterstitialOverlayLayout::TryApply(ImmersiveOverlayMgr* overlay, bool firstShow) {
    float adW = 0, adH = 0, aspect = 0;
    if (!overlay || !measureAd(overlay, adName, INTER, adW, adH, aspect)) return false;
    eng::UIWidget* host = ResolveHost(overlay, adName);
    if (!host) {
        eng::Log::warning(std::string(INTER) + " 未找到 Host adName=" + adName);
        return false;
    }
    const float hostW = host->width, hostH = host->height;
    if (hostH <= 0.f) {
        eng::Log::warning("[ImmersiveInterstitialOverlayLayout] Host 高度无效");
        return false;
    }
    float side = 0.f, vertical = 0.f, top = 0.f;
    // A landscape or square reference gives up width on both sides; a portrait one gives up height
    // above and below, plus the safe strip at the top. The reference decides this, not the host's
    // own shape.
    if (_refWidth >= _refHeight) {
        side = 2.f * ResolveCloseMargin(closeMarginHorizontal, hostW, hostH);
    } else {
        vertical = ResolveCloseMargin(closeMarginVertical, hostW, hostH);
        top = std::max(portraitSafeTopOffset, 0.f);
    }
    const float freeW = hostW - side, freeH = hostH - 2.f * vertical - top;
    if (freeW <= 0.f || freeH <= 0.f) {
        eng::Log::warning("[ImmersiveInterstitialOverlayLayout] Host 可用区域无效");
        return false;
    }
    // Moves the ad to the middle of what is left below the top strip. In a host 1920 high with a
    // vertical margin of 100 and a strip of 80, 1640 remain and the offset is -40.
    const float offsetY = -top / 2.f;
    const float base = adW > 0.f ? adW : 300.f;
    // The smaller ratio wins, so neither side overflows. A 300 wide ad of aspect 1.2 in a free
    // area of 1080 by 1640 gets min(1080 / 300, 1640 / 250) = 3.6 and shows at 1080 by 900. Its
    // height is derived from the aspect, so a reported aspect overrides the rect's own height.
    const float scale = std::min(freeW / base, freeH / (base / aspect));
    if (!showOrRescale(overlay, adName, INTER, firstShow, scale, offsetY)) return false;
    // Reached only once the overlay has accepted the fit, so a failed attempt keeps the earlier
    // values.
    _appliedAspect = aspect;
    _lastHostWidth = hostW;
    _lastHostHeight = hostH;
    _lastAnchoredOffsetY = offsetY;
    _lastDisplayWidth = base * scale;
    _lastDisplayHeight = base / aspect * scale;
    return true;
}

bool ImmersiveInterstitialOverlayLayout::TryRelayoutIfNeeded() { return relayout(*this, _appliedAspect, INTER); }

void ImmersiveInterstitialOverlayLayout::Close() {
    if (!adName.empty())
        if (ImmersiveOverlayMgr* overlay = ImmersiveOverlayMgr::Instance()) overlay->Close(adName);
    // Runs even when the name is empty or the manager is gone, so no old fit carries over into the
    // next show.
    Reset();
}

void ImmersiveInterstitialOverlayLayout::Reset() {
    // Means that no fit is recorded; an applied aspect is above 0, since measureAd rejects others.
    _appliedAspect = -1.f;
    _refWidth = DefaultRefWidth;
    _refHeight = DefaultRefHeight;
    _lastDisplayWidth = _lastDisplayHeight = _lastHostWidth = _lastHostHeight = _lastAnchoredOffsetY = 0.f;
}

// ---------------------------------------------------------------------------------------------
// Loading

bool ImmersiveLoadingOverlayLayout::TryShow(float refWidth, float refHeight) {
    ImmersiveOverlayMgr* overlay = ImmersiveOverlayMgr::Instance();
    if (!overlay) {
        eng::Log::warning(std::string(LOAD) + " ImmersiveOverlayMgr 未找到。");
        return false;
    }
    // Tested before the reference size is stored, so a refused call leaves the layout as it was.
    if (adName.empty() || !overlay->IsReady(adName)) return false;
    _refWidth = refWidth <= 0.f ? DefaultRefWidth : refWidth;
    _refHeight = refHeight <= 0.f ? DefaultRefHeight : refHeight;
    return TryApply(overlay, true);
}

bool ImmersiveLoadingOverlayLayout::TryApply(ImmersiveOverlayMgr* overlay, bool firstShow) {
    float adW = 0, adH = 0, aspect = 0;
    if (!overlay || !measureAd(overlay, adName, LOAD, adW, adH, aspect)) return false;
    eng::UIWidget* host = ResolveHost(overlay, adName);
    if (!host) {
        eng::Log::warning(std::string(LOAD) + " 未找到 Host adName=" + adName);
        return false;
    }
    const float hostW = host->width, hostH = host->height;
    const float bar = std::max(bottomBarHeight, 0.f);
    float top = 0.f, side = 0.f;
    // Unlike the interstitial's close margin, this one is used as set, without scaling by the
    // host's aspect. The bottom bar is reserved in either orientation, and negative settings count
    // as 0.
    if (_refWidth >= _refHeight)
        side = 2.f * std::max(adMarginHorizontal, 0.f);
    else
        top = std::max(portraitSafeTopOffset, 0.f);
    // Equality fails too: a bar and strip that use up the whole height leave no room for the ad.
    if (hostH <= bar + top) {
        eng::Log::warning(fmt::format("[ImmersiveLoadingOverlayLayout] bottomBar/safeTop 过大 hostH={}", hostH));
        return false;
    }
    const float freeW = hostW - side, freeH = hostH - bar - top;
    if (freeW <= 0.f || freeH <= 0.f) {
        eng::Log::warning("[ImmersiveLoadingOverlayLayout] 上方可用区域无效");
        return false;
    }
    // The middle of the area between bar and top strip, measured from the host's centre. In a host
    // 1920 high with a bar of 200 and a strip of 80, that area runs from -760 to 880, so the
    // offset is 60.
    const float offsetY = bar / 2.f - top / 2.f;
    const float base = adW > 0.f ? adW : 300.f;
    // Here the bar often makes height the limit: a 300 wide ad of aspect 1.2 in a free area of
    // 1920 by 880 gets min(6.4, 3.52) = 3.52.
    const float scale = std::min(freeW / base, freeH / (base / aspect));
    if (!showOrRescale(overlay, adName, LOAD, firstShow, scale, offsetY)) return false;
    // The aspect is all that TryRelayoutIfNeeded compares, so nothing else about the fit is kept.
    _appliedAspect = aspect;
    return true;
}

bool ImmersiveLoadingOverlayLayout::TryRelayoutIfNeeded() { return relayout(*this, _appliedAspect, LOAD); }

void ImmersiveLoadingOverlayLayout::Close() {
    if (!adName.empty())
        if (ImmersiveOverlayMgr* overlay = ImmersiveOverlayMgr::Instance()) overlay->Close(adName);
    Reset();
}

void ImmersiveLoadingOverlayLayout::Reset() {
    _appliedAspect = -1.f;
    _refWidth = DefaultRefWidth;
    _refHeight = DefaultRefHeight;
}
