/*
 * Runs the result panel from one call to show(), which saves a new best at once and then replays
 * the change on the labels. update() does the count-up and the slide, timed calls drive the
 * countdown and a routine resets the ride. completeChangeValue() ends the count by replacing the
 * running floats with the exact figures.
 */
#include "game/vr/VRUIComplete.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/UILabel.h"
#include "game/gamedata/GameData.h"
#include "game/vr/VRGameController.h"

#include <algorithm>
#include <string>

int VRUIComplete::storedBest() {
    if (GameData::bestScore < 0) {
        eng::Log::warningf("VRUIComplete: the stored best score {} is negative; counting it as 0", GameData::bestScore);
        GameData::setBestScore(0);
        GameData::saveData();
    }
    return GameData::bestScore;
}

int VRUIComplete::settleBest(float score) {
    const int best = storedBest();
    // An equal score stores nothing. 2147483520 is the largest float below 2^31, so the cast stays
    // in range.
    if (score > static_cast<float>(best)) {
        // Scores are distances; a run past the int range keeps the largest best we can store.
        const int whole = score >= 2147483520.f ? 2147483520 : static_cast<int>(score);
        GameData::setBestScore(whole);
        GameData::saveData();
    }
    return GameData::bestScore;
}

void VRUIComplete::show() {
    runScore = VRGameController::instance ? VRGameController::instance->currentScore : runScore;
    if (scoreLabel) scoreLabel->setText("0");
    tempScore = 0.f;
    // Has to be read before settleBest() overwrites it: from 120 to 150 the label climbs 30 in its
    // one second.
    tempBest = storedBest();
    const int newBest = settleBest(runScore);
    isChangeValue = true;
    bestScoreChangeSpeed = static_cast<float>(std::max(0, newBest - tempBest));
    tempBestScore = static_cast<float>(tempBest);
    if (bestLabel) bestLabel->setText(std::to_string(tempBest));

    transform().setLocalPosition({0.f, 480.f, 0.f});
    time = 5;
    // showTime() subtracts before it prints, so the calls at 0, 1, 2 and 3 s show 4, 3, 2 and 1.
    for (float at : {0.f, 1.f, 2.f, 3.f}) invoke("showTime", at, [this] { showTime(); });
    GameData::saveData();
    invoke("completeChangeValue", 1.f, [this] { completeChangeValue(); });
    startRoutine([]() -> eng::Routine {
        co_await eng::WaitSeconds{4.f};
        if (VRGameController::instance) VRGameController::instance->reset();
    }());
}

void VRUIComplete::showTime() {
    --time;
    if (restartTime) restartTime->setText(std::to_string(time));
}

void VRUIComplete::completeChangeValue() {
    isChangeValue = false;
    if (scoreLabel) scoreLabel->setText(std::to_string(static_cast<long long>(runScore)));
    if (bestLabel) bestLabel->setText(std::to_string(GameData::bestScore));
}

void VRUIComplete::update() {
    const float dt = eng::Time::deltaTime();
    if (isChangeValue) {
        tempScore += dt * runScore;
        tempBestScore += dt * bestScoreChangeSpeed;
        if (scoreLabel) scoreLabel->setText(std::to_string(static_cast<long long>(tempScore)));
        if (bestLabel) bestLabel->setText(std::to_string(static_cast<long long>(tempBestScore)));
    }
    eng::Vec3 p = transform().localPosition();
    // At the default 960 units a second the 480 drop takes half a second, and the max stops it at
    // 0.
    if (p.y > 0.f) {
        p.y = std::max(0.f, p.y - downSpeed * dt);
        transform().setLocalPosition(p);
    }
}
