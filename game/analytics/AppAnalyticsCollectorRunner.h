#pragma once
// Hosts the analytics collector's flush loop on a hidden object that survives scene changes, and
// polls the collector's HTTP requests every frame (paused or not, so a request already sent
// completes during a pause).
#include "engine/core/Component.h"

class AppAnalyticsCollectorRunner : public eng::Component {
public:
    static AppAnalyticsCollectorRunner* instance;

    // The runner, creating its object ("AppAnalyticsCollectorRunner") on first call; null when
    // no engine is running.
    static AppAnalyticsCollectorRunner* Ensure();

    void awake() override;
    void update() override;
    void onDestroy() override;
};
