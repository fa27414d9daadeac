#pragma once
// The continuation of the loading screen inside the target scene: counts on from where the
// loading scene stopped (90) to 100, one per frame, then starts the scene's own flow (the race's
// line-up, or the menu) and removes itself.
#include "engine/core/Component.h"
#include "game/frontend/Loading.h"

class FakeLoading : public eng::Component {
public:
    static FakeLoading* instance;
    LoadingScreenState screen;
    float rotateSpeed = 20.f;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void removeSelf();
    static void startMenu();
    bool _removing = false;
};
