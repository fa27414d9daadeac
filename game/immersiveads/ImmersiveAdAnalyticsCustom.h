#pragma once
// The game's ad analytics: no console lines, every inventory event goes to the analytics
// collector as a JSON event.
#include "game/immersiveads/ImmersiveAdAnalytics.h"

#include <string>

class ImmersiveAdAnalyticsCustom : public ImmersiveAdAnalytics {
public:
    static constexpr int ErrorMessageMaxLength = 512;
    static inline bool IsTestData = false;

    bool uploadToCustom = true;
    bool logCollectedEvents = false;

    void awake() override;
    void start() override;

    void TrackLoadRequested(const ImmersiveAdLoadEventInfo* info) override;
    void TrackLoadSucceeded(const ImmersiveAdLoadEventInfo* info) override;
    void TrackLoadFailed(const ImmersiveAdLoadEventInfo* info) override;
    void TrackImpression(const ImmersiveAdEventInfo* info) override;
    void TrackClicked(const ImmersiveAdEventInfo* info) override;
    void TrackPaid(const ImmersiveAdEventInfo* info, const mobileads::AdValue* value) override;

    virtual void LogCustomLoadEvent(const std::string& eventName, const ImmersiveAdLoadEventInfo& info);
    virtual void LogCustomDisplayEvent(const std::string& eventName, const ImmersiveAdEventInfo& info, const mobileads::AdValue* value);

    // "16:5" of "16:5,32:5"; "unknown" for none or empty.
    static std::string PrimaryAspect(const std::optional<std::string>& requestedAspects);
    // The first `maxChars` characters of UTF-8 text, never splitting a character (a split one
    // would make the event unserialisable).
    static std::string CutUtf8(const std::string& text, size_t maxChars);
};
