#pragma once
// Loads immersive ads of one ad unit and kind. Exactly one of OnAdLoaded and OnAdFailedToLoad
// follows each LoadAd, on the main thread and never within LoadAd itself; the impression, click
// and paid callbacks are those of the ads this loader delivers.
#include "sdk/mobileads/AdTypes.h"
#include "sdk/mobileads/ImmersiveDisplayAd.h"

#include <functional>
#include <string>
#include <vector>

namespace mobileads {

class ImmersiveAdLoader {
public:
    ImmersiveAdLoader(std::string adUnitId, ImmersiveAdFormat format);

    ImmersiveAdLoader& WithAspectRatios(std::vector<NativeAdAspectRatio> ratios);
    ImmersiveAdLoader& WithAspectRatioOptimization(bool optimize);

    std::function<void(ImmersiveDisplayAdPtr)> OnAdLoaded;
    std::function<void(const LoadAdError&)> OnAdFailedToLoad;
    std::function<void()> OnAdImpression;
    std::function<void()> OnAdClicked;
    std::function<void(const AdValue&)> OnAdPaid;

    // May throw when the network refuses the request outright.
    void LoadAd(const AdRequest& request = {});

    const AdLoadRequestInfo& requestInfo() const { return _info; }

private:
    AdLoadRequestInfo _info;
};

} // namespace mobileads
