#pragma once
// The game's ad placement seam: the race, the results screen, the loading screen and the menus
// call these static hooks at the moments an ad may show, and never talk to the ad library
// directly. The ad placement layer fills each hook in with its slot decisions; until it does,
// every hook is deliberately inert (nothing shows, nothing is ready), which is also what a build
// without ads does.
#include <string>

class DEZOverlayAds {
public:
    // The in-race banner while the race is being played.
    static void SetPlayGameAd(bool on);
    // The results screen's overlay ("overlay_gameresult").
    static void SetGameResultAd(bool on);
    static void ShowOverlayAd(const std::string& slot);
    static void HideOverlayAd(const std::string& slot);
    // Whether the slot has an ad ready to show.
    static bool CanShowOverlay(const std::string& slot);
    static void ShowInterstitial();
    static bool IsInterstitialShowing();
};
