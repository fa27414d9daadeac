#pragma once
// The traffic spawner: on each pass the rider asks for (every spawnAiDis units ridden) it draws,
// lane by lane, whether a car appears, never in a lane that had one the pass before and never
// more than the stage allows; it also takes back the cars that are out of play.
#include "engine/core/Component.h"

#include <array>
#include <vector>

class VRAiControl : public eng::Component {
public:
    static VRAiControl* instance;
    std::array<float, 4> aiPosx{26.f, 31.f, 36.f, 41.f};
    float aiCarHeight = 0.2f;
    std::vector<float> spawnAiCarRate{0.35f, 0.45f, 0.55f};
    float carLength = 20.f;
    float frontSpawnPosz = 200.f;
    float backSpawnPosz = 10.f;
    std::array<bool, 4> hasSpawnCar{};
    int currentIndex = 0;
    int hasSetCarCount = 0;

    // Cars one pass may place at a stage: 1 at the first, 2 afterwards.
    static int maxCarsAt(int stage) { return stage <= 0 ? 1 : 2; }
    // One draw: r in [0, 1] is drawn first; fails when the pass is full, else succeeds when
    // r <= the stage's rate.
    bool drawPlacement(int stage);
    void spawnPass();
    void recyclePassed();
    void reset();

    void awake() override;
    void update() override;
    void onDestroy() override;
};
