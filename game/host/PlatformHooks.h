#pragma once
// What the host bridge needs from screens and services that are built above it (sound player,
// tutorial, menu pop-up, exit dialog, ad layer). Each of them installs its hook when it comes
// into being; a hook that is not installed does nothing, which is also the right answer when that
// screen or service is absent.
#include "game/gamedata/GameEnums.h"

#include <functional>
#include <optional>

struct PlatformHooks {
    // AudioController.play.
    std::function<void(AudioType)> playSound;
    // None when the scene has no tutorial manager; otherwise whether the tutorial is running.
    std::function<std::optional<bool>()> tutorialState;
    // UIPublic.refreshMoneyAndGold: the top bar's wallet labels.
    std::function<void()> refreshMoneyAndGold;
    // During the tutorial, after a reward: the garage's next-bike button on again.
    std::function<void()> enableNextMotoButton;
    // Outside the tutorial, after a reward: set the menu's isShowPopWindow and isShowVideoReward,
    // open the confirmation (MainMenuGameControl.showPopWindow) and disable the top bar.
    std::function<void()> showVideoRewardPopWindow;
    // When the exit dialog is open, UIExit.onPlatfomFullScreenSmallClosed.
    std::function<void()> onExitFullScreenSmallClosed;
    // DEZOverlayAds.SuppressNextResumeInterstitial: the app is about to leave for a video.
    std::function<void()> suppressNextResumeInterstitial;

    static PlatformHooks& get();
};
