#pragma once
// Turns the inventory's six events into console lines (by default). Subscribes while enabled;
// when the inventory does not exist yet it tries again every frame until it does.
#include "engine/core/Component.h"
#include "game/immersiveads/ImmersiveAdLoadEventInfo.h"
#include "sdk/mobileads/AdTypes.h"

#include <string>

class ImmersiveAdInventory;

class ImmersiveAdAnalytics : public eng::Component {
public:
    bool logToConsole = true;
    bool IsSubscribed() const { return _subscribed; }

    virtual void TrackLoadRequested(const ImmersiveAdLoadEventInfo* info);
    virtual void TrackLoadSucceeded(const ImmersiveAdLoadEventInfo* info);
    virtual void TrackLoadFailed(const ImmersiveAdLoadEventInfo* info);
    virtual void TrackImpression(const ImmersiveAdEventInfo* info);
    virtual void TrackClicked(const ImmersiveAdEventInfo* info);
    virtual void TrackPaid(const ImmersiveAdEventInfo* info, const mobileads::AdValue* value);

    // "batch" for a whole-list request, else "2/3".
    static std::string AttemptText(const ImmersiveAdLoadEventInfo& info);

    void onEnable() override;
    void onDisable() override;

protected:
    ImmersiveAdInventory* _inventory = nullptr;
    bool _subscribed = false;

private:
    bool TrySubscribe();
    void Unsubscribe();
    eng::Routine SubscribeWhenInventoryExists();

    unsigned long long _hRequested = 0, _hSucceeded = 0, _hFailed = 0, _hImpression = 0, _hClicked = 0, _hPaid = 0;
};
