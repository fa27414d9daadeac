#pragma once
// The home page: career, quick race (locked until bike 1 is owned), settings, daily bonus, the
// head-mounted mode (only once that mode is built in) and the host's more games. While it is on
// top it shows the main-menu ad slot, paused while a dialog covers it.
#include "engine/core/Component.h"

#include <string>

namespace eng {
class Object;
class UIButton;
} // namespace eng

class UIHomePage : public eng::Component {
public:
    static UIHomePage* instance;
    static inline const std::string MAIN_AD_SLOT = "overlay_main";
    // How long the connection hint stays, and how soon the main ad is tried again.
    static constexpr float CONNECTION_HINT_SECONDS = 3.f;
    static constexpr float MAIN_AD_RETRY_SECONDS = 1.f;

    eng::UIButton* btCareer = nullptr;
    eng::UIButton* btQuickGame = nullptr;
    eng::UIButton* btMoreGame = nullptr;
    eng::UIButton* btSetting = nullptr;
    eng::UIButton* btDailyBonus = nullptr;
    eng::UIButton* btVRMode = nullptr;  // null when the head-mounted mode is not built in
    eng::Object* lockIcon = nullptr;
    eng::Object* unlockQuickGameHint = nullptr;
    eng::Object* uiHintMoreGame = nullptr;
    eng::Object* moreGameGlare = nullptr;
    eng::Object* uiHintConnection = nullptr;  // created on demand

    bool mainAdActive = false;
    bool mainAdShown = false;
    int mainAdPause = 0;
    double mainAdRetryAt = 0.0;

    // Builds the panel's object, widgets and component under `parent` (its "UI/UIHomePage" prefab).
    static eng::Object* create(eng::Object* parent);

    void awake() override;
    void update() override;
    void onDestroy() override;

    void show();
    void hide();
    void enableControl();
    void disableControl();
    void PauseMainAd();
    void ResumeMainAd();
    void TryShowMainAd();
    void DismissMainAd();
    void refreshMoreGameHint();

    void onCareer();
    void onQuickGame();
    void onSetting();
    void onDailyBonus();
    void onMoreGame();
    void onVRMode();

    // Bike 1 owned: the quick race is open.
    static bool quickRaceUnlocked();
    // The head-mounted mode's two dialogs are built in.
    static bool vrModeAvailable();

private:
    void removeConnectionHint();
};
