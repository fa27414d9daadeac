#pragma once
// Draws the race screens on the UI toolkit: the HUD (speedometer, rank, laps, clock, start
// lights, wrong-way sign, final-lap flag, elimination banner, added-time hint, timed-rule
// countdown numbers, black overlay, the touch pedals, rear-view and pause buttons and the
// steering stick), the pause menu and the results screen. It reads the screens' state every
// frame; the screens' logic lives in UIPlay, UIPause and UIComplete.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UIEventReceiver.h"

#include <array>
#include <functional>

namespace eng {
class UILabel;
class UISprite;
class UIProgressBar;
class UIButton;
class Object;
} // namespace eng

// A touch control that reports press and release (the pedals, the rear-view button).
class HoldButton : public eng::Component, public eng::UIEventReceiver {
public:
    std::function<void(bool)> onHold;
    void onPress(bool pressed) override {
        if (onHold) onHold(pressed);
    }
};

class UIJoyStick;

class HudView : public eng::Component {
public:
    void start() override;
    void lateUpdate() override;

private:
    void buildHud(eng::Object* root);
    void buildPause(eng::Object* root);
    void buildResults(eng::Object* root);
    void buildLineUp(eng::Object* root);
    void refreshLineUp();
    void refreshHud();
    void refreshPause();
    void refreshResults();

    eng::Object* _hud = nullptr;
    eng::Object* _pause = nullptr;
    eng::Object* _results = nullptr;
    eng::Object* _resPanel = nullptr;
    eng::UILabel *_rank = nullptr, *_laps = nullptr, *_clock = nullptr, *_speed = nullptr, *_bigHint = nullptr,
                 *_addTime = nullptr, *_out = nullptr, *_finalLap = nullptr, *_wrongWay = nullptr;
    eng::UIProgressBar* _speedBar = nullptr;
    std::array<eng::UISprite*, 3> _lights{};
    eng::Object* _lightGroup = nullptr;
    eng::UISprite* _black = nullptr;
    eng::Object* _stickGroup = nullptr;
    eng::Object* _tiltGroup = nullptr;
    eng::UILabel* _steerHint = nullptr;
    UIJoyStick* _stick = nullptr;
    std::array<eng::UIButton*, 4> _controls{};
    eng::Object* _pauseMarker = nullptr;
    eng::UILabel *_resRank = nullptr, *_resCup = nullptr, *_resReward = nullptr, *_resTime = nullptr, *_resDistance = nullptr,
                 *_resWallet = nullptr, *_resGold = nullptr, *_resTrack = nullptr;
    std::array<eng::UILabel*, 3> _resNames{}, _resValues{};
    std::array<eng::UIButton*, 2> _resButtons{};
    eng::Object* _lineup = nullptr;
    eng::UILabel* _lineupTrack = nullptr;
    std::array<eng::UILabel*, 6> _lineupNames{};
    std::array<eng::UISprite*, 6> _lineupFlags{};
    std::array<eng::UISprite*, 3> _resFlags{};
};
