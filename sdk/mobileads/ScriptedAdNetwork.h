#pragma once
// A network for tests, scripted per ad unit: fill or no-fill with a code, delivery after a number
// of frames, a delivered aspect other than the requested one, and a fault (exception) on any
// operation. Requests are recorded. Tests raise an ad's impression, click and paid events on
// demand through the ad itself (FireImpressionEvent and friends).
#include "sdk/mobileads/AdNetwork.h"
#include "sdk/mobileads/ImmersiveDisplayAd.h"

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace mobileads {

class ScriptedAdNetwork : public AdNetwork {
public:
    struct Outcome {
        bool fill = true;
        int errorCode = ERROR_CODE_NO_FILL;
        std::string errorMessage = "no fill";
        int delayFrames = 1;
        // The aspect of the delivered creative; {0, 0}: the first requested one.
        NativeAdAspectRatio deliveredAspect{0, 0};
        AdValue paidValue;
        static Outcome Fill(int frames = 1) { Outcome o; o.delayFrames = frames; return o; }
        static Outcome NoFill(int code = ERROR_CODE_NO_FILL, std::string msg = "no fill", int frames = 1) {
            Outcome o;
            o.fill = false;
            o.errorCode = code;
            o.errorMessage = std::move(msg);
            o.delayFrames = frames;
            return o;
        }
    };

    // Outcomes used once each, in order, before the unit's default.
    void push(const std::string& adUnitId, Outcome outcome) { _queued[adUnitId].push_back(std::move(outcome)); }
    void setDefault(const std::string& adUnitId, Outcome outcome) { _defaults[adUnitId] = std::move(outcome); }
    void setFallback(Outcome outcome) { _fallback = std::move(outcome); }
    void throwOn(const std::string& adUnitId, AdOperation op) { _faults.insert({adUnitId, op}); }
    void clearFaults() { _faults.clear(); }

    // Start-up and immersive behaviour.
    bool nullStatus = false;
    std::vector<std::pair<std::string, AdapterStatus>> adapters{{"com.veldrane.mobileads.ScriptedAdapter", {AdapterState::Ready, 7, "scripted"}}};
    bool supported = true;
    bool throwOnSupportCheck = false;
    bool throwOnImmersiveInit = false;
    bool completeImmersiveInit = true;

    std::string name() const override { return "scripted"; }
    std::shared_ptr<InitializationStatus> initialize() override;
    bool isImmersiveSupported() override;
    void initializeImmersive(std::function<void()> onComplete) override;
    AdResponse respond(const AdLoadRequestInfo& request) override;
    void checkOperation(const std::string& adUnitId, AdOperation op) override;
    void openLink(const AdCreative& creative) override { openedLinks.push_back(creative.link); }

    std::vector<AdLoadRequestInfo> requests;
    std::vector<std::string> openedLinks;
    int supportChecks = 0;
    int immersiveInits = 0;

    // Requests for one unit, each as "w:h,w:h".
    std::vector<std::string> requestedAspects(const std::string& adUnitId) const;

private:
    std::map<std::string, std::deque<Outcome>> _queued;
    std::map<std::string, Outcome> _defaults;
    Outcome _fallback;
    std::set<std::pair<std::string, AdOperation>> _faults;
    int _served = 0;
};

} // namespace mobileads
