#pragma once
// Whoever currently shows a taken ad hears its impression, click and paid events through this.
#include "sdk/mobileads/AdTypes.h"

class IImmersiveAdEventReceiver {
public:
    virtual ~IImmersiveAdEventReceiver() = default;
    virtual void OnAdImpression() = 0;
    virtual void OnAdClicked() = 0;
    // `value` may be null when the SDK reports a payment without an amount.
    virtual void OnAdPaidEvent(const mobileads::AdValue* value) = 0;
};
