#pragma once
// The root under which every menu panel lives. It creates the panels from their prefabs
// ("UI/" + class name) when they are opened and destroys them when they are closed, keeps the
// overlay flags (gold, money and achievements over the current state; the pop-up and what it
// asks), and answers the back key (Escape) every frame.
#include "engine/core/Component.h"

#include <string>

class UIControlInMainMenu : public eng::Component {
public:
    static UIControlInMainMenu* instance;

    // Overlays over the current state.
    bool isShowAchievement = false;
    bool isShowGold = false;
    bool isShowMoney = false;
    // The confirmation pop-up and what it is about.
    bool isShowPopWindow = false;
    bool isShowMoneyNotEnoughPop = false;
    bool isShowGoldNotEnoughPop = false;
    bool isShowVideoReward = false;

    void awake() override;
    void update() override;
    void onDestroy() override;

    // Full-screen panels: exactly one exists at a time; the top bar exists with all but the home page.
    void showHomePage();
    void showSecondary();   // career screen
    void showSelectTrack(); // quick race
    void showSelectMoto();  // garage
    void showGold();
    void showMoney();
    void showAchievement();

    void showPopWindow();
    void hidePopWindow();

    // Dialogs over the home page: opening one disables the page's buttons and pauses its ad.
    void showExit();
    void hideExit();
    void showCreateName();
    void showSetting();
    void hideSetting();
    void showDailyBonus();
    void hideDailyBonus();
    void showVrHintVindow();
    void hideVrHintWindow();
    void showVrPopWindow();
    void hideVrPopWindow();

    // The back key's answer, first match wins (also what a press of Escape runs).
    void onBackKey();
    // The overlay rule shared by the back key and the top bar's back button: a gold, money or
    // achievements panel open re-opens the underlying state. True when it applied.
    bool closeOverlay();
    // The missing-money or missing-gold question answered "no" (or backed out of).
    void declineNotEnoughPop();

    // Whether the panel's prefab is registered: the head-mounted dialogs only once that mode exists.
    static bool hasPanel(const std::string& className);

    // The resource a panel class is built from: "UI/" + class name (the garage's keeps its own).
    static std::string resourceOf(const std::string& className);

private:
    // A panel without a class of its own here (the head-mounted dialogs), by its object's name.
    eng::Object* findChild(const std::string& className) const;
    bool openNamed(const std::string& className);
    bool closeNamed(const std::string& className);
    template <class D> void openDialog(const std::string& className);
    void dialogOpened();
    // After a dialog closed: the home page's buttons on again (unless the caller sees to them)
    // and its main ad resumed when both the dialog and the page were there.
    void dialogClosed(bool dialogExisted, bool reenable);
};
