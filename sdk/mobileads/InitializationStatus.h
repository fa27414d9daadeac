#pragma once
// What the SDK reports when it has started: one entry per mediation adapter, in the order the
// adapters were started.
#include <string>
#include <utility>
#include <vector>

namespace mobileads {

enum class AdapterState { NotReady, Ready };
const char* adapterStateName(AdapterState state);

struct AdapterStatus {
    AdapterState initializationState = AdapterState::NotReady;
    int latencyMillis = 0;
    std::string description;
};

class InitializationStatus {
public:
    using Entry = std::pair<std::string, AdapterStatus>;
    void add(std::string adapterName, AdapterStatus status) { _map.emplace_back(std::move(adapterName), std::move(status)); }
    // Adapter name → status, in start order.
    const std::vector<Entry>& getAdapterStatusMap() const { return _map; }

private:
    std::vector<Entry> _map;
};

} // namespace mobileads
