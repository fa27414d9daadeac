#pragma once
// The persistent start-up object of the ad library. The main menu makes sure of it (Ensure);
// before its first frame it starts the facade on devices of API level 23 and later.
#include "engine/core/Component.h"

class AdsBootstrap : public eng::Component {
public:
    static constexpr const char* ResourcePath = "DEZAd/AdsBootstrap";
    static constexpr int MIN_API_LEVEL = 23;
    static inline AdsBootstrap* instance = nullptr;

    static void Ensure();

    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    bool _duplicate = false;
    int _resizeListener = 0;
};
