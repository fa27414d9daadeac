#pragma once
// The garage: browse the ten bikes with their speed, acceleration and braking and the next
// upgrade's gain, buy a bike with money, upgrade it in timed steps (the timer runs on the wall
// clock, also while the game is closed) or finish a step at once with gold, buy and choose paint
// colours (owned for every bike), watch a rewarded video, and start the race.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/host/VideoRewardPanels.h"

#include <array>
#include <cstdint>
#include <string>

namespace eng {
class Object;
class UIButton;
class UILabel;
class UIProgressBar;
class UISprite;
} // namespace eng

class UISelectMoto : public eng::Component, public VideoRewardPanel {
public:
    static UISelectMoto* instance;
    static const std::array<std::string, 10> motoNameStr;
    static const std::array<int, 10> motoValue;
    static constexpr int colorCost = 29;
    static constexpr int timeValuePerGold = 20;
    static constexpr float unlockFillAmountChangeSpeed = 1.f;

    // The prefab "UI/UISelecteMoto": the panel with every field wired (built in GarageLayout).
    static eng::Object* create(eng::Object* parent);

    // Buttons.
    eng::UIButton* btStart = nullptr;
    eng::UIButton* btUpgrade = nullptr;
    eng::UIButton* btNext = nullptr;
    eng::UIButton* btPrevious = nullptr;
    eng::UIButton* btBuy = nullptr;
    eng::UIButton* btFinish = nullptr;
    eng::UIButton* btRewardVideo = nullptr;
    std::array<eng::UIButton*, 5> btColor{};
    eng::UIButton* btBuyColor = nullptr;
    // Labels.
    eng::UILabel* motoName = nullptr;
    eng::UILabel* motoBuyValue = nullptr;
    eng::UILabel* motoUpgradeCostTXT = nullptr;
    eng::UILabel* finishCostTXT = nullptr;
    eng::UILabel* upgradeTime = nullptr;
    eng::UILabel* speedValue = nullptr;
    eng::UILabel* speedTimeValue = nullptr;
    eng::UILabel* brakeDisValue = nullptr;
    // The next upgrade's gain in words, under the bars of an owned bike that can still be upgraded.
    eng::UILabel* nextGain = nullptr;
    // Bars and their next-level companions.
    eng::UIProgressBar* progressBarSpeed = nullptr;
    eng::UIProgressBar* progressBarSpeedTime = nullptr;
    eng::UIProgressBar* progressBarBrakeDis = nullptr;
    eng::UIProgressBar* progressBarSpeedLevelUp = nullptr;
    eng::UIProgressBar* progressBarSpeedTimeLevelUp = nullptr;
    eng::UIProgressBar* progressBarBrakeDisLevelUp = nullptr;
    // Objects.
    eng::Object* showLevels = nullptr;
    std::array<eng::Object*, 5> showLevelItem{};
    eng::Object* motoBack = nullptr;
    eng::Object* unlockObj = nullptr;
    eng::Object* unlock1 = nullptr;
    eng::Object* unlock2 = nullptr;
    eng::UISprite* unlockGlare = nullptr;
    eng::Object* upgradeGlare = nullptr;
    eng::Object* hintUpgradePrevious = nullptr;
    eng::Object* hintUnlockQuick = nullptr;
    std::array<eng::Object*, 4> videoBack{};
    eng::Object* highLight = nullptr;
    std::array<eng::Object*, 10> shadow{};
    eng::Object* colorHighLight = nullptr;
    // The lock, the glare and the spot under the bike: kept over the turntable as the camera sees it.
    eng::Object* overBike = nullptr;
    std::array<eng::Vec2, 5> btBuyPos{};
    // Layout values.
    float highLightMoveSpeed = 4.f;
    eng::Vec3 lock1OriginPos{0.f};
    eng::Vec3 lock2OriginPos{0.f};

    // Run-time values.
    int motoBuyCost = 0;
    int motoUpgradeCost = 0;
    int motoFinishUpCost = 0;
    bool isChangingMoto = false;
    bool isBuyMoto = false;
    eng::Vec3 fromPos{0.f};
    eng::Vec3 targetPos{0.f};
    float t = 0.f;

    void show();
    void hide();
    void enableControl();
    void disableControl() override;

    // Button handlers.
    void startGame();
    void upgrade();
    void changeMoto(bool next);
    void buyMoto();
    void finishUpgrade();
    void playVideo();
    void changeColor(int index);
    void buyColor();

    void refreshUI();
    void refreshMotoAttribute();
    void refreshArrows();
    void refreshColorMarker();
    void refreshrewardVideoBt();
    // Runs the shown bike's upgrade timer against the wall clock `now` (clock seconds).
    void tickUpgrade(std::int64_t now);
    // "hh:mm:ss", each at least two digits; hours are not limited to 99.
    static std::string formatTime(std::int64_t seconds);
    // Gold to finish an upgrade with `left` seconds to go: one per started 20 seconds.
    static int finishCost(std::int64_t left);

    void awake() override;
    void onDestroy() override;
    void update() override;

private:
    void askMissing(bool gold);
    void completeBuy();
    void hintNextMoto();
    void hintBuySecondMoto();
    bool canBuyShown() const;
    void tellTutorialClick();
    void followTurntable();
};
