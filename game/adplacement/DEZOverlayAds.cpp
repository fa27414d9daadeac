#include "game/adplacement/DEZOverlayAds.h"

// Hooks of the ad placement layer: the ad layer fills each in; inert until then.
void DEZOverlayAds::SetPlayGameAd(bool) {}
void DEZOverlayAds::SetGameResultAd(bool) {}
void DEZOverlayAds::ShowOverlayAd(const std::string&) {}
void DEZOverlayAds::HideOverlayAd(const std::string&) {}
bool DEZOverlayAds::CanShowOverlay(const std::string&) { return false; }
void DEZOverlayAds::ShowInterstitial() {}
bool DEZOverlayAds::IsInterstitialShowing() { return false; }
