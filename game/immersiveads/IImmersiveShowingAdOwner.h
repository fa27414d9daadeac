#pragma once
// Anything that shows ads it owns (anchors in the world, the overlay manager). When ads are
// switched off the manager finds every owner, inactive ones included, and has it drop or close
// its ads: world owners first, then overlay owners.
class IImmersiveShowingAdOwner {
public:
    virtual ~IImmersiveShowingAdOwner() = default;
    // An anchor destroys the ad it owns; the overlay manager closes all overlays.
    virtual void HideShowingAdsForAdsOff() = 0;
    virtual bool IsOverlayOwner() const { return false; }
};
