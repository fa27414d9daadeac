#pragma once
// The embedded default network: serves creatives bundled with the game (content/ads). The
// catalogue "ads/house_ads" names the adapters, the per-unit fill rate, latency and price, and
// the creative files; each creative is painted at whatever aspect a request asks for (the first
// offered, or with aspect optimisation the one nearest the screen's). Each unit serves the
// creatives in turn, starting from its own, so different slots show different sponsors.
#include "sdk/mobileads/AdNetwork.h"
#include "sdk/mobileads/CreativeArt.h"

#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace mobileads {

struct HouseUnit {
    float fillRate = 1.f;
    int latencyMs = 200;
    std::int64_t priceMicros = 1000;
    std::string currency = "USD";
};

class HouseAdNetwork : public AdNetwork {
public:
    static constexpr const char* CATALOGUE_PATH = "ads/house_ads";

    // Reads the catalogue and the creative files it lists (main thread).
    explicit HouseAdNetwork(std::string cataloguePath = CATALOGUE_PATH);

    std::string name() const override { return "house"; }
    std::shared_ptr<InitializationStatus> initialize() override;
    bool isImmersiveSupported() override { return _immersiveSupported; }
    void initializeImmersive(std::function<void()> onComplete) override;
    AdResponse respond(const AdLoadRequestInfo& request) override;

    const std::vector<CreativeStyle>& creatives() const { return _creatives; }
    const std::vector<std::string>& creativeLinks() const { return _links; }
    HouseUnit unit(const std::string& adUnitId) const;
    bool catalogueLoaded() const { return _catalogueLoaded; }

private:
    bool loadCatalogue(const std::string& path);
    bool loadCreative(const std::string& path);
    std::shared_ptr<const AdCreative> creativeFor(size_t index, NativeAdAspectRatio aspect);

    bool _catalogueLoaded = false;
    bool _immersiveSupported = true;
    std::vector<std::pair<std::string, int>> _adapters;
    std::map<std::string, HouseUnit> _units;
    HouseUnit _defaultUnit;
    std::vector<CreativeStyle> _creatives;
    std::vector<std::string> _links;
    std::vector<std::string> _ids;
    size_t firstCreativeFor(const std::string& adUnitId) const;
    std::map<std::string, size_t> _rotation;   // next creative per unit
    std::map<std::string, size_t> _firstCreative;  // where each listed unit's rotation starts
    std::map<std::string, std::shared_ptr<const AdCreative>> _painted;
    std::mt19937 _rng{20240611u};
    std::mutex _mutex;
};

} // namespace mobileads
