#pragma once
// The ad network behind the SDK. The SDK asks it for adapter status, immersive support and ads,
// and lets it veto any operation on an ad (a scripted network uses that to throw on demand).
#include "engine/render/Texture.h"
#include "sdk/mobileads/AdTypes.h"
#include "sdk/mobileads/InitializationStatus.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mobileads {

// One piece of ad artwork and where a click on it leads.
struct AdCreative {
    std::string id;
    std::string sponsor;
    std::string headline;
    std::string link;
    NativeAdAspectRatio aspect;
    eng::TexturePtr texture;
};

struct AdLoadRequestInfo {
    std::string adUnitId;
    ImmersiveAdFormat format = ImmersiveAdFormat::Display3D;
    std::vector<NativeAdAspectRatio> aspectRatios;
    bool optimizeAspectRatio = false;
    AdRequest request;
};

// A network's answer to one request, delivered when both delays have passed.
struct AdResponse {
    bool filled = false;
    LoadAdError error;                       // when not filled
    std::shared_ptr<const AdCreative> creative;
    int delayFrames = 0;                     // frames after the request (at least the next frame)
    double delaySeconds = 0;                 // real seconds after the request
    AdValue paidValue;                       // paid event sent after the impression; <= 0 micros: none
};

enum class AdOperation { Load, Attach, GetAspectRatio, Show, Destroy, SetMaterial, SetChildLocalZOffset, SetLayout, Click };
const char* operationName(AdOperation op);

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual std::string name() const = 0;
    // Runs on the SDK's start-up thread; null when the network cannot report its adapters.
    virtual std::shared_ptr<InitializationStatus> initialize() = 0;
    // Main thread; may throw.
    virtual bool isImmersiveSupported() = 0;
    // Main thread; may throw. `onComplete` must run on the main thread, on a later frame.
    virtual void initializeImmersive(std::function<void()> onComplete) = 0;
    virtual AdResponse respond(const AdLoadRequestInfo& request) = 0;
    // Called before every operation on an ad of this unit; throwing fails the operation.
    virtual void checkOperation(const std::string& /*adUnitId*/, AdOperation /*op*/) {}
    // A user clicked a creative: the platform opens its link.
    virtual void openLink(const AdCreative& creative);
};

} // namespace mobileads
