#pragma once
// The ride's result panel: slides down after a crash, counts the score and the best score up for
// a second, stores a new best, counts 4-3-2-1 and restarts the ride by itself.
#include "engine/core/Component.h"

namespace eng {
class UILabel;
}

class VRUIComplete : public eng::Component {
public:
    eng::UILabel* scoreLabel = nullptr;
    eng::UILabel* bestLabel = nullptr;
    eng::UILabel* restartTime = nullptr;
    float downSpeed = 960.f;
    int time = 5;
    bool isChangeValue = false;
    float tempScore = 0.f, tempBestScore = 0.f;
    int tempBest = 0;
    float bestScoreChangeSpeed = 0.f;
    // The run's score the panel shows (taken from the ride when shown).
    float runScore = 0.f;

    // The stored best score as the panel trusts it: a negative value (a damaged store) reads as 0.
    static int storedBest();
    // Stores `score` as the best when it beats it; returns the best afterwards.
    static int settleBest(float score);

    void show();
    void showTime();
    void completeChangeValue();

    void update() override;
};
