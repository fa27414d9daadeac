#pragma once
// The backend over our advertising SDK (sdk/mobileads). It registers itself with the facade
// before the first scene exists: the app calls RegisterOnSubsystemRegistration at start-up and
// RegisterBeforeSceneLoad just before it loads the first scene.
#include "game/adscore/IAdsBackend.h"

class GoogleMobileAdsBackend : public IAdsBackend {
public:
    static void EnsureRegistered();
    static void RegisterOnSubsystemRegistration();
    static void RegisterBeforeSceneLoad();

    void Initialize(std::function<void()> onReady) override;
};
